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
        {QStringLiteral("downloads"), QStringLiteral("Downloads"), pathShown(Places::userFolder(UserFolder::Downloads))},
        {QStringLiteral("desktop"), QStringLiteral("Desktop"), pathShown(Places::userFolder(UserFolder::Desktop))},
        {QStringLiteral("documents"), QStringLiteral("Documents"), pathShown(Places::userFolder(UserFolder::Documents))},
        {QStringLiteral("icloud"), QStringLiteral("iCloud Drive"), Places::iCloudDrive()},
        {QStringLiteral("trash"), QStringLiteral("Trash"), Places::trash()},
    };
}

bool DiskAccess::listable(const QString &path)
{
    const UniqueFd dir(::open(pathBytesOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir)
        return false;
    DirEntries entries;
    while (entries.read(dir.get())) {
    }
    return entries.error() == 0;
}

QList<DiskAccess::Location> DiskAccess::blockedLocations(const Lister &canList)
{
    QList<Location> blocked;
    for (const Location &location : locations()) {
        struct stat st;
        if (stat(pathBytesOf(location.url).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        if (!canList(location.url))
            blocked.append(location);
    }
    return blocked;
}
