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
// With `deleteIfNotTaken` (a run launched to delete for good, the Trash still off), an
// item no Trash can take (its file system full of blocks or of inodes, the Trash
// unwritable or on another file system) is deleted where it is, through the same
// checks (InPlaceDeletion); otherwise it stays and the outcome says why.
TrashAttempt trashAttempt(const RemovalItem &item, const Trashes &trash, bool deleteIfNotTaken = false);

// "<path> changed since the scan", the path as the guard's texts show it; logged too.
QString reportChangedSinceScan(const QByteArray &path);

// Deletes for good the items a run moved, each only while it is still inside the
// Trash's files/ and still the item that landed there.
PurgeResult purgeFromTrash(const QList<TrashLanding> &landed, const Trashes &trash);

// Deletes one Trash entry for good with its .trashinfo; none, or the error text.
std::optional<QString> purgeTrashItem(const TrashEntry &entry, const Trashes &trash);
