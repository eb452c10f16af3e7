/*
 * Finds installer files lying directly in the user's download folders, largest first. sources()
 * gives each folder with its label, and extensions() gives the accepted suffixes. scan() opens
 * each distinct folder once and keeps entries whose lower-cased suffix is accepted and that are
 * regular files above zero bytes. For each kept file it records the size, the age in days and the
 * path with the home abbreviated, plus a scan id.
 */
#include "installerscan.h"

#include "core/pathsafety.h"
#include "core/sizes.h"
#include "platform/direntries.h"
#include "platform/paths.h"
#include "platform/pathtext.h"
#include "platform/places.h"
#include "platform/fileops.h"
#include "platform/uniquefd.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>

QList<InstallerScanner::Source> InstallerScanner::sources()
{
    return {
        {Places::userFolder(Places::UserFolder::Downloads), QStringLiteral("Downloads")},
        {Places::userFolder(Places::UserFolder::Desktop), QStringLiteral("Desktop")},
        {pathBytesOf(Places::homebrewDownloads()), QStringLiteral("Homebrew cache")},
        {pathBytesOf(Places::iCloudDownloads()), QStringLiteral("iCloud Drive")},
    };
}

const QSet<QString> &InstallerScanner::extensions()
{
    static const QSet<QString> extensions{
        QStringLiteral("dmg"), QStringLiteral("pkg"), QStringLiteral("xip"), QStringLiteral("iso"),
#ifndef Q_OS_MACOS
        // This platform's own package files.
        QStringLiteral("deb"), QStringLiteral("rpm"), QStringLiteral("snap"), QStringLiteral("flatpak"),
        QStringLiteral("flatpakref"),
#endif
    };
    return extensions;
}

QList<InstallerItem> InstallerScanner::scan(const Clock &clock)
{
    // Read once, so every item's age is measured from the same moment.
    const QDateTime now = clock();
    QList<InstallerItem> items;
    QSet<QByteArray> searched;
    for (const Source &source : sources()) {
        // The user folders may be set to one folder; its files are listed once.
        if (searched.contains(source.path))
            continue;
        searched.insert(source.path);
        const QByteArray &folder = source.path;
        // Entries are checked through this descriptor with fstatat. A folder that cannot be opened
        // is skipped.
        const UniqueFd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!dir)
            continue;
        for (const QByteArray &nameBytes : DirEntries::names(dir.get())) {
            if (nameBytes.startsWith('.'))
                continue;
            // The name's bytes are kept; its text only shows it.
            const QString name = pathShown(nameBytes);
            // suffix() is the text after the last dot: "Setup.DMG" gives "dmg", which matches, and
            // "a.tar.gz" gives "gz", which does not.
            if (!extensions().contains(QFileInfo(name).suffix().toLower()))
                continue;
            // A package that is a folder, or a link, is not an installer file.
            struct stat st;
            if (fstatat(dir.get(), nameBytes.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
                continue;
            const qint64 bytes = statBytes(st);
            // Empty files are dropped here, which keeps every item's size above 0.
            if (bytes <= 0)
                continue;
            const QByteArray path = folder + '/' + nameBytes;
            // When no scan id can be read, the item is still kept, with a default ScanId.
            items.append(InstallerItem{QUuid::createUuid(), name, source.label, bytes, ageInDays(now, modifiedAt(st)),
                                       ScannedPath(abbreviatingHome(path), FileOps().scanId(path).value_or(ScanId()))});
        }
    }
    // The sort is stable, so files of equal size stay in folder order, then in listing order.
    std::stable_sort(items.begin(), items.end(), [](const InstallerItem &a, const InstallerItem &b) { return a.b > b.b; });
    return items;
}
