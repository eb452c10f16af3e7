#include "emptytrashrun.h"

#include "core/log.h"
#include "core/runmarker.h"
#include "model/appmodel.h"
#include "model/displaytext.h"
#include "model/trashsteps.h"
#include "platform/pools.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

EmptyTrashRun::EmptyTrashRun(AppModel *model, std::shared_ptr<const Trashes> trash, QList<TrashEntry> entries)
    : QObject(model), m_model(model), m_trash(std::move(trash)), m_entries(std::move(entries))
{
}

void EmptyTrashRun::nextItem()
{
    if (m_index == m_entries.size()) {
        finish();
        return;
    }
    // Like every run, it stops between items: what was deleted stays deleted, the rest
    // stays in the Trash.
    if (m_model->cancelRequested()) {
        m_stopped = true;
        finish();
        return;
    }
    const TrashEntry entry = m_entries.at(m_index);
    if (auto progress = m_model->bulk()) {
        progress->current = QFile::decodeName(entry.name);
        m_model->setBulk(progress);
    }
    QtConcurrent::run(removalPool(), [trash = m_trash, entry] { return purgeTrashItem(entry, *trash); })
        .then(this, [this](const std::optional<QString> &failure) {
            if (failure)
                m_failures.append(*failure);
            else
                ++m_removed;
            ++m_index;
            if (auto progress = m_model->bulk()) {
                progress->done = int(m_index);
                m_model->setBulk(progress);
            }
            nextItem();
        });
}

void EmptyTrashRun::finish()
{
    const QString kind = QStringLiteral("empty trash");
    m_model->setBulk(std::nullopt);
    Log::bulkFinished(kind, m_removed, m_removed, m_failures.size());
    markRunFinished();
    if (m_stopped) {
        const qint64 leftAlone = m_entries.size() - m_index;
        Log::bulkStopped(kind, m_removed, leftAlone);
        m_model->postToast(BannerKind::info, stoppedText(m_removed, leftAlone));
    }
    if (m_failures.isEmpty() && !m_stopped)
        m_model->postToast(BannerKind::success, QStringLiteral("Trash emptied."));
    else if (!m_failures.isEmpty())
        m_model->postToast(BannerKind::warning, QStringLiteral("Emptied ") + countedNoun(m_removed, QStringLiteral("item"))
                                                    + QStringLiteral(", ") + QString::number(m_failures.size())
                                                    + QStringLiteral(" could not be removed."));
    m_model->refreshTrash();
    m_model->refreshFreeSpace();
    // A stop asked for while emptying must not stop the next removal run.
    m_model->setCancelRequested(false);
    deleteLater();
}
