// Emptying the whole Trash, whoever put the items there.

#include "model/appmodel.h"

#include "core/log.h"
#include "model/displaytext.h"
#include "model/emptytrashrun.h"
#include "platform/platformwords.h"
#include "platform/trashes.h"

// Reached from confirm() on the "emptytrash" card; the run reports once through finished, which
// the handler below turns into notices.
void AppModel::emptyTrash()
{
    EmptyTrashRun::Steps steps;
    steps.trash = m_seams.trash;
    // These are lambdas, so the run reads the Trash figures when it calls them, not when the steps
    // are built.
    steps.trashCount = [this] { return trashCount(); };
    steps.trashBytes = [this] { return trashBytes(); };
    auto *run = new EmptyTrashRun(std::move(steps));
    connect(run, &EmptyTrashRun::finished, this, [this](const EmptyTrashRun::Outcome &outcome) {
        // An absent listing means the Trash could not be read, and it is logged as blocked by
        // privacy.
        if (!outcome.listed) {
            Log::blockedByPrivacy({QStringLiteral("Trash")});
            postToast(BannerKind::warning, platformWords().trashUnreadable);
            return;
        }
        if (*outcome.listed == 0) {
            postToast(BannerKind::info, QStringLiteral("The Trash is already empty."));
            return;
        }
        // A stopped run that also had failures posts two notices: the stopped text, then the
        // warning with counts.
        if (outcome.stopped)
            postToast(BannerKind::info, stoppedText(outcome.removed, outcome.leftAlone));
        if (outcome.failures.isEmpty() && !outcome.stopped)
            postToast(BannerKind::success, QStringLiteral("Trash emptied."));
        else if (!outcome.failures.isEmpty())
            postToast(BannerKind::warning, QStringLiteral("Emptied ") + countedNoun(outcome.removed, QStringLiteral("item"))
                                               + QStringLiteral(", ") + QString::number(outcome.failures.size())
                                               + QStringLiteral(" could not be removed."));
        // Only reached when the listing found items, so the figures are re-read after the run has
        // removed something.
        refreshTrash();
        refreshFreeSpace();
    });
    m_runs->start(run);
}
