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
