#include "fileops.h"

#include "platform/direntries.h"
#include "platform/mountaccess.h"
#include "platform/mounts.h"
#include "platform/paths.h"
#include "platform/uniquefd.h"

#include <QDir>
#include <QFile>

#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Only (device, inode): for checks within one step, where nothing had time to reuse a number.
bool sameInode(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The same, as a FileId whose other fields stay empty, for the folders of one emptying.
FileId idOf(const struct stat &st)
{
    FileId id;
    id.device = quint64(st.st_dev);
    id.inode = quint64(st.st_ino);
    return id;
}

qint64 nanoseconds(const struct statx_timestamp &t)
{
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The inode generation of a file or folder held by an O_PATH descriptor. The ioctl
// needs a real open, made through /proc so that it is exactly the pinned inode that
// is opened (never a device node that took its name: opening some has effects).
std::optional<quint64> generationOf(int pathFd)
{
    const QByteArray proc = "/proc/self/fd/" + QByteArray::number(pathFd);
    const int fd = ::open(proc.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    long generation = 0; // the kernel writes an int here on some file systems
    const int result = ::ioctl(fd, FS_IOC_GETVERSION, &generation);
    ::close(fd);
    if (result != 0 || quint32(generation) == 0)
        return std::nullopt;
    return quint32(generation);
}

bool isPlainComponent(const QByteArray &name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

FileResult fromErrno()
{
    return {errno ? errno : EIO};
}

} // namespace

QString FileResult::text() const
{
    if (error == 0)
        return {};
    if (error == FileOps::LinkOnPath)
        return QStringLiteral("A folder on the way is a symbolic link");
    if (error == ESTALE)
        return QStringLiteral("The item was replaced by another one");
    if (error == FileOps::NoReplaceRefused)
        return QStringLiteral("This disk can't move an item without a risk of replacing another, "
                              "and other users can write there");
    return QString::fromLocal8Bit(strerror(error));
}

std::optional<std::pair<QByteArray, QByteArray>> FileOps::splitPath(const QByteArray &path)
{
    if (!path.startsWith('/') || path.contains('\0'))
        return std::nullopt;
    QByteArray trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith('/'))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf('/');
    const QByteArray name = trimmed.mid(slash + 1);
    if (!isPlainComponent(name))
        return std::nullopt;
    const QByteArray folder = slash == 0 ? QByteArray("/") : trimmed.left(slash);
    return std::pair{folder, name};
}

int FileOps::openFolder(const QByteArray &path, bool followLinks) const
{
    if (!path.startsWith('/') || path.contains('\0')) {
        errno = EINVAL;
        return -1;
    }
    constexpr int pathFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    if (followLinks)
        return sysOpenAt(AT_FDCWD, path.constData(), pathFlags, 0);

    // The home folder may itself be reached through a link (a moved /home); that is
    // the user's setup, not something a removal should refuse. Below it, nothing is followed.
    const QByteArray home = QFile::encodeName(QDir::cleanPath(homePath()));
    QByteArray anchor("/");
    QByteArray rest = path;
    if (home != "/" && (path == home || path.startsWith(home + '/'))) {
        anchor = home;
        rest = path.mid(home.size());
    }
    QList<QByteArray> parts = rest.split('/');
    parts.removeAll(QByteArray());
    for (const QByteArray &part : parts) {
        if (!isPlainComponent(part)) {
            errno = EINVAL;
            return -1;
        }
    }
    int fd = sysOpenAt(AT_FDCWD, anchor.constData(), pathFlags, 0);
    for (const QByteArray &name : parts) {
        if (fd < 0)
            return -1;
        const int next = sysOpenAt(fd, name.constData(), pathFlags | O_NOFOLLOW, 0);
        int error = errno;
        if (next < 0 && (error == ENOTDIR || error == ELOOP)) {
            struct stat st;
            if (::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
                error = LinkOnPath;
        }
        ::close(fd);
        fd = next;
        errno = error;
    }
    return fd;
}

int FileOps::pinAt(int dirFd, const QByteArray &name)
{
    if (!isPlainComponent(name)) {
        errno = EINVAL;
        return -1;
    }
    return ::openat(dirFd, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
}

bool FileOps::layered(int fd)
{
    constexpr decltype(statfs::f_type) overlayfs = 0x794c7630;
    struct statfs fs;
    return ::fstatfs(fd, &fs) == 0 && fs.f_type == overlayfs;
}

std::optional<FileId> FileOps::identifyFd(int fd, bool withGeneration)
{
    struct statx sx;
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT,
                STATX_TYPE | STATX_INO | STATX_CTIME | STATX_BTIME, &sx)
        != 0)
        return std::nullopt;
    return identityOf(fd, sx, withGeneration);
}

FileId FileOps::identityOf(int fd, const struct statx &sx, bool withGeneration)
{
    FileId id;
    id.device = quint64(makedev(sx.stx_dev_major, sx.stx_dev_minor));
    id.inode = sx.stx_ino;
    if ((sx.stx_mask & STATX_BTIME) && !(fd >= 0 && layered(fd)))
        id.birth = nanoseconds(sx.stx_btime);
    const mode_t type = sx.stx_mode & S_IFMT;
    const auto generation =
        withGeneration && (type == S_IFREG || type == S_IFDIR) ? generationOf(fd) : std::nullopt;
    if (generation)
        id.generation = *generation;
    else
        id.change = nanoseconds(sx.stx_ctime);
    return id;
}

FolderIdentities::FolderIdentities(int folderFd)
    : m_fd(folderFd), m_caller(geteuid())
{
    constexpr decltype(statfs::f_type) ext4 = 0xEF53;
    struct statfs fs;
    struct statx sx;
    if (fstatfs(folderFd, &fs) != 0 || fs.f_type != ext4
        || ::statx(folderFd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, STATX_TYPE, &sx) != 0
        || (sx.stx_attributes & STATX_ATTR_ENCRYPTED))
        return;
    m_device = quint64(makedev(sx.stx_dev_major, sx.stx_dev_minor));
    m_byHandle = true;
}

bool FolderIdentities::read(const char *name, struct statx &sx, FileId &id) const
{
    if (m_byHandle && readByHandle(name, sx, id))
        return true;
    const UniqueFd pin(::openat(m_fd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!pin
        || ::statx(pin.get(), "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT,
                   STATX_BASIC_STATS | STATX_BTIME, &sx)
               != 0)
        return false;
    id = FileOps::identityOf(pin.get(), sx);
    return true;
}

// The handle's generation is the i_generation that FS_IOC_GETVERSION reads once the item
// is opened, and it is taken only where that open succeeds: a file or folder of the
// folder's own file system (a mount below has another device), owned by the caller with
// the owner's read bit set, nothing encrypted (an encrypted file without its key cannot be
// opened). Should an open be refused all the same (a security module, a lease), the
// identity holds the generation where a pin would have held the change time: a later
// check matches the same item or refuses it, and never takes another for it.
bool FolderIdentities::readByHandle(const char *name, struct statx &sx, FileId &id) const
{
    constexpr int ino32Gen = 1; // ext4's handle: the inode number and its generation, 32 bits each
    constexpr unsigned room = 32;
    alignas(file_handle) unsigned char storage[sizeof(file_handle) + room];
    auto *handle = reinterpret_cast<file_handle *>(storage);
    handle->handle_bytes = room;
    int mount = 0;
    // The name is looked up twice, the handle first. An item that took the name between
    // the two calls has another inode number (caught below, and read through a pin
    // instead) or took over the number of the item that left; then the identity holds
    // the newcomer's inode and birth time with the leaver's generation, which ext4 draws
    // anew for every inode it hands out: it matches neither item, and a removal checking
    // it refuses. The other order would, where no birth time is recorded, give the
    // leaver's size and kind under the newcomer's whole identity.
    if (name_to_handle_at(m_fd, name, handle, &mount, 0) != 0 || handle->handle_type != ino32Gen
        || handle->handle_bytes != 8
        || ::statx(m_fd, name, AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &sx)
               != 0)
        return false;
    quint32 inode = 0;
    quint32 generation = 0;
    memcpy(&inode, handle->f_handle, sizeof inode);
    memcpy(&generation, handle->f_handle + sizeof inode, sizeof generation);
    const mode_t type = sx.stx_mode & S_IFMT;
    if (type != S_IFREG && type != S_IFDIR) { // no generation is read of these: one statx, one item
        id = FileOps::identityOf(-1, sx, false);
        return true;
    }
    if (inode != sx.stx_ino || quint64(makedev(sx.stx_dev_major, sx.stx_dev_minor)) != m_device
        || sx.stx_uid != m_caller || !(sx.stx_mode & S_IRUSR) || (sx.stx_attributes & STATX_ATTR_ENCRYPTED))
        return false;
    id = FileOps::identityOf(-1, sx, false);
    if (generation != 0) { // as generationOf() reads it
        id.generation = generation;
        id.change = 0;
    }
    return true;
}

// Identity is read straight from the system, not through the seams: it acts on nothing.
std::optional<FileId> FileOps::identifyAt(int dirFd, const QByteArray &name) const
{
    const UniqueFd pinned(pinAt(dirFd, name));
    if (!pinned)
        return std::nullopt;
    return identifyFd(pinned.get());
}

std::optional<FileId> FileOps::identify(const QByteArray &path) const
{
    const auto split = splitPath(path);
    if (!split)
        return std::nullopt;
    const UniqueFd folder(openFolder(split->first));
    if (!folder)
        return std::nullopt;
    return identifyAt(folder.get(), split->second);
}

std::optional<ScanId> FileOps::scanId(const QByteArray &path) const
{
    const auto split = splitPath(path);
    if (!split)
        return std::nullopt;
    const UniqueFd folder(openFolder(split->first));
    const auto parent = folder ? identifyFd(folder.get()) : std::nullopt;
    const auto item = parent ? identifyAt(folder.get(), split->second) : std::nullopt;
    if (!item)
        return std::nullopt;
    return ScanId{*item, *parent};
}

int FileOps::openAt(int dirFd, const QByteArray &name, int flags, mode_t mode) const
{
    if (!isPlainComponent(name)) {
        errno = EINVAL;
        return -1;
    }
    return sysOpenAt(dirFd, name.constData(), flags | O_CLOEXEC, mode);
}

FileResult FileOps::statAt(int dirFd, const QByteArray &name, struct stat &st) const
{
    if (!isPlainComponent(name))
        return {EINVAL};
    return sysStatAt(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? FileResult{} : fromErrno();
}

FileResult FileOps::remove(const QByteArray &path, std::optional<FileId> expected) const
{
    const auto split = splitPath(path);
    if (!split)
        return {EINVAL};
    const UniqueFd folder(openFolder(split->first));
    if (!folder)
        return fromErrno();
    return removeAt(folder.get(), split->second, expected);
}

FileResult FileOps::removeAt(int dirFd, const QByteArray &n, std::optional<FileId> expected) const
{
    if (!isPlainComponent(n))
        return {EINVAL};
    UniqueFd pinned;
    if (expected) {
        pinned.reset(pinAt(dirFd, n));
        if (!pinned)
            return fromErrno();
        if (identifyFd(pinned.get()) != *expected)
            return {ESTALE};
    }
    struct stat st;
    if (::fstatat(dirFd, n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return fromErrno();
    struct stat held;
    if (pinned && (::fstat(pinned.get(), &held) != 0 || !sameInode(held, st)))
        return {ESTALE}; // swapped between the look and the removal
    // Emptying a mounted file system's top would delete everything on it.
    if (S_ISDIR(st.st_mode) && Mounts::isMountTopAt(dirFd, n))
        return {EBUSY};
    return removeEntry(dirFd, n, st);
}

// Removes the entry `name` of the folder, which an lstat just found to be `st`.
FileResult FileOps::removeEntry(int dirFd, const QByteArray &name, const struct stat &st) const
{
    const char *const n = name.constData();
    if (!S_ISDIR(st.st_mode))
        return sysUnlinkAt(dirFd, n, 0) == 0 ? FileResult{} : fromErrno();

    const UniqueFd folder(sysOpenAt(dirFd, n, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0));
    if (!folder)
        return fromErrno();
    struct stat opened;
    if (::fstat(folder.get(), &opened) != 0)
        return fromErrno();
    if (!sameInode(opened, st))
        return {ESTALE}; // swapped between the lstat and the open
    if (const FileResult emptied = emptyFolder(folder.get(), quint64(st.st_dev)); !emptied.ok())
        return emptied;
    return sysUnlinkAt(dirFd, n, AT_REMOVEDIR) == 0 ? FileResult{} : fromErrno();
}

namespace {

// The entries of an open folder, "." and ".." left out.
FileResult listNames(DirEntries &reader, int folderFd, QList<QByteArray> &names)
{
    // A descriptor that cannot be read (O_PATH) says so here.
    if (::lseek(folderFd, 0, SEEK_SET) != 0)
        return fromErrno();
    names.append(reader.allNames(folderFd));
    return {};
}

// How many folders on the way down a removal keeps open; one further up is opened
// again when the walk comes back to it.
constexpr qsizetype openLevels = 16;

} // namespace

// Removes everything inside the open folder, depth first and without recursion, so
// that any depth is reached with a few descriptors: only the last folders on the way
// down stay open, and one further up is opened again through ".." of the folder below
// it, which must still lead to the folder that was there (same device and inode).
// Goes on past a failing entry so that as much as possible goes, and reports the
// first failure; a folder whose emptying failed is left in place.
FileResult FileOps::emptyFolder(int folderFd, quint64 device) const
{
    struct Level
    {
        UniqueFd owned;         // none for the caller's folder, or when closed meanwhile
        int fd = -1;
        FileId id;
        QByteArray name;        // its name in the folder above
        QList<QByteArray> names;
        qsizetype next = 0;
        FileResult first;
    };
    std::vector<Level> levels;
    // Each folder is listed whole before the next: one buffer serves the whole removal.
    DirEntries reader;
    {
        Level top;
        top.fd = folderFd;
        struct stat st;
        if (::fstat(folderFd, &st) != 0)
            return fromErrno();
        top.id = idOf(st);
        if (const FileResult listed = listNames(reader, folderFd, top.names); !listed.ok())
            return listed;
        levels.push_back(std::move(top));
    }
    const auto note = [](Level &level, const FileResult &result) {
        if (!result.ok() && result.error != ENOENT && level.first.ok())
            level.first = result;
    };

    for (;;) {
        Level &level = levels.back();
        if (level.next < level.names.size()) {
            const QByteArray name = level.names[level.next++];
            struct stat st;
            if (::fstatat(level.fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                note(level, fromErrno());
                continue;
            }
            if (!S_ISDIR(st.st_mode)) {
                note(level, sysUnlinkAt(level.fd, name.constData(), 0) == 0 ? FileResult{} : fromErrno());
                continue;
            }
            // A mount point: what lies beyond is not ours to delete. A bind mount of a
            // folder of this same file system shows the same device, so its mark is asked too.
            if (quint64(st.st_dev) != device || Mounts::isMountTopAt(level.fd, name)) {
                note(level, {EXDEV});
                continue;
            }
            UniqueFd sub(sysOpenAt(level.fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0));
            if (!sub) {
                note(level, fromErrno());
                continue;
            }
            struct stat opened;
            if (::fstat(sub.get(), &opened) != 0 || idOf(opened) != idOf(st)) {
                note(level, {ESTALE}); // swapped between the lstat and the open
                continue;
            }
            Level below;
            below.fd = sub.get();
            below.id = idOf(st);
            below.name = name;
            if (const FileResult listed = listNames(reader, sub.get(), below.names); !listed.ok()) {
                note(level, listed);
                continue;
            }
            below.owned = std::move(sub);
            levels.push_back(std::move(below));
            // Only the last folders stay open; the caller's own is never closed.
            const qsizetype far = qsizetype(levels.size()) - 1 - openLevels;
            if (far >= 1 && levels[size_t(far)].owned) {
                levels[size_t(far)].owned.reset();
                levels[size_t(far)].fd = -1;
            }
            continue;
        }
        if (levels.size() == 1)
            return level.first;

        // This folder is done: back to the one above, then remove it from there.
        Level done = std::move(levels.back());
        levels.pop_back();
        Level &above = levels.back();
        if (above.fd < 0) {
            UniqueFd again(sysOpenAt(done.fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
            struct stat st;
            if (!again || ::fstat(again.get(), &st) != 0 || idOf(st) != above.id)
                return {ESTALE}; // the folder above was moved away meanwhile
            above.fd = again.get();
            above.owned = std::move(again);
        }
        if (!done.first.ok()) {
            note(above, done.first);
            continue;
        }
        done.owned.reset();
        note(above, sysUnlinkAt(above.fd, done.name.constData(), AT_REMOVEDIR) == 0 ? FileResult{} : fromErrno());
    }
}

FileResult FileOps::renameAt(int fromDirFd, const QByteArray &fromName, int toDirFd, const QByteArray &toName,
                             Claim claim) const
{
    if (!isPlainComponent(fromName) || !isPlainComponent(toName))
        return {EINVAL};
    if (sysRenameAt(fromDirFd, fromName.constData(), toDirFd, toName.constData()) == 0)
        return {};
    if (errno != EINVAL)
        return fromErrno();
    // No RENAME_NOREPLACE here (a folder moved into itself says EINVAL too, and says it
    // again below). On a file system that folds case the look finds "Foo" for "foo",
    // which a plain rename would replace.
    struct stat st;
    if (::fstatat(toDirFd, toName.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return {EEXIST};
    if (errno != ENOENT)
        return fromErrno();
    // On a disk without ownership whoever could put something at the name in that moment
    // may as well delete whatever stands there: replacing it takes nothing from anyone.
    const QList<MountEntry> mounts = claim == Claim::Reserved ? QList<MountEntry>() : Mounts::current();
    if (claim != Claim::Reserved && !Mounts::onlyUserWrites(toDirFd, mounts, ::geteuid())
        && !Mounts::withoutOwnership(toDirFd, mounts, ::geteuid()))
        return {NoReplaceRefused};
    return sysRenameReplacing(fromDirFd, fromName.constData(), toDirFd, toName.constData()) == 0 ? FileResult{}
                                                                                                     : fromErrno();
}

FileResult FileOps::writeAll(int fd, const char *data, qsizetype size) const
{
    while (size > 0) {
        const ssize_t n = sysWrite(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return {n < 0 && errno ? errno : EIO};
        data += n;
        size -= n;
    }
    return {};
}

int FileOps::sysOpenAt(int dirFd, const char *name, int flags, mode_t mode) const
{
    return ::openat(dirFd, name, flags, mode);
}

int FileOps::sysStatAt(int dirFd, const char *name, struct stat *st, int flags) const
{
    return ::fstatat(dirFd, name, st, flags);
}

int FileOps::sysUnlinkAt(int dirFd, const char *name, int flags) const
{
    return ::unlinkat(dirFd, name, flags);
}

int FileOps::sysRenameAt(int fromDirFd, const char *from, int toDirFd, const char *to) const
{
    return ::renameat2(fromDirFd, from, toDirFd, to, RENAME_NOREPLACE);
}

int FileOps::sysRenameReplacing(int fromDirFd, const char *from, int toDirFd, const char *to) const
{
    return ::renameat(fromDirFd, from, toDirFd, to);
}

ssize_t FileOps::sysWrite(int fd, const void *data, size_t size) const
{
    return ::write(fd, data, size);
}
