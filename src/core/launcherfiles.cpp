#include "launcherfiles.h"

#include "core/desktopentry.h"
#include "core/foldernames.h"
#include "core/installedprograms.h"
#include "core/otherinstalls.h"
#include "platform/pathtext.h"

#include <QDir>
#include <QDirIterator>
#include <QSet>

#include <algorithm>
#include <optional>

#include <sys/stat.h>

namespace {

// A link or a file that cannot be read may still be an entry the desktop shows; a
// folder, a pipe or a file gone since it was listed is none.
bool mayBeAnEntry(const QByteArray &path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && (S_ISLNK(st.st_mode) || S_ISREG(st.st_mode));
}

const QStringList iconSuffixes{QStringLiteral(".png"), QStringLiteral(".svg"), QStringLiteral(".svgz"),
                               QStringLiteral(".xpm")};

struct Entry
{
    QByteArray path;
    DesktopEntry keys;
    bool nested = false; // in a subfolder of the folder read
};

// The entries of a folder, read as the desktop reads them, and what is left of those
// it cannot read: their bytes where a file could be read, and whether any file could
// not be read at all.
struct Entries
{
    QList<Entry> read;
    QList<QByteArray> unreadable;
    bool unknown = false;
};

// readLauncherFile() reads no link, so what is read here is a file of the folder itself.
// Menus nest entries in subfolders ("wine/Programs/…"), read down to the same depth
// as other installations are looked for, never through a link.
void addEntriesIn(const QByteArray &folder, int depth, int maxDepth, Entries &entries)
{
    for (const QByteArray &file : namesIn(folder)) {
        const QByteArray path = folder + '/' + file;
        if (!file.endsWith(".desktop")) {
            if (depth < maxDepth && !file.startsWith('.') && isRealFolder(path))
                addEntriesIn(path, depth + 1, maxDepth, entries);
            continue;
        }
        const std::optional<QByteArray> bytes = readLauncherFile(path);
        if (const std::optional<DesktopEntry> keys = bytes ? parseDesktopEntry(*bytes) : std::nullopt)
            entries.read.append({path, *keys, depth > 0});
        else if (bytes)
            entries.unreadable.append(*bytes);
        else
            entries.unknown = entries.unknown || mayBeAnEntry(path);
    }
}

Entries entriesIn(const QString &folder, int maxDepth = maxLauncherDepth)
{
    Entries entries;
    if (!folder.isEmpty())
        addEntriesIn(QFile::encodeName(folder), 0, maxDepth, entries);
    return entries;
}

// The icons other entries may show: those they name, and, of an entry the desktop may
// show but Tovik cannot read, any icon whose name is in its bytes, or any at all when
// not even its bytes could be read.
struct IconsInUse
{
    QSet<QString> names;
    QList<QByteArray> unreadable;
    bool any = false;

    void addUnread(const Entries &entries)
    {
        unreadable += entries.unreadable;
        any = any || entries.unknown;
    }

    bool uses(const QString &icon) const
    {
        const QString name = iconName(icon);
        const QByteArray bytes = pathBytesOf(name);
        return any || names.contains(name)
            || std::any_of(unreadable.cbegin(), unreadable.cend(), [&](const QByteArray &e) { return e.contains(bytes); });
    }
};

// Where an application puts its own images: loose in an icon folder, or in the theme
// "hicolor" every theme falls back to. Any other theme (one the user installed, with an
// image of most programs' names) is the theme's.
bool inApplicationsIconPlace(const QString &path, const QStringList &folders)
{
    const QString clean = QDir::cleanPath(path);
    return std::any_of(folders.cbegin(), folders.cend(), [&](const QString &folder) {
        const QString base = QDir::cleanPath(folder) + u'/';
        if (!clean.startsWith(base))
            return false;
        const QStringView inside = QStringView(clean).sliced(base.size());
        return !inside.contains(u'/') || inside.startsWith(QLatin1String("hicolor/"));
    });
}

// The images of one icon in the user's icon folders: a path as given, a name in any size.
// Offered only where they really are (no link on the way), so the file removed is the one read.
QList<QByteArray> iconFiles(const QString &icon, const QStringList &folders)
{
    if (icon.startsWith(u'/')) {
        const QByteArray path = pathBytesOf(icon);
        struct stat st;
        if (inApplicationsIconPlace(icon, folders) && ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode)
            && atItsRealPlace(path))
            return {path};
        return {};
    }
    const QString name = iconName(icon);
    QList<QByteArray> files;
    for (const QString &folder : folders) {
        QDirIterator it(folder, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString file = it.fileName();
            // A name that is not UTF-8 has no exact text here; no icon of ours is named so.
            const QByteArray bytes = QFile::encodeName(path);
            if (QFile::decodeName(bytes) != path || path.contains(QChar::ReplacementCharacter)
                || !inApplicationsIconPlace(path, folders))
                continue;
            for (const QString &suffix : iconSuffixes) {
                if (file.size() == name.size() + suffix.size() && file.startsWith(name) && file.endsWith(suffix)
                    && atItsRealPlace(bytes))
                    files.append(bytes);
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

LauncherFiles launcherFiles(const QByteArray &program, const InstallPlaces &places)
{
    LauncherFiles found;
    QStringList icons;
    IconsInUse others;
    const Entries user = entriesIn(places.userLaunchers);
    others.addUnread(user);
    for (const Entry &entry : user.read) {
        // Only the menu's top level is looked through for the application's own entries;
        // one further down still keeps its icon.
        if (entry.nested || !startsProgram(entry.keys, program)) {
            others.names.insert(iconName(entry.keys.icon));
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
        const Entries system = entriesIn(folder);
        others.addUnread(system);
        for (const Entry &entry : system.read)
            others.names.insert(iconName(entry.keys.icon));
    }
    for (const QString &icon : std::as_const(icons)) {
        if (others.uses(icon))
            continue;
        found.names.append(iconName(icon));
        for (const QByteArray &file : iconFiles(icon, places.userIcons)) {
            if (!found.icons.contains(file))
                found.icons.append(file);
        }
    }
    found.names.removeDuplicates();
    return found;
}

QList<QByteArray> launchedPrograms(const QString &folder)
{
    QList<QByteArray> programs;
    for (const Entry &entry : entriesIn(folder, 0).read) {
        for (const QByteArray &program : {execProgram(entry.keys.exec), entry.keys.tryExec}) {
            if (program.startsWith('/') && !programs.contains(program))
                programs.append(program);
        }
    }
    return programs;
}
