/*
 * Empties the Trash in two stages. start() lists the entries on the removal pool and, back on this
 * thread, either finishes at once or turns each entry into a PurgePhase step. A stop can come
 * before the phase exists, so cancel() leaves a flag that purge() passes on to the new phase. The
 * phase's finished signal builds the outcome, writes the log and clears the marker before ended()
 * and finished() are emitted.
 */
#include "emptytrashrun.h"

#include "core/log.h"
#include "core/runmarker.h"
#include "model/purgephase.h"
#include "model/trashsteps.h"
#include "platform/pathtext.h"
#include "platform/pools.h"
#include "platform/poolwork.h"

namespace {
const QString kind = QStringLiteral("empty trash");
} // namespace

EmptyTrashRun::EmptyTrashRun(Steps steps, QObject *parent) : ProgressRun(parent), m_steps(std::move(steps)) {}

void EmptyTrashRun::start()
{
    emit phaseStarted(QStringLiteral("Emptying the Trash"), m_steps.trashCount());
    runInPool(removalPool(), this, [trash = m_steps.trash] {
        return trash->list();
    }, [this](const std::optional<QList<TrashEntry>> &entries) {
        // An empty listing reports zero entries listed; a failed listing leaves listed empty.
        // Neither writes a log line or a marker.
        if (!entries || entries->isEmpty()) {
            Outcome outcome;
            if (entries)
                outcome.listed = 0;
            finish(outcome);
            return;
        }
        // A stop asked for meanwhile keeps its title; it is seen before the first entry.
        emit totalKnown(int(entries->size()));
        Log::bulkStarting(kind, entries->size(), m_steps.trashBytes());
        markRunStarted(kind, entries->size());
        purge(*entries);
    });
}

void EmptyTrashRun::cancel()
{
    m_cancelled = true;
    if (m_purge)
        m_purge->cancel();
}

void EmptyTrashRun::purge(const QList<TrashEntry> &entries)
{
    QList<PurgePhase::Step> steps;
    for (const TrashEntry &entry : entries) {
        steps.append([trash = m_steps.trash, entry] {
            const std::optional<QString> failure = purgeTrashItem(entry, *trash);
            // Each step deletes one entry, so it counts either one removed item or one failure
            // text. Its trashMissing is always false.
            return failure ? PurgeResult{0, {*failure}, false} : PurgeResult{1, {}, false};
        });
    }
    m_purge = new PurgePhase(steps, this);
    if (m_cancelled)
        m_purge->cancel();
    connect(m_purge, &PurgePhase::itemStarted, this,
            [this, entries](qsizetype index) { emit itemStarted(shownPath(entries.at(index).name)); });
    connect(m_purge, &PurgePhase::itemFinished, this, [this](qsizetype done) { emit itemFinished(int(done)); });
    connect(m_purge, &PurgePhase::finished, this, [this, total = entries.size()](const PurgePhase::Outcome &purged) {
        // leftAlone is the total minus the entries tried: with 10 entries and a stop after 4, it
        // is 6.
        Outcome outcome{total, purged.result.purged, purged.result.problems, total - purged.done, purged.stopped};
        Log::bulkFinished(kind, outcome.removed, outcome.removed, outcome.failures.size());
        markRunFinished();
        if (outcome.stopped)
            Log::bulkStopped(kind, outcome.removed, outcome.leftAlone);
        finish(outcome);
    });
    m_purge->start();
}

void EmptyTrashRun::finish(const Outcome &outcome)
{
    emit ended();
    emit finished(outcome);
}
