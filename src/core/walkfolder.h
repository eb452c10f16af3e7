#pragma once

#include "core/seenfolders.h"

#include <QByteArray>

#include <memory>
#include <vector>

// A folder met by a walk, known by the identity its parent's listing saw. It is
// opened from its parent, one name below it, while a worker still holds the parent
// open; else from its anchor: an ancestor whose path below its own anchor grew past
// a bound (the root is the first anchor). A folder keeps only its own name: its path
// is put together from its ancestors' names when it is needed, so that a deep chain
// does not keep a copy of every ancestor's path.
struct WalkFolder
{
    std::shared_ptr<const WalkFolder> parent; // none: the root
    const WalkFolder *anchor = nullptr;       // an ancestor, kept alive through `parent`
    QByteArray name;                          // the root's whole path
    qsizetype pathLength = 0;                 // the size of its whole path
    qsizetype relLength = 0;                  // the size of its path below `anchor`
    FolderIdentity id;
    int depth = 0;
    quint32 tags = 0;

    bool isRoot() const { return !parent; }
    // Whether the path of a child is this path, a slash and the child's name.
    bool needsSlash() const { return !(isRoot() && name.endsWith('/')); }

    // Appends the names from below `top` (an ancestor, or none for the whole path
    // from the root) down to this folder, each after a slash but the first.
    void appendNamesBelow(QByteArray &out, const WalkFolder *top, std::vector<const WalkFolder *> &scratch) const
    {
        scratch.clear();
        for (const WalkFolder *f = this; f != top && f; f = f->parent.get())
            scratch.push_back(f);
        for (auto it = scratch.rbegin(); it != scratch.rend(); ++it) {
            const WalkFolder *f = *it;
            if (it != scratch.rbegin() && f->parent->needsSlash())
                out.append('/');
            out.append(f->name);
        }
    }
};
using WalkFolderPtr = std::shared_ptr<const WalkFolder>;
