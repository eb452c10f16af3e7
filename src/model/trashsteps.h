#pragma once

#include "model/bulkresult.h"
#include "model/trashattempt.h"
#include "platform/trashes.h"

#include <QList>
#include <QString>

#include <optional>

// The single steps of every removal, shared by the bulk runs and the uninstall. They
// touch no model and block: run them in the removal pool, one at a time.

// Guards, measures and moves one item to the Trash, logging the outcome. Acts on
// exactly the path the guard approved, standardized, and only while the item and its
// folder are still the ones the scan found (refused as changed since the scan otherwise).
TrashAttempt trashAttempt(const RemovalItem &item, const Trashes &trash);

// "<path> changed since the scan", the path as the guard's texts show it; logged too.
QString reportChangedSinceScan(const QByteArray &path);

// Deletes for good the items a run moved, each only while it is still inside the
// Trash's files/ and still the item that landed there.
PurgeResult purgeFromTrash(const QList<TrashLanding> &landed, const Trashes &trash);

// Deletes one Trash entry for good with its .trashinfo; none, or the error text.
std::optional<QString> purgeTrashItem(const TrashEntry &entry, const Trashes &trash);
