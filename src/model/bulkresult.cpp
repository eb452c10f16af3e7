/*
 * Counts a run's per-item outcomes by kind; the skipped texts keep the order in which the outcomes
 * were recorded, so they follow the items' order.
 */
#include "bulkresult.h"

#include <algorithm>

namespace {
qint64 countOf(const QList<TrashOutcome> &outcomes, TrashOutcome::Kind kind)
{
    return std::count_if(outcomes.begin(), outcomes.end(), [kind](const TrashOutcome &o) { return o.kind == kind; });
}
} // namespace

qint64 BulkResult::removedCount() const
{
    // Refused, failed and changed outcomes count in neither term.
    return movedCount() + deletedInPlaceCount();
}

qint64 BulkResult::movedCount() const
{
    return countOf(outcomes, TrashOutcome::Kind::moved);
}

qint64 BulkResult::deletedInPlaceCount() const
{
    return countOf(outcomes, TrashOutcome::Kind::deleted);
}

QStringList BulkResult::skippedTexts() const
{
    QStringList texts;
    for (const TrashOutcome &o : outcomes) {
        if (o.kind == TrashOutcome::Kind::refused || o.kind == TrashOutcome::Kind::failed
            || o.kind == TrashOutcome::Kind::changed)
            texts.append(o.text);
    }
    return texts;
}
