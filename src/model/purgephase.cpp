/*
 * Runs its steps one at a time on the removal pool and sums their results back on this object's
 * thread. It stops when every step has been tried, when a stop is seen, or when a missing Trash
 * skips the rest.
 */
#include "purgephase.h"

#include "platform/pools.h"
#include "platform/poolwork.h"


PurgePhase::PurgePhase(QList<Step> steps, QObject *parent)
    : QObject(parent), m_steps(std::move(steps))
{
}

void PurgePhase::start()
{
    next();
}

void PurgePhase::next()
{
    if (m_index == m_steps.size() || m_cancelled) {
        // stopped is true only while steps remain untried. A missing Trash moves the index to the
        // end, so it does not count as a stop.
        emit finished(Outcome{m_result, m_index, m_index < m_steps.size()});
        return;
    }
    emit itemStarted(m_index);
    runInPool(removalPool(), this, m_steps.at(m_index), [this](const PurgeResult &purge) {
        m_result.purged += purge.purged;
        m_result.problems += purge.problems;
        ++m_index;
        emit itemFinished(m_index);
        if (purge.trashMissing) { // the rest cannot go either; said once
            m_result.trashMissing = true;
            m_index = m_steps.size();
        }
        next();
    });
}
