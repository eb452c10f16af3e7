#include "bulkrun.h"

#include "core/log.h"
#include "core/pathsafety.h"
#include "core/runmarker.h"
#include "model/appmodel.h"
#include "model/displaytext.h"
#include "model/trashsteps.h"
#include "platform/pathtext.h"
#include "platform/pools.h"
#include "platform/trashes.h"

#include <QtConcurrent/QtConcurrentRun>

BulkRun::BulkRun(AppModel *model, std::shared_ptr<const Trashes> trash, QString kind, QString title,
                 QList<RemovalItem> items, qint64 bytes)
    : QObject(model), m_model(model), m_trash(std::move(trash)), m_kind(std::move(kind)),
      m_title(std::move(title)), m_items(std::move(items)), m_bytes(bytes)
{
}

void BulkRun::start()
{
    const QStringList whitelist = m_model->whitelist();
    for (const RemovalItem &item : std::as_const(m_items)) {
        if (isExcluded(item.path, whitelist))
            Log::refused(pathShown(item.path), QStringLiteral("excluded in Settings"));
        else
            m_kept.append(item);
    }
    // Captured now: a run deletes for good only what the user launched it to delete.
    m_purgeAtLaunch = !m_model->keepInTrash();
    m_model->setBulk(BulkProgress{m_title, int(m_kept.size()), 0, QString()});
    Log::bulkStarting(m_kind, m_kept.size(), m_bytes);
    markRunStarted(m_kind, m_kept.size());
    nextItem();
}

void BulkRun::nextItem()
{
    const qsizetype index = m_attempts.size();
    if (index == m_kept.size()) {
        endMainPhase();
        return;
    }
    if (m_cancelled || m_model->cancelRequested()) {
        m_stopped = true;
        endMainPhase();
        return;
    }
    const RemovalItem item = m_kept.at(index);
    BulkProgress progress = m_model->bulk().value_or(BulkProgress{m_title, int(m_kept.size()), int(index), {}});
    progress.current = middleTruncated(pathShown(item.path));
    m_model->setBulk(progress);
    // The Trash watch can report the item landing before its result reaches this
    // thread, and must not take it for someone else's, however long the move takes.
    m_model->ownTrashMoveStarted();
    // Read at each item: only a run launched to delete for good, while the Trash is
    // still off, deletes what no Trash can take.
    const bool deleteIfNotTaken = m_purgeAtLaunch && !m_model->keepInTrash();
    QtConcurrent::run(removalPool(),
                      [trash = m_trash, item, deleteIfNotTaken] { return trashAttempt(item, *trash, deleteIfNotTaken); })
        .then(this, [this](const TrashAttempt &attempt) { itemDone(attempt); });
}

void BulkRun::itemDone(const TrashAttempt &attempt)
{
    m_attempts.append(attempt);
    // At each move, not once at the end: the Trash watch sees the first item land
    // long before the run ends, and must not take it for someone else's.
    m_model->ownTrashMoveEnded(attempt.outcome.kind == TrashOutcome::Kind::moved);
    if (auto progress = m_model->bulk()) {
        progress->done = int(m_attempts.size());
        m_model->setBulk(progress);
    }
    nextItem();
}

void BulkRun::endMainPhase()
{
    for (const TrashAttempt &attempt : std::as_const(m_attempts)) {
        if (attempt.landed)
            m_landed.append(*attempt.landed);
    }
    if (!m_purgeAtLaunch || m_model->keepInTrash()) {
        finish({}, false);
        return;
    }
    // A stop that came during the main phase keeps its meaning: what moved still goes
    // for good, since the user launched the run to delete it. A stop from here on leaves
    // the rest in the Trash.
    m_cancelled = false;
    m_model->setCancelRequested(false);
    m_model->setBulk(BulkProgress{QStringLiteral("Emptying the Trash"), int(m_landed.size()), 0, QString()});
    nextPurge();
}

void BulkRun::nextPurge()
{
    if (m_purgeIndex == m_landed.size()) {
        finish(m_purge, true);
        return;
    }
    if (m_cancelled || m_model->cancelRequested()) {
        m_stopped = true;
        finish(m_purge, true);
        return;
    }
    const TrashLanding item = m_landed.at(m_purgeIndex);
    QtConcurrent::run(removalPool(), [trash = m_trash, item] { return purgeFromTrash({item}, *trash); })
        .then(this, [this](const PurgeResult &purge) {
            m_purge.purged += purge.purged;
            m_purge.problems += purge.problems;
            ++m_purgeIndex;
            if (auto progress = m_model->bulk()) {
                progress->done = int(m_purgeIndex);
                m_model->setBulk(progress);
            }
            if (purge.trashMissing) // the rest cannot go either; said once
                m_purgeIndex = m_landed.size();
            nextPurge();
        });
}

void BulkRun::finish(const PurgeResult &purge, bool purgePhaseRan)
{
    BulkResult result;
    for (const TrashAttempt &attempt : std::as_const(m_attempts)) {
        result.outcomes.append(attempt.outcome);
        if (attempt.outcome.kind == TrashOutcome::Kind::moved || attempt.outcome.kind == TrashOutcome::Kind::deleted)
            result.freed += attempt.outcome.bytes;
    }
    result.purged = purge.purged + result.deletedInPlaceCount();
    result.problems = purge.problems;
    result.purgePhaseRan = purgePhaseRan;

    m_model->setBulk(std::nullopt);
    const qint64 moved = result.removedCount();
    Log::bulkFinished(m_kind, moved, result.purged, result.skippedTexts().size() + result.problems.size());
    markRunFinished();
    if (m_stopped) {
        const qint64 leftAlone = m_kept.size() - m_attempts.size();
        Log::bulkStopped(m_kind, moved, leftAlone);
        m_model->postToast(BannerKind::info, stoppedText(moved, leftAlone));
    }
    m_model->setCancelRequested(false);
    emit finished(result);
    deleteLater();
}
