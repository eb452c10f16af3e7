#include "bulkrun.h"

#include "core/log.h"
#include "core/pathsafety.h"
#include "core/runmarker.h"
#include "model/displaytext.h"
#include "model/purgephase.h"
#include "model/trashsteps.h"
#include "platform/pathtext.h"
#include "platform/pools.h"
#include "platform/poolwork.h"
#include "platform/trashes.h"


BulkRun::BulkRun(QString kind, QString title, QList<RemovalItem> items, qint64 bytes, Steps steps, QObject *parent)
    : ProgressRun(parent), m_kind(std::move(kind)), m_title(std::move(title)), m_items(std::move(items)),
      m_bytes(bytes), m_steps(std::move(steps))
{
}

void BulkRun::start()
{
    const QStringList whitelist = m_steps.whitelist();
    for (const RemovalItem &item : std::as_const(m_items)) {
        if (isExcluded(item.path, whitelist))
            Log::refused(item.path, QStringLiteral("excluded in Settings"));
        else
            m_kept.append(item);
    }
    // Captured now: a run deletes for good only what the user launched it to delete.
    m_purgeAtLaunch = !m_steps.keepInTrash();
    emit phaseStarted(m_title, int(m_kept.size()));
    Log::bulkStarting(m_kind, m_kept.size(), m_bytes);
    markRunStarted(m_kind, m_kept.size());
    nextItem();
}

void BulkRun::cancel()
{
    m_cancelled = true;
    if (m_purge)
        m_purge->cancel();
}

void BulkRun::nextItem()
{
    const qsizetype index = m_attempts.size();
    if (index == m_kept.size()) {
        endMainPhase();
        return;
    }
    if (m_cancelled) {
        m_stopped = true;
        endMainPhase();
        return;
    }
    const RemovalItem item = m_kept.at(index);
    emit itemStarted(middleTruncated(shownPath(item.path)));
    // The Trash watch can report the item landing before its result reaches this
    // thread, and must not take it for someone else's, however long the move takes.
    m_steps.ownMoveStarted();
    // Read at each item: only a run launched to delete for good, while the Trash is
    // still off, deletes what no Trash can take.
    const bool deleteIfNotTaken = m_purgeAtLaunch && !m_steps.keepInTrash();
    runInPool(removalPool(), this, [trash = m_steps.trash, item, deleteIfNotTaken] {
        return trashAttempt(item, *trash, deleteIfNotTaken);
    }, [this](const TrashAttempt &attempt) { itemDone(attempt); });
}

void BulkRun::itemDone(const TrashAttempt &attempt)
{
    m_attempts.append(attempt);
    // At each move, not once at the end: the Trash watch sees the first item land
    // long before the run ends, and must not take it for someone else's.
    m_steps.ownMoveEnded(attempt.outcome.kind == TrashOutcome::Kind::moved);
    emit itemFinished(int(m_attempts.size()));
    nextItem();
}

void BulkRun::endMainPhase()
{
    if (!m_purgeAtLaunch || m_steps.keepInTrash()) {
        finish({}, false);
        return;
    }
    QList<PurgePhase::Step> steps;
    for (const TrashAttempt &attempt : std::as_const(m_attempts)) {
        if (attempt.landed)
            steps.append([trash = m_steps.trash, landed = *attempt.landed] { return purgeFromTrash({landed}, *trash); });
    }
    // A stop that came during the main phase keeps its meaning: what moved still goes
    // for good, since the user launched the run to delete it. A stop from here on leaves
    // the rest in the Trash.
    m_cancelled = false;
    m_purge = new PurgePhase(steps, this);
    connect(m_purge, &PurgePhase::itemFinished, this, [this](qsizetype done) { emit itemFinished(int(done)); });
    connect(m_purge, &PurgePhase::finished, this, [this](const PurgePhase::Outcome &outcome) {
        m_stopped = m_stopped || outcome.stopped;
        finish(outcome.result, true);
    });
    emit phaseStarted(QStringLiteral("Emptying the Trash"), int(steps.size()));
    m_purge->start();
}

void BulkRun::finish(const PurgeResult &purge, bool purgePhaseRan)
{
    Outcome outcome;
    BulkResult &result = outcome.result;
    for (const TrashAttempt &attempt : std::as_const(m_attempts)) {
        result.outcomes.append(attempt.outcome);
        if (attempt.outcome.kind == TrashOutcome::Kind::moved || attempt.outcome.kind == TrashOutcome::Kind::deleted)
            result.freed += attempt.outcome.bytes;
    }
    result.purged = purge.purged + result.deletedInPlaceCount();
    result.problems = purge.problems;
    result.purgePhaseRan = purgePhaseRan;

    const qint64 moved = result.removedCount();
    Log::bulkFinished(m_kind, moved, result.purged, result.skippedTexts().size() + result.problems.size());
    markRunFinished();
    outcome.stopped = m_stopped;
    if (m_stopped) {
        outcome.leftAlone = m_kept.size() - m_attempts.size();
        Log::bulkStopped(m_kind, moved, outcome.leftAlone);
    }
    emit ended();
    emit finished(outcome);
}
