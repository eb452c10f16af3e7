/*
 * Finds which of five privacy-protected user folders exist but cannot be listed. locations()
 * builds the table from the home's folders. blockedLocations() keeps those that stat as folders
 * yet fail the lister, which by default is listable(): it opens the folder and reads its entries
 * to the end.
 */
#include "diskaccess.h"

#include "platform/direntries.h"
#include "platform/pathtext.h"
#include "platform/places.h"
#include "platform/uniquefd.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

QList<DiskAccess::Location> DiskAccess::locations()
{
    using Places::UserFolder;
    return {
        {QStringLiteral("downloads"), QStringLiteral("Downloads"), Places::userFolder(UserFolder::Downloads)},
        {QStringLiteral("desktop"), QStringLiteral("Desktop"), Places::userFolder(UserFolder::Desktop)},
        {QStringLiteral("documents"), QStringLiteral("Documents"), Places::userFolder(UserFolder::Documents)},
        {QStringLiteral("icloud"), QStringLiteral("iCloud Drive"), pathBytesOf(Places::iCloudDrive())},
        {QStringLiteral("trash"), QStringLiteral("Trash"), pathBytesOf(Places::trash())},
    };
}

bool DiskAccess::listable(const QByteArray &path)
{
    const UniqueFd dir(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir)
        return false;
    DirEntries entries;
    // Drains every batch. read() turns false both at the end and on failure, so only error() tells
    // an unreadable folder from one read in full.
    while (entries.read(dir.get())) {
    }
    return entries.error() == 0;
}

QList<DiskAccess::Location> DiskAccess::blockedLocations(const Lister &canList)
{
    QList<Location> blocked;
    for (const Location &location : locations()) {
        struct stat st;
        // stat follows links, so a link to a folder is checked as that folder; an absent path or a
        // file is never reported as blocked.
        if (stat(location.url.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        if (!canList(location.url))
            blocked.append(location);
    }
    return blocked;
}
