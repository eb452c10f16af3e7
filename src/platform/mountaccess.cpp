#include "mountaccess.h"

#include "platform/uniquefd.h"

#include <optional>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>

namespace {

bool isFuse(const QByteArray &type)
{
    return type == "fuse" || type == "fuseblk" || type.startsWith("fuse.");
}

// The value of `key=` among the options, the last one standing; none when absent.
std::optional<QByteArray> optionValue(const QList<QByteArray> &options, QByteArrayView key)
{
    std::optional<QByteArray> value;
    for (const QByteArray &option : options) {
        if (option.size() > key.size() && option.startsWith(key) && option.at(key.size()) == '=')
            value = option.mid(key.size() + 1);
    }
    return value;
}

std::optional<qulonglong> numberOf(const std::optional<QByteArray> &text, int base)
{
    bool ok = false;
    const qulonglong value = text ? text->toULongLong(&ok, base) : 0;
    return ok ? std::optional(value) : std::nullopt;
}

// Which mount an open item lies on, as far as the kernel tells: its mount's number, else
// (before 5.8) its device.
std::optional<std::pair<quint64, bool>> mountKey(int fd)
{
    struct statx sx;
    if (::statx(fd, "", AT_EMPTY_PATH | AT_NO_AUTOMOUNT, STATX_INO | STATX_MNT_ID, &sx) != 0)
        return std::nullopt;
    if (sx.stx_mask & STATX_MNT_ID)
        return std::pair{quint64(sx.stx_mnt_id), true};
    return std::pair{(quint64(sx.stx_dev_major) << 32) | sx.stx_dev_minor, false};
}

// The top folder of the mount the open folder `fd` lies on, found by going up from it
// (never by its path, which another mount may cover): the last folder on the same mount.
std::optional<struct stat> mountTopOf(int fd)
{
    UniqueFd at(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    const auto mount = at ? mountKey(at.get()) : std::nullopt;
    struct stat st;
    if (!mount || ::fstat(at.get(), &st) != 0)
        return std::nullopt;
    for (int depth = 0; depth < 4096; ++depth) {
        UniqueFd up(::openat(at.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat above;
        if (!up || ::fstat(up.get(), &above) != 0)
            return std::nullopt;
        if ((above.st_dev == st.st_dev && above.st_ino == st.st_ino) || mountKey(up.get()) != mount)
            return st;
        at = std::move(up);
        st = above;
    }
    return std::nullopt;
}

// The line of the mount that shows the device; every mount of one file system shows its
// device number and the same options.
std::optional<MountEntry> mountOfDevice(const QList<MountEntry> &mounts, dev_t device)
{
    std::optional<MountEntry> mount;
    for (const MountEntry &each : mounts) {
        if (each.device == quint64(device))
            mount = each;
    }
    return mount;
}

} // namespace

namespace Mounts {

bool onlyUserWrites(const MountEntry &mount, uid_t topOwner, mode_t topMode, uid_t uid)
{
    const QList<QByteArray> options = mount.options.split(',');
    if (isFuse(mount.type)) {
        // Whoever runs the daemon (user_id=) answers every request as they like and may
        // change what lies behind the mount at any time, whatever owner and modes it shows.
        const auto daemon = numberOf(optionValue(options, "user_id"), 10);
        if (!daemon || (*daemon != qulonglong(uid) && *daemon != 0))
            return false;
        // Without allow_other the kernel lets nobody but the mounting user in, not even root.
        if (!options.contains("allow_other"))
            return *daemon == qulonglong(uid);
        if (!options.contains("default_permissions"))
            return false;
    }
    constexpr mode_t othersWrite = S_IWGRP | S_IWOTH;
    if (topOwner != uid || (topMode & othersWrite) != 0)
        return false;
    if (const auto owner = optionValue(options, "uid"); owner && numberOf(owner, 10) != qulonglong(uid))
        return false;
    auto folderMask = optionValue(options, "dmask");
    if (!folderMask)
        folderMask = optionValue(options, "umask");
    if (folderMask) {
        const auto mask = numberOf(folderMask, 8);
        if (!mask || (*mask & othersWrite) != othersWrite)
            return false;
    }
    return true;
}

bool onlyUserWrites(int folderFd, const QList<MountEntry> &mounts, uid_t uid)
{
    struct stat st;
    if (::fstat(folderFd, &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    const std::optional<MountEntry> mount = mountOfDevice(mounts, st.st_dev);
    // A FUSE mount says by its options whether the modes it shows are checked at all.
    struct statfs fs;
    const bool fuse = ::fstatfs(folderFd, &fs) == 0 && (unsigned long)(fs.f_type) == FUSE_SUPER_MAGIC;
    const bool modesKept = keepsModes(folderFd, mounts);
    // An ACL that lets anyone else write shows as the group's write bit (the mask).
    if (modesKept && !fuse)
        return st.st_uid == uid && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    if (!mount)
        return false;
    if (modesKept)
        return onlyUserWrites(*mount, st.st_uid, st.st_mode, uid);
    const auto top = mountTopOf(folderFd);
    return top && onlyUserWrites(*mount, top->st_uid, top->st_mode, uid);
}

bool withoutOwnership(const MountEntry &mount, mode_t topMode, uid_t uid)
{
    if (keepsModes(mount.type))
        return false;
    const QList<QByteArray> options = mount.options.split(',');
    if (isFuse(mount.type)) {
        const auto daemon = numberOf(optionValue(options, "user_id"), 10);
        if (!daemon || (*daemon != qulonglong(uid) && *daemon != 0) || !options.contains("allow_other"))
            return false;
        if (!options.contains("default_permissions"))
            return true;
    }
    return (topMode & S_IWOTH) != 0;
}

bool withoutOwnership(int folderFd, const QList<MountEntry> &mounts, uid_t uid)
{
    struct stat st;
    if (::fstat(folderFd, &st) != 0 || !S_ISDIR(st.st_mode) || keepsModes(folderFd, mounts))
        return false;
    const std::optional<MountEntry> mount = mountOfDevice(mounts, st.st_dev);
    const auto top = mount ? mountTopOf(folderFd) : std::nullopt;
    return top && withoutOwnership(*mount, top->st_mode, uid);
}

} // namespace Mounts
