#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

// One line of /proc/self/mountinfo: a file system (or a folder of one, for a bind
// mount) shown at a mount point. Paths are the bytes the system uses.
struct MountEntry
{
    quint64 device = 0;     // as stat() reports it for what lies on that file system
    QByteArray root;        // the folder of the file system shown there; "/" for all of it
    QByteArray mountPoint;
    QByteArray type;
    quint64 id = 0;         // the mount's own number, as statx() reports it for what lies on it
    QByteArray options;     // the file system's own options ("rw,uid=1000,dmask=0077"), shared by its mounts

    bool operator==(const MountEntry &) const = default;
};

namespace Mounts {

// The lines of a mountinfo text; lines it cannot read are left out.
QList<MountEntry> parse(const QByteArray &mountinfo);
// This process's mounts, now; empty when they cannot be read.
QList<MountEntry> current();

// Whether a file system of this type keeps users' files on this machine: pseudo file
// systems (proc, sysfs, autofs, whose look may start a mount) and network ones (whose
// look may hang on a lost server) are left out.
bool isLocal(const QByteArray &type);

// Where an item lies as far as a rename is concerned, which reaches only what lies on
// the same mount (two mounts of one file system included) and the same file system (a
// btrfs subvolume is one of its own under its parent's mount).
struct Place
{
    quint64 device = 0;
    std::optional<quint64> mount; // none on a kernel that does not say (before 5.8)

    // Unknown mounts compare by the device alone.
    bool sameAs(const Place &other) const
    {
        return device == other.device && (!mount || !other.mount || *mount == *other.mount);
    }
};
// The place of the item at `path`, the link itself unless `follow`; a mount point's is
// that of the mount made there. None when it cannot be looked at.
std::optional<Place> placeOf(const QByteArray &path, bool follow = false);
// The place of what the open `fd` is (an O_PATH descriptor will do).
std::optional<Place> placeOf(int fd);
// The mount with that number, if it is in `mounts`.
std::optional<MountEntry> withId(const QList<MountEntry> &mounts, quint64 id);

// Whether the file system holding the open `fd` keeps an owner and mode bits for each
// file. FAT, exFAT and NTFS do not, through the kernel's drivers or through FUSE
// (ntfs-3g, fusefat, exfat-fuse): every file there shows the owner and modes that the
// mount's options give (the same for every folder), and chmod is refused or ignored.
// Told by the file system's type as the kernel reports it, and for FUSE by the mount's
// type in `mounts` (read when not given); true when it cannot be told.
bool keepsModes(int fd);
bool keepsModes(int fd, const QList<MountEntry> &mounts);
// The same by the type a mountinfo line gives.
bool keepsModes(const QByteArray &type);


// The mount whose mount point holds `path` most closely (the longest that is `path`
// itself or a folder above it). `path` must be absolute and free of links.
std::optional<MountEntry> holding(const QList<MountEntry> &mounts, const QByteArray &path);

// Whether the item at `path` (not followed if a link) is itself the top of a mounted
// file system, a bind mount of a folder included: moving or emptying it would take the
// whole file system with it. Unknown counts as not.
bool isMountTop(const QByteArray &path);
// The same for the entry `name` of an open folder.
bool isMountTopAt(int dirFd, const QByteArray &name);

} // namespace Mounts
