#pragma once

#include "model/trashattempt.h"

#include <QList>
#include <QStringList>

// What one removal run did, handed to its completion.
struct BulkResult
{
    QList<TrashOutcome> outcomes; // one per attempted item, in order
    qint64 purged = 0;            // deleted for good: in the deletion phase, or where they were
    QStringList problems;         // of the deletion phase, in order
    qint64 freed = 0;             // bytes of the moved and deleted items
    bool purgePhaseRan = false;   // the Trash was off at launch and still off at the end

    // The items that left their place: into the Trash, or deleted where they were.
    qint64 removedCount() const;
    qint64 movedCount() const;
    qint64 deletedInPlaceCount() const;
    // The texts of the refused, failed and changed outcomes, in order.
    QStringList skippedTexts() const;

    bool operator==(const BulkResult &) const = default;
};

// The outcome of deleting landed items for good.
struct PurgeResult
{
    qint64 purged = 0;
    QStringList problems;
    bool trashMissing = false; // the Trash folder could not be opened: nothing more can go

    bool operator==(const PurgeResult &) const = default;
};
