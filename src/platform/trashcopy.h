#pragma once

#include "platform/fileops.h"
#include "platform/treecopy.h"
#include "platform/uniquefd.h"

#include <QByteArray>

// Moving an item into a Trash of its own mount where no rename can (overlayfs: a folder
// of a lower layer, EXDEV), the way a file manager moves across disks: copy, then
// remove the original once the copy is whole.
//
// The copy is made in a private folder of the Trash folder ("<prefix><random>", mode
// 0700, beside files/ and info/, where no Trash client looks), and renamed into files/
// under the name whose .trashinfo the Trash reserved, never replacing, only once it is
// whole. Only then does the original go, and only what was copied of it and is still
// as it was copied (TreeCopy). So at every point of a kill the original is whole, or
// the whole copy is in files/: a kill during the copy leaves the original as it was, a
// .trashinfo without an item (tidied at the next start like every record an
// interrupted run left: TrashBin::removePhantomInfo(), and the run marker's tidy of the
// run's own records) and a partial copy in the private folder, which is never the item
// and goes with that tidy (removeLeftovers(), called from removePhantomInfo()). The private folder is
// locked while a copy is under way there, so a tidy never takes one that is going on.
class TrashCopy
{
public:
    // Copies the item `name` of the open folder `parentFd`, while it is still exactly
    // `item` (before the copy and after it), into a private folder made in `trashFd`.
    TrashCopy(const FileOps &ops, int parentFd, const QByteArray &name, const FileId &item, int trashFd);
    TrashCopy(const TrashCopy &) = delete;
    TrashCopy &operator=(const TrashCopy &) = delete;
    // Removes whatever of the copy is still in the private folder, and the folder.
    ~TrashCopy();

    // Why there is no whole copy; ESTALE when the item changed while it was copied.
    FileResult error() const { return m_error; }
    // Renames the whole copy to `slot` in `filesFd`, never replacing (EEXIST when taken).
    FileResult moveTo(int filesFd, const QByteArray &slot);
    // The copy as it was before moveTo() renamed it (sameAcrossRename() holds for it there).
    FileId id() const { return m_copyId; }
    // Removes the original, as far as it is still what was copied; `untouched` tells
    // whether nothing of it went.
    FileResult removeOriginal(bool *untouched);

    // What the private folders' names start with.
    static QByteArray namePrefix() { return QByteArrayLiteral(".tovik-copy-"); }
    // Removes the private folders of the Trash folder `trashFd` that no copy holds: the
    // user's own, shut to others, each holding a partial copy at most.
    static void removeLeftovers(const FileOps &ops, int trashFd);

private:
    FileResult make();

    const FileOps &m_ops;
    int m_parentFd;
    int m_trashFd;
    QByteArray m_name;
    FileId m_item;
    TreeCopy m_copy;
    QByteArray m_folderName;
    UniqueFd m_folder;
    FileResult m_error;
    FileId m_copyId;
    bool m_moved = false;
};
