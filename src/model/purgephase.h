#pragma once

#include "model/bulkresult.h"

#include <QList>
#include <QObject>

#include <functional>

// Deleting for good, one item after another: each item's step runs in the removal pool
// and its result is taken here before the next one starts. A stop is looked at before
// each item; the item in hand is always finished. A Trash folder found missing ends the
// phase at once, since nothing after it can go either. The deletion phase of a removal
// run and the emptying of the Trash are both this loop.
class PurgePhase : public QObject
{
    Q_OBJECT

public:
    // Deletes one item for good; runs on a pool thread.
    using Step = std::function<PurgeResult()>;

    struct Outcome
    {
        PurgeResult result;   // summed over the items tried, in order
        qsizetype done = 0;   // items tried, or all of them once the Trash was found missing
        bool stopped = false; // a stop came before the last item
    };

    explicit PurgePhase(QList<Step> steps, QObject *parent = nullptr);

    void start();
    // Stops before the next item.
    void cancel() { m_cancelled = true; }

signals:
    void itemStarted(qsizetype index);
    void itemFinished(qsizetype done);
    void finished(const PurgePhase::Outcome &outcome);

private:
    void next();

    QList<Step> m_steps;
    qsizetype m_index = 0;
    PurgeResult m_result;
    bool m_cancelled = false;
};
