#include "mounts.h"

#include <QFile>
#include <QSet>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// mountinfo writes a space, tab, newline and backslash in a path as \ooo.
QByteArray unescaped(const QByteArray &field)
{
    QByteArray bytes;
    bytes.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field.at(i) == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            const int value = digits.toInt(&ok, 8);
            if (ok && digits.size() == 3 && value < 256) {
                bytes.append(char(value));
                i += 3;
                continue;
            }
        }
        bytes.append(field.at(i));
    }
    return bytes;
}

} // namespace

namespace Mounts {

QList<MountEntry> parse(const QByteArray &mountinfo)
{
    QList<MountEntry> mounts;
    for (const QByteArray &line : mountinfo.split('\n')) {
        // id parent major:minor root mount-point options [optional fields...] - type source super-options
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype separator = fields.indexOf("-");
        if (fields.size() < 5 || separator < 6 || separator + 1 >= fields.size())
            continue;
        const QList<QByteArray> numbers = fields.at(2).split(':');
        bool majorOk = false;
        bool minorOk = false;
        const uint major = numbers.value(0).toUInt(&majorOk);
        const uint minor = numbers.value(1).toUInt(&minorOk);
        if (numbers.size() != 2 || !majorOk || !minorOk)
            continue;
        bool idOk = false;
        MountEntry entry;
        entry.id = fields.at(0).toULongLong(&idOk);
        if (!idOk)
            continue;
        entry.device = quint64(::makedev(major, minor));
        entry.root = unescaped(fields.at(3));
        entry.mountPoint = unescaped(fields.at(4));
        entry.type = fields.at(separator + 1);
        entry.options = fields.value(separator + 3);
        if (!entry.mountPoint.startsWith('/') || !entry.root.startsWith('/'))
            continue;
        mounts.append(entry);
    }
    return mounts;
}

QList<MountEntry> current()
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll()); // a proc file reports no size: read to its end
}

bool isLocal(const QByteArray &type)
{
    static const QSet<QByteArray> notLocal = {
        // pseudo
        "proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "securityfs", "debugfs", "tracefs",
        "pstore", "bpf", "mqueue", "hugetlbfs", "configfs", "fusectl", "autofs", "binfmt_misc", "efivarfs",
        "rpc_pipefs", "nsfs", "selinuxfs", "ramfs", "overlay", "squashfs", "nfsd", "fuse.portal",
        "fuse.gvfsd-fuse", "fuse.lxcfs",
        // network
        "nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "ceph", "9p", "coda", "davfs",
        "fuse.sshfs", "fuse.rclone", "fuse.s3fs", "fuse.glusterfs", "glusterfs", "lustre", "gpfs",
        "fuse.davfs2", "fuse.curlftpfs", "fuse.cephfs"};
    return !notLocal.contains(type);
}

std::optional<MountEntry> holding(const QList<MountEntry> &mounts, const QByteArray &path)
{
    std::optional<MountEntry> best;
    for (const MountEntry &mount : mounts) {
        const QByteArray &top = mount.mountPoint;
        const bool above = top == "/" || path == top || path.startsWith(top + '/');
        // A later line of the same mount point covers the earlier one.
        if (above && (!best || top.size() >= best->mountPoint.size()))
            best = mount;
    }
    return best;
}

namespace {
std::optional<Place> placeAt(int dirFd, const char *path, int flags)
{
    struct statx item;
    if (::statx(dirFd, path, flags, STATX_BASIC_STATS | STATX_MNT_ID, &item) != 0)
        return std::nullopt;
    Place place{quint64(::makedev(item.stx_dev_major, item.stx_dev_minor)), std::nullopt};
    if (item.stx_mask & STATX_MNT_ID)
        place.mount = quint64(item.stx_mnt_id);
    return place;
}
} // namespace

std::optional<Place> placeOf(const QByteArray &path, bool follow)
{
    if (path.contains('\0'))
        return std::nullopt;
    return placeAt(AT_FDCWD, path.constData(), AT_NO_AUTOMOUNT | (follow ? 0 : AT_SYMLINK_NOFOLLOW));
}

std::optional<Place> placeOf(int fd)
{
    return placeAt(fd, "", AT_EMPTY_PATH | AT_NO_AUTOMOUNT);
}

std::optional<MountEntry> withId(const QList<MountEntry> &mounts, quint64 id)
{
    for (const MountEntry &mount : mounts) {
        if (mount.id == id)
            return mount;
    }
    return std::nullopt;
}

bool keepsModes(const QByteArray &type)
{
    // FUSE names a file system by its subtype where its daemon gives one; ntfs-3g gives
    // none ("fuse" for an image file, "fuseblk" for a disk), nor does exfat-fuse.
    static const QSet<QByteArray> modeless = {"vfat", "msdos", "exfat", "ntfs", "ntfs3", "fuseblk", "fuse",
                                              "fuse.ntfs-3g", "fuse.lowntfs-3g", "fuse.fusefat", "fuse.exfat"};
    return !modeless.contains(type);
}

namespace {
// The file system's type as fstatfs() tells it; none when it cannot.
std::optional<unsigned long> magicOf(int fd)
{
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0)
        return std::nullopt;
    return (unsigned long)(fs.f_type);
}
} // namespace

bool keepsModes(int fd, const QList<MountEntry> &mounts)
{
    constexpr unsigned long ntfsMagic = 0x5346544e;  // the kernel's older NTFS driver
    constexpr unsigned long ntfs3Magic = 0x7366746e; // and its newer one
    switch (magicOf(fd).value_or(0)) {
    case MSDOS_SUPER_MAGIC: // vfat and msdos alike
    case EXFAT_SUPER_MAGIC:
    case ntfsMagic:
    case ntfs3Magic:
        return false;
    case FUSE_SUPER_MAGIC:
        break;
    default:
        return true;
    }
    // Every mount of one file system shows its device number and its type.
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return true;
    for (const MountEntry &mount : mounts) {
        if (mount.device == quint64(st.st_dev))
            return keepsModes(mount.type);
    }
    return true;
}

bool keepsModes(int fd)
{
    // Only a FUSE mount needs the mount table read.
    return keepsModes(fd, magicOf(fd) == FUSE_SUPER_MAGIC ? current() : QList<MountEntry>());
}

bool isMountTopAt(int dirFd, const QByteArray &name)
{
    struct statx item;
    if (::statx(dirFd, name.constData(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_BASIC_STATS, &item) != 0)
        return false;
    if (item.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT)
        return item.stx_attributes & STATX_ATTR_MOUNT_ROOT;
    // Kernels before 5.8 do not say: another device than the folder holding it (a bind
    // mount of a folder of the same file system goes unseen there).
    struct stat above;
    if (!S_ISDIR(item.stx_mode) || ::fstat(dirFd, &above) != 0)
        return false;
    return quint64(::makedev(item.stx_dev_major, item.stx_dev_minor)) != quint64(above.st_dev);
}

bool isMountTop(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0 || slash == path.size() - 1)
        return path == "/";
    const QByteArray parent = slash == 0 ? QByteArray("/") : path.left(slash);
    const int folder = ::open(parent.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    const bool top = isMountTopAt(folder, path.mid(slash + 1));
    ::close(folder);
    return top;
}

} // namespace Mounts
