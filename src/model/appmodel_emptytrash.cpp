// Emptying the whole Trash, whoever put the items there.

#include "model/appmodel.h"

#include "core/log.h"
#include "core/runmarker.h"
#include "model/emptytrashrun.h"
#include "platform/platformwords.h"
#include "platform/pools.h"
#include "platform/trashes.h"

#include <QtConcurrent/QtConcurrentRun>

// The run stands from the click, so that no other starts while the Trash is listed:
// listing every Trash reads the mounts and each Trash's folders, which a large Trash or a
// slow disk makes long, so it happens in the pool, never on the GUI thread.
void AppModel::emptyTrash()
{
    if (m_bulk)
        return;
    setBulk(BulkProgress{QStringLiteral("Emptying the Trash"), m_trashCount, 0, QString()});
    QtConcurrent::run(removalPool(), [trash = m_seams.trash] {
        return trash->list();
    }).then(this, [this](const std::optional<QList<TrashEntry>> &entries) {
        if (!entries || entries->isEmpty()) {
            setBulk(std::nullopt);
            // A stop asked for meanwhile must not stop the next removal run.
            setCancelRequested(false);
            if (!entries) {
                Log::blockedByPrivacy({QStringLiteral("Trash")});
                postToast(BannerKind::warning, platformWords().trashUnreadable);
            } else {
                postToast(BannerKind::info, QStringLiteral("The Trash is already empty."));
            }
            return;
        }
        const QString kind = QStringLiteral("empty trash");
        // A stop asked for meanwhile keeps its title; the run sees it before the first entry.
        BulkProgress progress = m_bulk.value_or(BulkProgress{QStringLiteral("Emptying the Trash"), 0, 0, QString()});
        progress.total = int(entries->size());
        setBulk(progress);
        Log::bulkStarting(kind, entries->size(), m_trashBytes);
        markRunStarted(kind, entries->size());
        (new EmptyTrashRun(this, m_seams.trash, *entries))->start();
    });
}
