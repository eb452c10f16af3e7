#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>

#include <optional>

// Which item a file is. Recorded when an item is moved so that a later step acts only
// on that same item, never on something that took its name.
//
// (device, inode) alone is not enough: a file system hands a freed inode number to the
// next item made (ext4 at once), so a stranger that lands in the Trash under our item's
// name after another client emptied it could pass for ours. Its new owner cannot share
// the birth time, where the file system records one, nor the inode's generation, where
// it gives one (ext4 draws a new one whenever it hands an inode out). The birth time
// alone is too coarse for that: it ticks with the kernel's clock, so an inode freed and
// handed out again within one tick keeps it. Where there is no generation the change
// time stands in; any change of the item moves it, a rename included, so such an item
// counts as a stranger once changed, which is the safe side.
//
// On a layered file system (overlayfs) the birth time is not the item's: an item of a
// lower layer is copied up into the upper one as soon as it or an entry of its folder
// changes, and from then on shows the copy's birth time, while the device and inode
// number it shows stay the lower item's (measured, lower layer on the upper's file
// system and on another). There the birth time is left out; the generation is not
// given either, so the change time stands in, as above.
struct FileId
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 birth = 0;       // nanoseconds since the epoch; 0 where not recorded
    quint64 generation = 0; // 0 where the file system gives none
    qint64 change = 0;      // nanoseconds since the epoch; only where there is no generation

    bool operator==(const FileId &) const = default;
    // Whether `other` may be this item seen after a rename, which moves the change time.
    bool sameAcrossRename(const FileId &other) const
    {
        return device == other.device && inode == other.inode && birth == other.birth
               && generation == other.generation;
    }
};

// An item as a scan found it: which item stood at its path and which folder held it.
// A removal acts on the path only while both are still these; an all-zero value (an
// item the scan could not identify) matches nothing.
struct ScanId
{
    FileId item;
    FileId parent;

    bool operator==(const ScanId &) const = default;
    // Whether `now` is the same item in the same folder. Change times are left out: a
    // folder's moves with every entry made in it, and a file's with every write.
    bool matches(const ScanId &now) const
    {
        return item.inode != 0 && item.sameAcrossRename(now.item) && parent.sameAcrossRename(now.parent);
    }
};

// The outcome of one file operation: 0 or the errno it failed with.
struct FileResult
{
    int error = 0;

    bool ok() const { return error == 0; }
    // The system's description of the error; empty on success.
    QString text() const;

    bool operator==(const FileResult &) const = default;
};

// What reading the identities of many items of one folder (the children a scan lists)
// may skip. The inode generation needs the item opened, through a pin and /proc, five
// system calls beside the statx(); on ext4 the file handle the system makes of an item
// holds the same generation, read in one call that opens nothing. It is taken only where
// opening the item would have given it: the item's own file system is the folder's, the
// item is a file or folder that its owner, the caller, may read, and nothing on the way
// is encrypted. Everything else is read through a pin.
class FolderIdentities
{
public:
    // `folderFd` stays the caller's, open while this is used.
    explicit FolderIdentities(int folderFd);

    // The statx() (basic fields and birth time) of the item `name` of the folder, a link
    // not followed, and its identity exactly as FileOps::identifyFd() reads it through a
    // pin; false when the item cannot be read.
    bool read(const char *name, struct statx &sx, FileId &id) const;

private:
    bool readByHandle(const char *name, struct statx &sx, FileId &id) const;

    int m_fd = -1;
    bool m_byHandle = false;
    quint64 m_device = 0;
    uid_t m_caller = 0;
};

// Removal and renaming that never follow a symbolic link. Every folder below the
// trusted anchor of a path (the home folder for paths inside it, else "/") is opened
// with O_NOFOLLOW, so a path through a linked folder fails instead of reaching
// wherever the link points; the item itself is lstat'ed, never its target.
//
// The system calls go through the protected virtual functions below: tests run as
// root, where chmod cannot provoke a failure, so they override one to fail instead.
class FileOps
{
public:
    // errno-style code for "a folder on the way is a symbolic link".
    static constexpr int LinkOnPath = ELOOP;
    // errno-style code for "this file system can't rename without replacing, and others
    // may write where the item would go" (see Claim).
    static constexpr int NoReplaceRefused = EOPNOTSUPP;

    // What a caller knows of the name it renames to. Some file systems refuse
    // RENAME_NOREPLACE with EINVAL (FUSE ones such as ntfs-3g, fusefat and exfat-fuse;
    // kernels before 3.15). There the rename is made plainly, which replaces whatever
    // stands at the name, so only once the name was found free on the opened folder
    // just before, and only where nobody but the user can put anything there in that
    // moment: a name `Reserved` by our own O_EXCL .trashinfo (which every Trash client
    // honours), one nobody could foresee, any name in a folder nobody but the user may
    // write to, or on a disk without ownership (Mounts::withoutOwnership()), where
    // whoever could put something there may delete anything. Anywhere else the rename
    // fails with NoReplaceRefused.
    enum class Claim { None, Reserved };

    virtual ~FileOps() = default;

    // lstat of the item itself; none when nothing is there or the way there is not plain.
    std::optional<FileId> identify(const QByteArray &path) const;
    bool exists(const QByteArray &path) const { return identify(path).has_value(); }
    // The item at the path and the folder holding it, that folder opened as removals
    // open it; none when either cannot be identified.
    std::optional<ScanId> scanId(const QByteArray &path) const;

    // Deletes the item for good: a link or a file is unlinked, a folder emptied through
    // directory descriptors and then removed. With `expected`, only while the item is
    // still that one. Never crosses into another file system.
    FileResult remove(const QByteArray &path, std::optional<FileId> expected = std::nullopt) const;

    // Descriptor-level forms, for callers that hold the folders open (the Trash).
    // openFolder gives an O_PATH descriptor (or -1 with errno set); with `followLinks`
    // the path is opened as the system resolves it (for configured places such as the
    // Trash folder itself), else as described above.
    //
    // Paths and names are the bytes the system uses: a name read from a folder is
    // handed back as it was read, whether or not it is valid UTF-8.
    int openFolder(const QByteArray &path, bool followLinks = false) const;
    FileResult removeAt(int dirFd, const QByteArray &name, std::optional<FileId> expected = std::nullopt) const;
    // Never replaces what is at `toName` (EEXIST instead), on every file system.
    FileResult renameAt(int fromDirFd, const QByteArray &fromName, int toDirFd, const QByteArray &toName,
                        Claim claim = Claim::None) const;
    std::optional<FileId> identifyAt(int dirFd, const QByteArray &name) const;
    // The identity of the item an open descriptor (O_PATH included) stands for; without
    // `withGeneration` as where the file system gives no generation.
    static std::optional<FileId> identifyFd(int fd, bool withGeneration = true);
    // The same from what statx() (with at least STATX_TYPE, STATX_INO, STATX_CTIME and
    // STATX_BTIME asked) already read of that descriptor: a scan that reads a size
    // from the pin asks the system once.
    static FileId identityOf(int fd, const struct statx &sx, bool withGeneration = true);
    // An O_PATH descriptor of the item itself (a link is not followed), which keeps its
    // inode from being handed to anything else while it is open; -1 with errno set.
    static int pinAt(int dirFd, const QByteArray &name);
    // Whether the open `fd` lies on a layered file system (overlayfs), where a rename
    // inside one mount may fail with EXDEV: a folder of a lower layer cannot be renamed
    // without the redirect_dir feature, and each item shows its layer's device.
    static bool layered(int fd);
    // Writes all of `size` bytes to `fd` through the seam; the errno of the first failure.
    FileResult writeAll(int fd, const char *data, qsizetype size) const;
    // openat through the seam, for files a caller creates next to what it moves.
    int openAt(int dirFd, const QByteArray &name, int flags, mode_t mode = 0) const;
    // lstat of the item `name` of the folder through the seam: whether it is there is
    // told by ENOENT alone, as any other failure (EACCES, EIO) says nothing of that.
    FileResult statAt(int dirFd, const QByteArray &name, struct stat &st) const;

    // Splits an absolute path into its folder and last component; none for "/", a
    // relative path or a last component of "." or "..".
    static std::optional<std::pair<QByteArray, QByteArray>> splitPath(const QByteArray &path);

protected:
    virtual int sysOpenAt(int dirFd, const char *name, int flags, mode_t mode) const;
    virtual int sysStatAt(int dirFd, const char *name, struct stat *st, int flags) const;
    virtual int sysUnlinkAt(int dirFd, const char *name, int flags) const;
    // A rename that never replaces (renameat2 with RENAME_NOREPLACE).
    virtual int sysRenameAt(int fromDirFd, const char *from, int toDirFd, const char *to) const;
    // A plain rename, which replaces: only where renameAt() allows it.
    virtual int sysRenameReplacing(int fromDirFd, const char *from, int toDirFd, const char *to) const;

    // write(2): where a copy meets a full disk.
    virtual ssize_t sysWrite(int fd, const void *data, size_t size) const;

private:
    FileResult removeEntry(int dirFd, const QByteArray &name, const struct stat &st) const;
    FileResult emptyFolder(int folderFd, quint64 device) const;
};
