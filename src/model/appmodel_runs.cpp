// The launchers of the Clean, Purge and Installers removals, the one run they share,
// and the notices that sum a run up.

#include "model/appmodel.h"

#include "core/formatbytes.h"
#include "core/log.h"
#include "model/bulkrun.h"
#include "model/displaytext.h"
#include "core/pathsafety.h"
#include "platform/pathtext.h"
#include "platform/desktopservices.h"
#include "platform/trashes.h"

#include <QPointer>

namespace {
const QString removingInstaller = QStringLiteral("Removing installer");
} // namespace

bool AppModel::runBulk(const QString &kind, const QString &title, const QList<RemovalItem> &items, qint64 bytes,
                       std::function<void(const BulkResult &)> done)
{
    BulkRun::Steps steps;
    steps.whitelist = [this] { return whitelist(); };
    steps.keepInTrash = [this] { return keepInTrash(); };
    steps.ownMoveStarted = [this] { m_status->ownTrashMoveStarted(); };
    steps.ownMoveEnded = [this](bool landed) { m_status->ownTrashMoveEnded(landed); };
    steps.trash = m_seams.trash;
    auto *run = new BulkRun(kind, title, items, bytes, std::move(steps));
    connect(run, &BulkRun::finished, this, [this, done = std::move(done)](const BulkRun::Outcome &outcome) {
        if (outcome.stopped)
            postToast(BannerKind::info, stoppedText(outcome.result.removedCount(), outcome.leftAlone));
        if (done)
            done(outcome.result);
    });
    // The run shows itself in bulk before it returns from its start, so a second launch
    // in the same turn of the event loop finds it active.
    return m_runs->start(run);
}

void AppModel::startErase()
{
    QList<RemovalItem> items;
    for (const CatPath &path : selectedCategoryPaths())
        items.append(RemovalItem::of(path.found));
    if (items.isEmpty() || m_runs->busy())
        return;
    runBulk(QStringLiteral("clean"), QStringLiteral("Removing caches"), items, selectedCleanBytes(),
            [self = QPointer(this)](const BulkResult &result) {
                if (!self)
                    return;
                self->reportBulkResult(result);
                self->refreshFreeSpace();
                self->setLiveCats(std::nullopt);
                self->rescanClean(true);
            });
}

void AppModel::startPurge()
{
    QList<RemovalItem> items;
    for (const Project &project : pickedProjects())
        items.append(RemovalItem::of(project.found));
    if (items.isEmpty() || m_runs->busy())
        return;
    runBulk(QStringLiteral("purge"), QStringLiteral("Removing build artifacts"), items, pickedProjectBytes(),
            [self = QPointer(this)](const BulkResult &result) {
                if (!self)
                    return;
                self->reportBulkResult(result);
                self->refreshFreeSpace();
                self->setLiveProjects(std::nullopt);
                self->rescanPurge(true);
            });
}

void AppModel::startInstallerRemoval()
{
    const QList<InstallerItem> picked = pickedInstallers();
    QList<RemovalItem> items;
    QSet<QString> gone;
    for (const InstallerItem &item : picked) {
        items.append(RemovalItem::of(item.found));
        gone.insert(item.p());
    }
    if (items.isEmpty() || m_runs->busy())
        return;
    const qint64 bytes = pickedInstallerBytes();
    takeInstallers(gone);
    runBulk(QStringLiteral("installers"), QStringLiteral("Removing installers"), items, bytes,
            [self = QPointer(this)](const BulkResult &result) {
                if (self)
                    self->completeInstallerRun(result);
            });
}

// Takes its own copy: the item may be an element of installerList, which
// takeInstallers() replaces before the run reads the item.
void AppModel::removeInstaller(InstallerItem item)
{
    if (m_runs->busy())
        return;
    // An excluded item is never removed; a run of nothing would leave the click
    // unanswered, so say why here, as Analyze does.
    if (isExcluded(item.found.bytes(), whitelist())) {
        Log::refused(item.found.bytes(), QStringLiteral("excluded in Settings"));
        postToast(BannerKind::warning, shownName(item.name) + QStringLiteral(" is in your \"Never touch these\" list."));
        return;
    }
    takeInstallers({item.p()});
    runBulk(QStringLiteral("installer"), removingInstaller, {RemovalItem::of(item.found)}, item.b,
            [self = QPointer(this)](const BulkResult &result) {
                if (self)
                    self->completeInstallerRun(result);
            });
}

void AppModel::removeInstaller(const QString &path)
{
    for (const InstallerItem &item : std::as_const(m_installerList)) {
        if (item.p() == path) {
            removeInstaller(item);
            return;
        }
    }
}

// The items leave the list before any file is touched; the list is not scanned again.
void AppModel::takeInstallers(const QSet<QString> &paths)
{
    QList<InstallerItem> rest;
    for (const InstallerItem &item : std::as_const(m_installerList)) {
        if (!paths.contains(item.p()))
            rest.append(item);
    }
    setInstallerList(rest);
    setInstPicked(instPicked() - paths);
}

void AppModel::completeInstallerRun(const BulkResult &result)
{
    reportBulkResult(result);
    refreshFreeSpace();
}

void AppModel::reportBulkResult(const BulkResult &result)
{
    // Deleted where they were, items count as moved and deleted for good at once.
    const qint64 moved = result.removedCount();
    const QStringList skipped = result.skippedTexts();
    const QString freed = formatBytes(result.freed);
    const QString item = QStringLiteral("item");
    // Whether the items went for good is what the run did, not what the setting says now.
    if (moved >= 1 && !result.purgePhaseRan && result.purged == 0) {
        postToast(BannerKind::success, QStringLiteral("Moved ") + freed + QStringLiteral(" to the Trash"),
                  QStringLiteral("Open Trash"), [self = QPointer(this)] {
                      if (self)
                          self->openTrash();
                  });
    } else if (moved >= 1 && result.purged == moved) {
        postToast(BannerKind::success, QStringLiteral("Deleted ") + freed + QStringLiteral(" permanently"));
    } else if (moved >= 1) {
        postToast(BannerKind::success, QStringLiteral("Cleaned ") + freed + QStringLiteral(", ")
                                           + countedNoun(moved - result.purged, item)
                                           + QStringLiteral(" left in the Trash"));
    }
    if (const qsizetype k = skipped.size(); k >= 1) {
        postToast(BannerKind::warning, QStringLiteral("Skipped ") + countedNoun(k, item) + QStringLiteral(": ")
                                           + (k == 1 ? skipped.first()
                                                     : QString::number(k) + QStringLiteral(" paths couldn't be removed")));
    }
    if (const qsizetype c = result.problems.size(); c >= 1) {
        postToast(BannerKind::warning, QStringLiteral("Left in the Trash: ")
                                           + (c == 1 ? result.problems.first()
                                                     : QString::number(c) + QStringLiteral(" items couldn't be emptied")));
    }
    if (!result.outcomes.isEmpty() && moved == 0 && skipped.isEmpty())
        postToast(BannerKind::info, QStringLiteral("Nothing to remove, those items were already gone"));
}

void AppModel::openTrash()
{
    m_seams.desktop->openUrl(QUrl(QStringLiteral("trash:///")));
}
