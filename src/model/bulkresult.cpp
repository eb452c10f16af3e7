#include "bulkresult.h"

#include <algorithm>

qint64 BulkResult::movedCount() const
{
    return std::count_if(outcomes.begin(), outcomes.end(),
                         [](const TrashOutcome &o) { return o.kind == TrashOutcome::Kind::moved; });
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
