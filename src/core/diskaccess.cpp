#include "diskaccess.h"

#include "platform/pathtext.h"
#include "platform/places.h"

#include <QDir>
#include <QFile>

#include <dirent.h>
#include <sys/stat.h>

QList<DiskAccess::Location> DiskAccess::locations()
{
    using Places::UserFolder;
    return {
        {QStringLiteral("downloads"), QStringLiteral("Downloads"), Places::userFolder(UserFolder::Downloads)},
        {QStringLiteral("desktop"), QStringLiteral("Desktop"), Places::userFolder(UserFolder::Desktop)},
        {QStringLiteral("documents"), QStringLiteral("Documents"), Places::userFolder(UserFolder::Documents)},
        {QStringLiteral("icloud"), QStringLiteral("iCloud Drive"), Places::iCloudDrive()},
        {QStringLiteral("trash"), QStringLiteral("Trash"), Places::trash()},
    };
}

bool DiskAccess::listable(const QString &path)
{
    DIR *dir = opendir(pathBytesOf(path).constData());
    if (!dir)
        return false;
    errno = 0;
    while (readdir(dir)) {
    }
    const bool ok = errno == 0;
    closedir(dir);
    return ok;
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
