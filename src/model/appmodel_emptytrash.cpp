// Emptying the whole Trash, whoever put the items there.

#include "model/appmodel.h"

#include "core/log.h"
#include "core/runmarker.h"
#include "model/emptytrashrun.h"
#include "platform/platformwords.h"
#include "platform/trashes.h"

void AppModel::emptyTrash()
{
    if (m_bulk)
        return;
    const std::optional<QList<TrashEntry>> entries = m_seams.trash->list();
    if (!entries) {
        Log::blockedByPrivacy({QStringLiteral("Trash")});
        postToast(BannerKind::warning, platformWords().trashUnreadable);
        return;
    }
    if (entries->isEmpty()) {
        postToast(BannerKind::info, QStringLiteral("The Trash is already empty."));
        return;
    }
    const QString kind = QStringLiteral("empty trash");
    setBulk(BulkProgress{QStringLiteral("Emptying the Trash"), int(entries->size()), 0, QString()});
    Log::bulkStarting(kind, entries->size(), m_trashBytes);
    markRunStarted(kind, entries->size());
    (new EmptyTrashRun(this, m_seams.trash, *entries))->start();
}
