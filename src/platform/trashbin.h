#pragma once

#include "platform/fileops.h"
#include "platform/runrecords.h"

#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <sys/types.h>

class TrashCopy;

// One item in the Trash. Names and paths are the bytes the system uses, which need not
// be valid UTF-8: text is made of them only to show them (QFile::decodeName()).
struct TrashEntry
{
    QByteArray name;         // its name in files/
    QByteArray path;         // files/<name>, absolute
    // The files/ folder list() found it in; erase(const TrashEntry &) deletes from no other.
    std::optional<FileId> listedIn;

    bool operator==(const TrashEntry &) const = default;
};

// The outcome of moving one item to the Trash.
struct TrashMove
{
    // Changed: not the item a scan offered, or not in the folder it was in; left alone.
    enum class Status { Moved, Absent, Failed, Changed };

    Status status = Status::Failed;
    FileResult error; // why it failed
    QByteArray landed; // with Moved: where the item now is, files/<name>
    FileId id;        // with Moved: the item that landed there

    bool operator==(const TrashMove &) const = default;
};

// A name reserved in the Trash whose .trashinfo is already written: for a move made
// by someone else (the privileged mover), who renames the item to `landed` without
// replacing, and releases the slot when that fails.
struct TrashSlot
{
    QByteArray landed;
    QByteArray infoPath;

    bool operator==(const TrashSlot &) const = default;
};

// The user's Trash in the freedesktop layout: items in files/, and for each an
// info/<name>.trashinfo naming where it came from, so other clients (file managers,
// trash-cli) list and restore what we put there and we count and empty what they did.
//
// Moving reserves the .trashinfo with O_EXCL and writes it before the item is renamed
// into files/ without replacing anything: a crash at any point leaves the item either
// in its place or in the Trash with its .trashinfo. Deleting for good and putting back
// act only on an entry of files/ that is still the item recorded when it landed.
//
// All functions may run on any thread; the object holds nothing but its paths.
class TrashBin
{
public:
    // The user's Trash (trashDir()) unless told otherwise.
    //
    // With `owner`, the Trash at the top of a file system. It is then reached without
    // following a link, must be a folder of `owner`'s that nobody else may write (on a
    // disk without ownership, Mounts::withoutOwnership(), whoever it shows as its owner),
    // on the mount of the folder holding it, in a folder where nobody else may rename it
    // (namesHeldFor()), each time it is opened (EPERM otherwise), and is never made here.
    //
    // Before anything moves in, files/ and info/ are made private (0700) where they are
    // the user's and found open to others.
    //
    // The location is the bytes the system uses: a file system mounted at a path that is
    // not valid UTF-8 has its Trash there, and no text stands for that path exactly.
    explicit TrashBin(QByteArray location = {}, std::shared_ptr<const FileOps> ops = std::make_shared<FileOps>(),
                      std::optional<uid_t> owner = std::nullopt);

    QByteArray location() const { return m_location; }
    const FileOps &ops() const { return *m_ops; }
    std::shared_ptr<const FileOps> sharedOps() const { return m_ops; }
    // Whether files/ exists and can be opened.
    bool available() const;
    QByteArray filesDir() const { return m_location + "/files"; }
    QByteArray infoDir() const { return m_location + "/info"; }

    // Moves the item itself (a link, not its target) into the Trash. Fails rather
    // than copy when the item is on another file system than the Trash, and with
    // EINVAL when the item is the Trash folder or lies in it. Where the rename fails
    // with EXDEV although item and Trash share one mount (overlayfs), the item is
    // copied in and the original removed once the copy is whole (TrashCopy); the
    // identity returned is then the copy's. Without `copyIfNoRename` (a run that deletes
    // for good: the copy would only be deleted again) it fails with EXDEV instead.
    //
    // With `scanned`, moves only the item the scan offered, from the folder it was in:
    // the folder is opened without following a link and must be the scanned one, the
    // item's lstat from that folder must be the scanned item, and the rename is made
    // from that folder. Should another item have taken the name in the instant before
    // the rename, what landed is put back when its place is still free (else it stays
    // in the Trash, never deleted), and the move reports Changed.
    //
    // The path is taken as the bytes the system uses; the .trashinfo records them.
    TrashMove moveToTrash(const QByteArray &path, const std::optional<ScanId> &scanned = std::nullopt,
                          bool copyIfNoRename = true) const;

    std::optional<TrashSlot> reserve(const QByteArray &originalPath) const;
    void release(const TrashSlot &slot) const;

    // The entries of files/, hidden ones included, by their names alone: no .trashinfo
    // is opened, so that a Trash of many thousand entries lists as fast as its folder
    // reads. An absent Trash is an empty one; none means the Trash exists but cannot be
    // read.
    std::optional<QList<TrashEntry>> list() const;

    // Whether `path` names an entry directly inside files/.
    bool holds(const QByteArray &path) const;
    // Which item that entry of files/ is; none when there is none.
    std::optional<FileId> identify(const QByteArray &landed) const;

    // Deletes an entry of files/ for good with its .trashinfo; with `expected` only
    // while it is still that item (ESTALE otherwise).
    FileResult erase(const QByteArray &landed, std::optional<FileId> expected = std::nullopt) const;
    // The same for an entry as list() gave it, only while files/ is still the folder it
    // was listed from (ESTALE otherwise): a Trash that a mount now covers, or whose
    // folders were made anew, holds other items under the same names.
    FileResult erase(const TrashEntry &entry) const;

    // Moves an entry back to `destination`, only while it is the `expected` item and
    // never over anything now at the destination (EEXIST); drops its .trashinfo.
    FileResult putBack(const QByteArray &landed, FileId expected, const QByteArray &destination) const;

    // Removes the .trashinfo files of info/ whose item is missing from files/ (a dangling
    // link there is an item), as a move killed between its two steps leaves them. Only
    // regular files named "<name>.trashinfo", and only those at least `minAge` old: a
    // younger one may belong to a move another client has under way, which also writes
    // the info first. Those of `own` in this Trash (an interrupted run's, still the files
    // it wrote) go whatever their age. Touches nothing when files/ cannot be opened.
    struct PhantomTidy
    {
        int removed = 0;
        // When a younger one was left: how long until the youngest of them is `minAge` old.
        std::optional<std::chrono::milliseconds> nextDue;

        bool operator==(const PhantomTidy &) const = default;
    };
    static constexpr std::chrono::milliseconds phantomMinAge{60'000};
    PhantomTidy removePhantomInfo(std::chrono::milliseconds minAge = phantomMinAge,
                                  const QList<OwnRecord> &own = {}) const;

    // Whether the entries of the open folder `folderFd` keep their names for `uid`:
    // nobody but `uid` and root may rename or remove them. Whoever else may (the
    // folder's owner, or anyone who may write to it without the sticky bit) could swap
    // a Trash there for another folder of the user's, one holding a files/ folder, say,
    // whose entries the next emptying would then delete.
    static bool namesHeldFor(int folderFd, uid_t uid);

private:
    struct Folders;
    std::optional<Folders> openFolders(bool create, int *error) const;
    // The first of `name`, "name 2", "name 3"… (candidateName()) whose .trashinfo, holding
    // `info`, this call made with O_EXCL and wrote. Each such name is offered to `claim`,
    // which returns 0 when it took the name, EEXIST when an item without a .trashinfo
    // holds it in files/ (the next is then tried), or the errno of its failure; a name
    // not taken loses its .trashinfo again. None, with the errno in `*error`, when no
    // name was taken.
    std::optional<QByteArray> reserveName(const Folders &folders, const QByteArray &name, const QByteArray &info,
                                          const std::function<int(const QByteArray &)> &claim, int *error) const;
    std::optional<QByteArray> landedName(const QByteArray &landed) const;
    FileResult eraseFrom(const QByteArray &landed, std::optional<FileId> expected,
                         std::optional<FileId> listedIn) const;
    TrashMove finishCopy(TrashCopy &copy, const Folders &folders, const QByteArray &name,
                         const std::optional<FileId> &landed, TrashMove move) const;
    static bool liesInTrash(int parentFd, const FileId &item, int trashFd);

    QByteArray m_location;
    std::shared_ptr<const FileOps> m_ops;
    std::optional<uid_t> m_owner;
};
