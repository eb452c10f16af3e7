#include "trashsteps.h"

#include "core/log.h"
#include "core/pathsafety.h"
#include "core/sizes.h"
#include "platform/longpath.h"
#include "platform/trashbin.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// Whether anything is at the path; a dangling link counts as nothing, as for every
// other existence test of a removal.
bool existsAt(const QString &path)
{
    struct stat st;
    return statLong(QFile::encodeName(path), &st) == 0; // items deep in a tree pass PATH_MAX
}

QString lastComponent(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

QString reportChangedSinceScan(const QString &path)
{
    const QString target = standardizedPath(path);
    Log::changedSinceScan(target);
    return target + QStringLiteral(" changed since the scan");
}

TrashAttempt trashAttempt(const RemovalItem &item, const TrashBin &trash)
{
    const QString &path = item.path;
    if (const auto reason = safetyProblem(path)) {
        Log::refused(path, *reason);
        return {TrashOutcome::refused(*reason), std::nullopt};
    }
    const QString target = standardizedPath(path);
    if (!existsAt(target)) {
        Log::alreadyGone(path);
        return {TrashOutcome::alreadyAbsent(), std::nullopt};
    }
    const qint64 bytes = measure(target).bytes;
    const TrashMove move = trash.moveToTrash(target, item.scanned);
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
            Log::failed(target, move.error.text());
            return {TrashOutcome::failed(move.error.text()), std::nullopt};
        }
        break;
    }
    Log::alreadyGone(path);
    return {TrashOutcome::alreadyAbsent(), std::nullopt};
}

PurgeResult purgeFromTrash(const QList<TrashLanding> &landed, const TrashBin &trash)
{
    PurgeResult result;
    if (landed.isEmpty())
        return result;
    if (!trash.available()) {
        Log::trashFolderMissing();
        result.problems.append(QStringLiteral("Couldn't locate the Trash folder"));
        result.trashMissing = true;
        return result;
    }
    for (const TrashLanding &item : landed) {
        const QString notInTrash = lastComponent(item.path) + QStringLiteral(" was not in the Trash");
        if (!trash.holds(item.path)) {
            Log::purgeRefused(item.path, QStringLiteral("outside ") + trash.filesDir());
            result.problems.append(notInTrash);
            continue;
        }
        const FileResult erased = trash.erase(item.path, item.id);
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

std::optional<QString> purgeTrashItem(const TrashEntry &entry, const TrashBin &trash)
{
    // By the entry's own bytes: a name that is not valid UTF-8 would not survive text.
    const FileResult erased = trash.erase(entry.path);
    if (erased.ok()) {
        Log::purgedFromTrash(QFile::decodeName(entry.path));
        return std::nullopt;
    }
    Log::failed(QFile::decodeName(entry.path), erased.text());
    return erased.text();
}
