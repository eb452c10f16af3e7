/*
 * Lists a folder's names sorted as raw bytes, and tells whether a path is already what realpath
 * makes of it.
 */
#include "foldernames.h"

#include "platform/direntries.h"
#include "platform/uniquefd.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include <fcntl.h>

QList<QByteArray> namesIn(const QByteArray &folder)
{
    const UniqueFd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir)
        return {};
    QList<QByteArray> names = DirEntries::names(dir.get());
    std::sort(names.begin(), names.end());
    return names;
}

bool atItsRealPlace(const QByteArray &path)
{
    char real[PATH_MAX];
    // A path realpath cannot resolve counts as not at its real place.
    return ::realpath(path.constData(), real) && path == real;
}

