#pragma once

#include "core/walkfolder.h"
#include "platform/uniquefd.h"

#include <QByteArray>

#include <array>
#include <vector>

// How one worker of a walk opens the walk's folders, and the few it holds open to do
// so. A folder is opened one name below its parent while the worker holds that; the
// parent itself, when not held, from its anchor below a link-free path, never by a
// path that grows with depth, and each folder reached so checked to be the folder
// the walk listed. Short of descriptors, a folder is opened straight from its anchor,
// so that a walk needs no more than its root and one folder beside it. A worker holds at most four folders here: the one its subfolders
// open from, the two that one was before (coming back up to them needs no lookup),
// and that folder's anchor.
class FolderOpener
{
public:
    // Whether `fd` is an open folder that is `id`: what was listed is what was opened.
    static bool isFolder(int fd, FolderIdentity id);

    // `folder` opened (not held), or none. `rootFd` is the walk's root, open.
    UniqueFd open(const WalkFolderPtr &folder, int rootFd);
    // `folder`, open at `fd` and listed, is held: its subfolders are opened from it.
    void keep(const WalkFolderPtr &folder, UniqueFd fd);
    // Gives up every folder held (short of descriptors, or leaving the walk).
    void dropAll();

    // `fd`, noting when it failed for lack of descriptors or memory.
    UniqueFd noted(int fd);
    UniqueFd noted(UniqueFd fd) { return noted(fd.release()); }
    // Whether an open failed for lack of descriptors or memory since the last clear.
    bool starved() const { return m_starved; }
    void clearStarved() { m_starved = false; }

private:
    // A folder held open, with what keeps its record alive.
    struct Held
    {
        const WalkFolder *folder = nullptr;
        WalkFolderPtr keep;
        UniqueFd fd;
    };

    int anchorFd(const WalkFolderPtr &folder, int rootFd);
    int nearFd(const WalkFolderPtr &parent, int rootFd);
    void moveNear(Held held);
    bool backTo(const WalkFolder *folder);
    const char *relativeFor(const WalkFolder &folder);

    Held m_near;   // the folder listed last (or opened again): its subfolders open from it
    Held m_anchor; // the anchor `m_near` was opened from last
    // The folders `m_near` was before, newest last.
    std::array<Held, 2> m_before;
    int m_beforeCount = 0;
    bool m_starved = false;
    QByteArray m_relative; // a path below an anchor, put together to open it
    std::vector<const WalkFolder *> m_scratch;
};
