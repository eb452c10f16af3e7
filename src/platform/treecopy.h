#pragma once

#include "platform/fileops.h"

#include <QByteArray>
#include <QHash>
#include <QPair>

#include <sys/stat.h>

// A copy of an item for a move that no rename can make inside one mount (a folder of
// an overlayfs lower layer), and then the removal of exactly what was copied.
//
// Every entry is reached through a descriptor of the folder holding it, opened without
// following a link, and must be, once open, the entry that was looked at: a name that
// another process swaps meanwhile ends the copy instead of copying what took it. A link
// is copied as a link, never followed; a device, pipe or socket ends the copy (EXDEV,
// as the rename said), as does a folder another file system is mounted on. Data, mode
// and times are kept, the owner where the system lets us; each file is synced, so that
// the copy is on the disk before anything of the original goes. An entry that changed
// while it was copied (its change time moved) ends the copy with ESTALE.
//
// The removal afterwards takes only what was copied and is still as it was then (same
// device, inode and change time): anything written, added or swapped in since stays,
// and the removal says ESTALE. So the copy holds everything that went. (A file with
// several names in the item is copied once per name.)
//
// Two descriptors stay open per level of the tree: a tree deeper than the descriptors
// allow fails to copy (EMFILE), the original untouched.
class TreeCopy
{
public:
    explicit TreeCopy(const FileOps &ops) : m_ops(ops) {}

    // Copies the entry `name` of the open folder `fromFd`, while it is the item `pinnedFd`
    // (O_PATH, not followed) holds, to `toName` in the folder `toFd`, never replacing.
    // On failure, what was made of the copy is left for the caller to remove.
    FileResult copy(int fromFd, const QByteArray &name, int pinnedFd, int toFd, const QByteArray &toName);

    // Removes the entry `name` of `fromFd`, which copy() copied, as far as it is still
    // what was copied. `untouched` tells whether nothing of it went (the top itself no
    // longer the item copied, or nothing could be removed).
    FileResult removeCopied(int fromFd, const QByteArray &name, bool *untouched);

private:
    using Key = QPair<quint64, quint64>;
    static Key keyOf(const struct stat &st) { return {quint64(st.st_dev), quint64(st.st_ino)}; }

    FileResult copyEntry(int fromFd, const QByteArray &name, const struct stat &st, int toFd,
                         const QByteArray &toName, int depth);
    FileResult copyFile(int fromFd, const QByteArray &name, const struct stat &st, int toFd, const QByteArray &toName);
    FileResult copyFolder(int fromFd, const QByteArray &name, const struct stat &st, int toFd,
                          const QByteArray &toName, int depth);
    FileResult copyLink(int fromFd, const QByteArray &name, const struct stat &st, int toFd, const QByteArray &toName);
    void remember(const struct stat &st) { m_copied.insert(keyOf(st), changeOf(st)); }
    bool asCopied(const struct stat &st) const;
    FileResult removeEntry(int fromFd, const QByteArray &name, int *removed);
    static qint64 changeOf(const struct stat &st);

    const FileOps &m_ops;
    QHash<Key, qint64> m_copied; // what was copied: its change time then
};
