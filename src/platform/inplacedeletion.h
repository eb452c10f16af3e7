#pragma once

#include "platform/asiderecords.h"
#include "platform/fileops.h"

#include <QByteArray>

#include <sys/types.h>

// Deleting an item for good where it is, for when no Trash can take it (its file system
// full of blocks or of inodes, the Trash unwritable, none on the item's file system).
//
// Deleting by name after a check would delete whatever took the name in between. So
// the item goes through SetAside: renamed from its folder, opened and checked as the
// scan's, into a private folder made in that same folder, checked there to be the
// pinned item, and deleted there only while it is still that item. Whatever else
// arrived goes back under its own name, never replacing anything; whatever a deletion
// that failed midway left of the item goes back to its place. The private folder is
// noted (AsideRecords) before it is made, so that what a killed process left in it is
// deleted at the next start rather than hidden there for good.
//
// A file system too full to make the private folder is first given room by the item
// itself, through a descriptor checked as the scanned item's: a folder is emptied, a
// plain file with no other name is cut to nothing. The item was confirmed for deletion,
// and nothing but it is touched. Should it still not go, the result says that its
// content is gone (Emptied), never merely that the deletion failed.
//
// On a file system that keeps no modes (FAT, exFAT, NTFS, through the kernel or FUSE),
// the private folder shuts nobody out: there the item is deleted only where the mount
// lets nobody but the user change anything (Mounts::onlyUserWrites()) or is without
// ownership, everyone changing anything (Mounts::withoutOwnership()), and left as it is
// otherwise, before any folder is made.
//
// Out of inodes, a file gives no room for the private folder, and an emptied folder may
// give none either (its entries other names of files that live on, or the room taken
// again at once by another writer). Such an item is then deleted by name right after the
// pinned check, but only in a folder nobody but the user (and root) may write to
// (onlyOwnerWrites()). So is an item that no rename can move even within its own folder
// (EXDEV: a folder of an overlayfs lower layer).
class InPlaceDeletion
{
public:
    enum class Status {
        Deleted,
        Changed, // not the item or the folder the scan found: left as it was
        Refused, // on a disk that keeps no modes, where others may change things: left as it was
        Absent,  // nothing at the path
        Failed,  // `error` says why; what is left of the item is at its place
        // Emptied to make room, then not deleted (`error` says why): its content is
        // gone, whole or in part, and the item itself is still at its place.
        Emptied,
        PartlyEmptied,
    };
    struct Result
    {
        Status status = Status::Failed;
        FileResult error;

        bool operator==(const Result &) const = default;
    };

    // The item at `path`, only while it and its folder are the ones `scanned` records.
    // The private folder it goes through is noted in `records` before it is made.
    static Result remove(const FileOps &ops, const QByteArray &path, const ScanId &scanned,
                         const AsideRecords &records = AsideRecords());

    // The item `name` of the open folder `parentFd` (found at `parentPath`), already
    // checked by the caller through `pinnedFd` (opened with O_PATH | O_NOFOLLOW).
    static Result removePinned(const FileOps &ops, int parentFd, const QByteArray &parentPath, const QByteArray &name,
                               int pinnedFd, const AsideRecords &records = AsideRecords());

    // Whether a folder of `owner` with `mode` may be written by nobody but the user and
    // root: the user's, with no write bit for its group or others (an ACL granting
    // anyone else writing shows as the group's write bit, the mask).
    static bool onlyOwnerWrites(uid_t owner, mode_t mode);
};
