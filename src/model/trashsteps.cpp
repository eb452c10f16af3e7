#include "trashsteps.h"

#include "core/log.h"
#include "core/pathsafety.h"
#include "core/sizes.h"
#include "platform/inplacedeletion.h"
#include "platform/longpath.h"
#include "platform/mounts.h"
#include "platform/pathtext.h"
#include "platform/trashes.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// Whether anything is at the path; a dangling link counts as nothing, as for every
// other existence test of a removal.
bool existsAt(const QByteArray &path)
{
    struct stat st;
    return statLong(path, &st) == 0; // items deep in a tree pass PATH_MAX
}

QString lastComponent(const QByteArray &path)
{
    return shownPath(path.mid(path.lastIndexOf('/') + 1));
}

// Why a move failed when the Trash, not the item, was the matter: no room for the
// .trashinfo (blocks or inodes), a Trash that may not be written, or one on another
// file system. The item is still where it was.
bool trashCannotTake(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EACCES || error == EPERM || error == EROFS
           || error == EXDEV;
}

// The item no Trash could take, deleted for good where it is, only while it and its
// folder are still the ones the scan found.
TrashAttempt deleteWhereItIs(const RemovalItem &item, const QByteArray &target, qint64 bytes, const FileOps &ops,
                             const QString &why)
{
    const InPlaceDeletion::Result removed = InPlaceDeletion::remove(ops, target, item.scanned);
    const QString shown = shownPath(target);
    switch (removed.status) {
    case InPlaceDeletion::Status::Deleted:
        Log::deletedInPlace(target, bytes, why);
        return {TrashOutcome::deleted(bytes), std::nullopt};
    case InPlaceDeletion::Status::Changed:
        return {TrashOutcome::changed(reportChangedSinceScan(target)), std::nullopt};
    case InPlaceDeletion::Status::Refused: {
        const QString reason = shown + QStringLiteral(" is on a disk that other users can change, so it isn't deleted "
                                                      "where it is");
        Log::refused(item.path, reason);
        return {TrashOutcome::refused(reason), std::nullopt};
    }
    case InPlaceDeletion::Status::Absent:
        Log::alreadyGone(item.path);
        return {TrashOutcome::alreadyAbsent(), std::nullopt};
    case InPlaceDeletion::Status::Emptied:
    case InPlaceDeletion::Status::PartlyEmptied: {
        // It stays listed, but the user must not take it for untouched.
        const QString what = removed.status == InPlaceDeletion::Status::Emptied ? QStringLiteral("The content")
                                                                                 : QStringLiteral("Part of the content");
        const QString text = QStringLiteral("%1 of %2 was deleted to make room, but %2 itself could not be deleted: %3")
                                 .arg(what, shown, removed.error.text());
        Log::failed(target, text);
        return {TrashOutcome::failed(text), std::nullopt};
    }
    case InPlaceDeletion::Status::Failed:
        break;
    }
    Log::failed(target, removed.error.text());
    return {TrashOutcome::failed(removed.error.text()), std::nullopt};
}

} // namespace

QString reportChangedSinceScan(const QByteArray &path)
{
    const QByteArray target = standardizedPath(path);
    Log::changedSinceScan(target);
    return shownPath(target) + QStringLiteral(" changed since the scan");
}

TrashAttempt trashAttempt(const RemovalItem &item, const Trashes &trash, bool deleteIfNotTaken)
{
    const QByteArray &path = item.path;
    if (const auto reason = safetyProblem(path)) {
        Log::refused(path, *reason);
        return {TrashOutcome::refused(*reason), std::nullopt};
    }
    const QByteArray target = standardizedPath(path);
    if (!existsAt(target)) {
        Log::alreadyGone(path);
        return {TrashOutcome::alreadyAbsent(), std::nullopt};
    }
    // A mounted file system offered as an item is never moved nor emptied, whatever
    // the Trash setting: it is not a folder of the file system it is shown in.
    if (Mounts::isMountTop(target)) {
        const QString reason =
            shownPath(target) + QStringLiteral(" is a mounted file system, which is never moved");
        Log::refused(path, reason);
        return {TrashOutcome::refused(reason), std::nullopt};
    }
    // On another file system than the home Trash an item goes to that file system's own
    // Trash; where there is none to use, the Trash cannot take it: it stays, unless the
    // run deletes for good.
    const Trashes::Choice bin = trash.trashFor(target);
    if (!bin.bin) {
        if (deleteIfNotTaken)
            return deleteWhereItIs(item, target, measure(target).bytes, trash.ops(), bin.problem);
        Log::failed(target, bin.problem);
        return {TrashOutcome::failed(bin.problem), std::nullopt};
    }
    const qint64 bytes = measure(target).bytes;
    // A run that deletes for good has an item no rename can take (overlayfs) deleted
    // where it is: copied into the Trash, it would only be deleted again, and a full
    // disk would first have to hold it twice.
    const TrashMove move = bin.bin->moveToTrash(target, item.scanned, !deleteIfNotTaken);
    switch (move.status) {
    case TrashMove::Status::Changed:
        return {TrashOutcome::changed(reportChangedSinceScan(target)), std::nullopt};
    case TrashMove::Status::Moved:
        Log::trashed(target, bytes);
        return {TrashOutcome::moved(bytes), TrashLanding{move.landed, move.id}};
    case TrashMove::Status::Absent:
        break;
    case TrashMove::Status::Failed:
        if (existsAt(target)) {
            if (deleteIfNotTaken && trashCannotTake(move.error.error))
                return deleteWhereItIs(item, target, bytes, trash.ops(), move.error.text());
            Log::failed(target, move.error.text());
            return {TrashOutcome::failed(move.error.text()), std::nullopt};
        }
        break;
    }
    Log::alreadyGone(path);
    return {TrashOutcome::alreadyAbsent(), std::nullopt};
}

PurgeResult purgeFromTrash(const QList<TrashLanding> &landed, const Trashes &trash)
{
    PurgeResult result;
    if (landed.isEmpty())
        return result;
    for (const TrashLanding &item : landed) {
        const QString notInTrash = lastComponent(item.path) + QStringLiteral(" was not in the Trash");
        const std::optional<TrashBin> bin = trash.holding(item.path);
        if (!(bin ? *bin : trash.home()).available()) {
            Log::trashFolderMissing();
            result.problems.append(QStringLiteral("Couldn't locate the Trash folder"));
            result.trashMissing = true;
            return result;
        }
        if (!bin) {
            Log::purgeRefused(item.path, QStringLiteral("outside ") + shownPath(trash.home().filesDir()));
            result.problems.append(notInTrash);
            continue;
        }
        const FileResult erased = bin->erase(item.path, item.id);
        if (erased.ok()) {
            Log::purgedFromTrash(item.path);
            ++result.purged;
        } else if (erased.error == ESTALE) {
            // Something else took the name since the move: it is not ours to delete.
            Log::purgeRefused(item.path, QStringLiteral("no longer the item that was moved there"));
            result.problems.append(notInTrash);
        } else if (erased.error == ENOENT) {
            Log::alreadyGone(item.path); // its .trashinfo went with erase()
        } else {
            Log::failed(item.path, erased.text());
            result.problems.append(erased.text());
        }
    }
    return result;
}

std::optional<QString> purgeTrashItem(const TrashEntry &entry, const Trashes &trash)
{
    // By the entry's own bytes: a name that is not valid UTF-8 would not survive text;
    // and from the folder it was listed in only.
    const FileResult erased = trash.erase(entry);
    if (erased.ok()) {
        Log::purgedFromTrash(entry.path);
        return std::nullopt;
    }
    Log::failed(entry.path, erased.text());
    return erased.text();
}
