#include "inplacedeletion.h"

#include "platform/direntries.h"
#include "platform/mountaccess.h"
#include "platform/mounts.h"
#include "platform/setaside.h"
#include "platform/uniquefd.h"

#include <QList>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

using Status = InPlaceDeletion::Status;

FileResult lastError()
{
    return {errno ? errno : EIO};
}

bool stillPinned(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What making room did to the confirmed item.
enum class Room {
    None,    // nothing was freed: the item is as it was
    Emptied, // its content is gone, the item itself is still at its place
    Partly,  // some of its content is gone
};

// Frees what the pinned item holds, through descriptors that are that item: a folder's
// entries, or the blocks of a plain file that has no other name (with another, the
// content is still someone's).
Room makeRoom(const FileOps &ops, int parentFd, const QByteArray &name, int pinnedFd)
{
    struct stat pinned;
    if (::fstat(pinnedFd, &pinned) != 0)
        return Room::None;
    struct stat opened;
    if (S_ISDIR(pinned.st_mode)) {
        // Emptying the top of a mounted file system would empty all of it.
        struct stat parent;
        if (::fstat(parentFd, &parent) != 0 || parent.st_dev != pinned.st_dev || Mounts::isMountTopAt(parentFd, name))
            return Room::None;
        const UniqueFd folder(::openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!folder || ::fstat(folder.get(), &opened) != 0 || !stillPinned(opened, pinned))
            return Room::None;
        const QList<QByteArray> entries = DirEntries::names(folder.get());
        qsizetype removed = 0;
        for (const QByteArray &entry : entries)
            removed += ops.removeAt(folder.get(), entry).ok() ? 1 : 0;
        if (removed == 0)
            return Room::None;
        return removed == entries.size() ? Room::Emptied : Room::Partly;
    }
    // Out of inodes, a file's blocks make no room for a folder: it is left whole.
    struct statvfs fs;
    if (!S_ISREG(pinned.st_mode) || pinned.st_nlink != 1 || pinned.st_size == 0 || ::fstatvfs(parentFd, &fs) != 0
        || fs.f_ffree == 0)
        return Room::None;
    // Opened again through the pin itself: no name is looked up, so nothing that took
    // the name since the check can be reached.
    const QByteArray viaPin = "/proc/self/fd/" + QByteArray::number(pinnedFd);
    const UniqueFd file(::open(viaPin.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    const bool cut = file && ::fstat(file.get(), &opened) == 0 && S_ISREG(opened.st_mode)
                     && stillPinned(opened, pinned) && ::ftruncate(file.get(), 0) == 0;
    return cut ? Room::Emptied : Room::None;
}

bool isFolder(int pinnedFd)
{
    struct stat st;
    return ::fstat(pinnedFd, &st) != 0 || S_ISDIR(st.st_mode);
}

bool onlyOwnerWritesFolder(int folderFd)
{
    struct stat st;
    return ::fstat(folderFd, &st) == 0 && S_ISDIR(st.st_mode)
           && InPlaceDeletion::onlyOwnerWrites(st.st_uid, st.st_mode);
}

// For when no private folder can be had for lack of room: the item is deleted by its
// name in its folder, only while that name still leads to the pinned item. Between that
// look and the unlink another entry could take the name, but only through a process
// allowed to write the folder, which the caller made sure is one of the user's own (or
// root's): no one else can slip in an item of theirs to be deleted in its place. The
// open pin keeps the item's inode number from going to anything else meanwhile.
InPlaceDeletion::Result deleteByName(const FileOps &ops, int parentFd, const QByteArray &name, int pinnedFd)
{
    const std::optional<FileId> held = FileOps::identifyFd(pinnedFd);
    if (!held)
        return {Status::Failed, lastError()};
    const FileResult removed = ops.removeAt(parentFd, name, *held);
    if (removed.error == ESTALE)
        return {Status::Changed, removed};
    if (removed.error == ENOENT)
        return {Status::Absent, removed};
    if (!removed.ok())
        return {Status::Failed, removed};
    return {Status::Deleted, {}};
}

// The item `aside` took, deleted in the private folder only while it is still the item
// that arrived: nobody else can reach that folder, but a check costs nothing against
// deleting a stranger.
InPlaceDeletion::Result deleteHeld(const FileOps &ops, SetAside &aside, int pinnedFd)
{
    switch (aside.outcome()) {
    case SetAside::Outcome::Absent:
        return {Status::Absent, {ENOENT}};
    case SetAside::Outcome::Failed:
        return {Status::Failed, {aside.error() ? aside.error() : EIO}};
    case SetAside::Outcome::Other:
        aside.putBack(); // should its name be taken, it stays whole in the private folder
        return {Status::Changed, {ESTALE}};
    case SetAside::Outcome::Held:
        break;
    }
    const std::optional<FileId> held = FileOps::identifyFd(pinnedFd);
    if (!held)
        return {Status::Failed, lastError()};
    const FileResult removed = ops.removeAt(aside.heldIn(), aside.name(), *held);
    if (!removed.ok())
        return {Status::Failed, removed}; // what is left goes back to its place as `aside` ends
    return {Status::Deleted, {}};
}

// Whether an item of the open folder may be deleted where it is, as far as its disk goes.
// On one that keeps no modes the private folder it passes through shuts nobody out: only
// a disk that nobody but the user may change, or one without ownership, where everyone
// may change anything and nothing is anyone's to protect (the item goes all the same
// only through descriptors that never leave the disk).
bool deletableOnDisk(int parentFd)
{
    if (Mounts::keepsModes(parentFd))
        return true;
    const QList<MountEntry> mounts = Mounts::current();
    return Mounts::onlyUserWrites(parentFd, mounts, ::geteuid())
           || Mounts::withoutOwnership(parentFd, mounts, ::geteuid());
}

} // namespace

bool InPlaceDeletion::onlyOwnerWrites(uid_t owner, mode_t mode)
{
    // Where the mount gives every folder its owner and modes (FAT, exFAT, NTFS), the
    // kernel's access checks follow the modes shown all the same: a mount that lets its
    // group write (umask=002) lets every member of it swap entries anywhere there.
    return owner == ::geteuid() && (mode & (S_IWGRP | S_IWOTH)) == 0;
}

InPlaceDeletion::Result InPlaceDeletion::remove(const FileOps &ops, const QByteArray &path, const ScanId &scanned,
                                                const AsideRecords &records)
{
    const auto split = FileOps::splitPath(path);
    if (!split)
        return {Status::Failed, {EINVAL}};
    const UniqueFd parent(ops.openFolder(split->first));
    if (!parent)
        return {errno == ENOENT ? Status::Absent : Status::Failed, lastError()};
    const UniqueFd pinned(FileOps::pinAt(parent.get(), split->second));
    if (!pinned)
        return {errno == ENOENT ? Status::Absent : Status::Failed, lastError()};
    const std::optional<FileId> item = FileOps::identifyFd(pinned.get());
    const std::optional<FileId> folder = FileOps::identifyFd(parent.get());
    if (!item || !folder || !scanned.matches(ScanId{*item, *folder}))
        return {Status::Changed, {ESTALE}};
    return removePinned(ops, parent.get(), split->first, split->second, pinned.get(), records);
}

InPlaceDeletion::Result InPlaceDeletion::removePinned(const FileOps &ops, int parentFd, const QByteArray &parentPath,
                                                      const QByteArray &name, int pinnedFd, const AsideRecords &records)
{
    const std::optional<FileId> item = FileOps::identifyFd(pinnedFd);
    struct stat parent;
    if (!item || ::fstat(parentFd, &parent) != 0)
        return {Status::Failed, lastError()};
    if (!deletableOnDisk(parentFd))
        return {Status::Refused, {EPERM}};
    // Outlives `aside`, so that it sees whether the private folder went.
    const AsideRecords::Note note(records, parentPath, parentFd, *item);
    std::optional<SetAside> aside(SetAside::take(parentFd, name, pinnedFd, parentFd, note.notes(), &ops));
    const auto shortOfRoom = [&] {
        return aside->outcome() == SetAside::Outcome::Failed && (aside->error() == ENOSPC || aside->error() == EDQUOT);
    };
    Room room = Room::None;
    // Room made on the item's file system is no room for a record kept on another.
    if (shortOfRoom() && (note.error() == 0 || note.onDevice(quint64(parent.st_dev)))) {
        room = makeRoom(ops, parentFd, name, pinnedFd);
        if (room != Room::None) {
            aside.reset();
            aside.emplace(SetAside::take(parentFd, name, pinnedFd, parentFd, nullptr, &ops));
        }
    }
    // What was emptied to make room is gone all the same: from here on the item is
    // deleted, or the result says what of it already is.
    const auto told = [room](Result result) {
        if (room == Room::None || result.status == Status::Deleted)
            return result;
        return Result{room == Room::Emptied ? Status::Emptied : Status::PartlyEmptied, result.error};
    };
    // A folder is given the private route first, for which emptying it made room;
    // should there still be none, it is deleted by name like a file.
    if (shortOfRoom() && (room != Room::None || !isFolder(pinnedFd)) && onlyOwnerWritesFolder(parentFd)) {
        aside.reset();
        return told(deleteByName(ops, parentFd, name, pinnedFd));
    }
    // On overlayfs a folder of a lower layer cannot be renamed at all, not even within
    // its own folder (EXDEV): it is deleted where it is, as for want of room, and so
    // only where nobody else may put anything at its name. Cut short, it leaves the
    // rest of itself at its place, in sight, for the next scan to offer again.
    if (aside->outcome() == SetAside::Outcome::Failed && aside->error() == EXDEV && onlyOwnerWritesFolder(parentFd)) {
        aside.reset();
        return told(deleteByName(ops, parentFd, name, pinnedFd));
    }
    return told(deleteHeld(ops, *aside, pinnedFd));
}
