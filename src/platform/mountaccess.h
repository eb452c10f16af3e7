#pragma once

#include "platform/mounts.h"

#include <QList>

#include <sys/types.h>

namespace Mounts {

// Whether, on a file system that keeps no modes, nobody but `uid` and root may change
// anything: `mount` is how it is mounted, `topOwner` and `topMode` what the top folder
// of the mount shows. Where the kernel checks access by the modes shown (its own
// drivers, and FUSE with default_permissions), every folder shows the top's owner and
// modes: they must be the user's, without write access for the group or others, and so
// must the uid= and dmask= (else umask=) options where the mount states them. FUSE
// without default_permissions leaves access to its daemon (ntfs-3g, unasked, allows
// everything), so there only a mount that nobody but its own user may enter (no
// allow_other), `uid`'s, is the user's alone. A FUSE mount whose daemon another user
// runs is that user's, whatever it shows and whatever type it gives itself.
bool onlyUserWrites(const MountEntry &mount, uid_t topOwner, mode_t topMode, uid_t uid);

// Whether nobody but `uid` and root may add, rename or remove entries of the open
// folder `folderFd`: by its own owner and modes where its file system keeps them and the
// kernel checks them, else as the above judges its mount, by its line in `mounts` and
// the top of the mount it lies on. False when either cannot be found.
bool onlyUserWrites(int folderFd, const QList<MountEntry> &mounts, uid_t uid);

// Whether a file system that keeps no modes is mounted without ownership: every user
// may change every entry of it, so that nothing there is anyone's to keep from anyone
// else (and an entry shown as another's is as much the user's as anything there is
// anybody's). ntfs-3g as fstab mounts it by default, its daemon root's (or `uid`'s),
// open to every user (allow_other) and checking nothing (no default_permissions); or a
// mount whose modes, checked by the kernel, let others write at its top (umask=000).
// `topMode` is what the top folder of the mount shows. A daemon another user runs
// answers as it likes: never without ownership.
bool withoutOwnership(const MountEntry &mount, mode_t topMode, uid_t uid);

// The same for the mount the open folder `folderFd` lies on, by its line in `mounts` and
// its top; false on a file system that keeps modes, and when either cannot be found.
bool withoutOwnership(int folderFd, const QList<MountEntry> &mounts, uid_t uid);

} // namespace Mounts
