#include "diskaccess.h"

#include "platform/paths.h"

#include <QDir>
#include <QFile>

#include <dirent.h>
#include <sys/stat.h>

QList<DiskAccess::Location> DiskAccess::locations()
{
    const QString home = homePath();
    return {
        {QStringLiteral("downloads"), QStringLiteral("Downloads"), home + QStringLiteral("/Downloads")},
        {QStringLiteral("desktop"), QStringLiteral("Desktop"), home + QStringLiteral("/Desktop")},
        {QStringLiteral("documents"), QStringLiteral("Documents"), home + QStringLiteral("/Documents")},
        {QStringLiteral("icloud"), QStringLiteral("iCloud Drive"),
         home + QStringLiteral("/Library/Mobile Documents/com~apple~CloudDocs")},
        {QStringLiteral("trash"), QStringLiteral("Trash"), trashDir()},
    };
}

bool DiskAccess::listable(const QString &path)
{
    DIR *dir = opendir(QFile::encodeName(path).constData());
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
        if (stat(QFile::encodeName(location.url).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        if (!canList(location.url))
            blocked.append(location);
    }
    return blocked;
}
