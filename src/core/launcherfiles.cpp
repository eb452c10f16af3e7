#include "launcherfiles.h"

#include "core/desktopentry.h"
#include "core/otherinstalls.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

namespace {

const QLatin1String entrySuffix(".desktop");
const QStringList iconSuffixes{QStringLiteral(".png"), QStringLiteral(".svg"), QStringLiteral(".svgz"),
                               QStringLiteral(".xpm")};

struct Entry
{
    QString path;
    DesktopEntry keys;
};

QList<Entry> entriesIn(const QString &folder)
{
    QList<Entry> entries;
    if (folder.isEmpty())
        return entries;
    for (const QString &file : QDir(folder).entryList(QDir::Files | QDir::NoSymLinks, QDir::Name)) {
        if (!file.endsWith(entrySuffix))
            continue;
        const QString path = folder + u'/' + file;
        if (const auto keys = readDesktopEntry(path))
            entries.append({path, *keys});
    }
    return entries;
}

// An icon given by path names the image itself; by name, the image's file name without its type.
QString iconName(const QString &icon)
{
    if (!icon.startsWith(u'/'))
        return icon;
    const QString file = QFileInfo(icon).fileName();
    for (const QString &suffix : iconSuffixes) {
        if (file.endsWith(suffix))
            return file.chopped(suffix.size());
    }
    return file;
}

// Offered only where it really is: no link on the way, so the file removed is the one read.
bool atItsRealPlace(const QString &path)
{
    return QFileInfo(path).canonicalFilePath() == path;
}

bool inside(const QString &path, const QStringList &folders)
{
    const QString clean = QDir::cleanPath(path);
    return std::any_of(folders.cbegin(), folders.cend(),
                       [&](const QString &folder) { return clean.startsWith(QDir::cleanPath(folder) + u'/'); });
}

// The images of one icon in the user's icon folders: a path as given, a name in any theme and size.
QStringList iconFiles(const QString &icon, const QStringList &folders)
{
    if (icon.startsWith(u'/')) {
        const QFileInfo file(icon);
        if (inside(icon, folders) && file.isFile() && atItsRealPlace(icon))
            return {icon};
        return {};
    }
    QStringList files;
    for (const QString &folder : folders) {
        QDirIterator it(folder, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString file = it.fileName();
            for (const QString &suffix : iconSuffixes) {
                if (file.size() == icon.size() + suffix.size() && file.startsWith(icon) && file.endsWith(suffix)
                    && atItsRealPlace(path))
                    files.append(path);
            }
        }
    }
    files.sort();
    return files;
}

} // namespace

LauncherFiles launcherFiles(const QString &program, const InstallPlaces &places)
{
    LauncherFiles found;
    QStringList icons;
    QSet<QString> othersIcons;
    for (const Entry &entry : entriesIn(places.userLaunchers)) {
        if (!startsProgram(entry.keys, program)) {
            othersIcons.insert(iconName(entry.keys.icon));
            continue;
        }
        if (!atItsRealPlace(entry.path))
            continue;
        found.entries.append(entry.path);
        if (!entry.keys.name.trimmed().isEmpty())
            found.names.append(entry.keys.name.trimmed());
        if (!entry.keys.icon.isEmpty())
            icons.append(entry.keys.icon);
    }
    if (found.entries.isEmpty())
        return found;
    // The user's icon folders serve every menu entry, the system's included.
    for (const QString &folder : places.launchers) {
        for (const Entry &entry : entriesIn(folder))
            othersIcons.insert(iconName(entry.keys.icon));
    }
    for (const QString &icon : std::as_const(icons)) {
        if (othersIcons.contains(iconName(icon)))
            continue;
        found.names.append(iconName(icon));
        for (const QString &file : iconFiles(icon, places.userIcons)) {
            if (!found.icons.contains(file))
                found.icons.append(file);
        }
    }
    found.names.removeDuplicates();
    return found;
}
