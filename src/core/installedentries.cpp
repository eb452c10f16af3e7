#include "installedentries.h"

#include "core/desktopentry.h"
#include "core/flatpakfilesystems.h"
#include "core/foldernames.h"
#include "core/installedprograms.h"
#include "platform/pathtext.h"
#include "platform/plainfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace {

// Launcher entries and key files are small: what lies beyond this is not read.
constexpr qint64 maxKeyFileBytes = 256 * 1024;

QString idOf(const QByteArray &file)
{
    return pathShown(file.chopped(int(sizeof ".desktop") - 1));
}

QString fileNameOf(const QByteArray &path)
{
    return pathShown(path.mid(path.lastIndexOf('/') + 1));
}

bool startsApp(const DesktopEntry &entry, const QByteArray &app, const QByteArray &appReal)
{
    if (startsProgram(entry, app))
        return true;
    for (const QByteArray &program : {execProgram(entry.exec), entry.tryExec}) {
        if (program.startsWith('/') && !appReal.isEmpty() && realFile(program) == appReal)
            return true;
    }
    return false;
}

// The programs a command line may start: each argument's file name, and in an argument
// of several words (the script of "sh -c") each word's; not an option or an
// environment setting. The program itself may come after "env", "sh -c", "firejail",
// "flatpak run", "wine": every word counts, since a name too many only keeps a folder.
QStringList programsStartedBy(const QByteArray &exec)
{
    QStringList names;
    for (const QByteArray &argument : execArguments(exec)) {
        static const QRegularExpression blanks(QStringLiteral("[\\s;&|()`<>]+"));
        for (const QString &word : pathShown(argument).split(blanks, Qt::SkipEmptyParts)) {
            if (word.startsWith(u'-') || word.contains(u'='))
                continue;
            const QString name = word.mid(word.lastIndexOf(u'/') + 1);
            names.append(name);
            // "obsidian.exe" under Wine, "md.obsidian.Obsidian" after "flatpak run": either side of the last dot too.
            if (const qsizetype dot = name.lastIndexOf(u'.'); dot > 0)
                names << name.left(dot) << name.mid(dot + 1);
        }
    }
    return names;
}

Installation readEntry(const DesktopEntry &entry, const QByteArray &file, const QByteArray &path)
{
    Installation found;
    found.addIdNames(idOf(file));
    found.addNames({entry.name, entry.startupWMClass, iconName(entry.icon), fileNameOf(entry.tryExec)});
    found.addNames(programsStartedBy(entry.exec));
    const QString shown = entry.name.trimmed().isEmpty() ? idOf(file) : entry.name.trimmed();
    found.label = shown + QStringLiteral(" (") + pathShown(path) + u')';
    return found;
}

// `read`: the entry's bytes where they were read already.
std::optional<Installation> unreadEntry(const QByteArray &file, const QByteArray &path,
                                        const std::optional<QByteArray> &read)
{
    // Through a link too: an entry the menu shows from elsewhere is an installation all the same.
    const std::optional<QByteArray> bytes = read ? read : readPlainFile(path, maxKeyFileBytes);
    if (!bytes)
        return std::nullopt;
    Installation found;
    found.kind = Installation::Kind::Unreadable;
    found.addIdNames(idOf(file));
    found.setText(pathShown(*bytes));
    found.label = idOf(file) + QStringLiteral(" (") + pathShown(path) + u')';
    return found;
}

void addEntries(const QByteArray &folder, int depth, const QByteArray &app, const QByteArray &appReal,
                QList<Installation> &found)
{
    for (const QByteArray &file : namesIn(folder)) {
        const QByteArray path = folder + '/' + file;
        if (!file.endsWith(".desktop")) {
            if (depth < maxLauncherDepth && !file.startsWith('.') && isRealFolder(path))
                addEntries(path, depth + 1, app, appReal, found);
            continue;
        }
        const std::optional<QByteArray> bytes = readLauncherFile(path);
        if (const std::optional<DesktopEntry> entry = bytes ? parseDesktopEntry(*bytes) : std::nullopt) {
            if (!startsApp(*entry, app, appReal))
                found.append(readEntry(*entry, file, path));
        } else if (std::optional<Installation> unread = unreadEntry(file, path, bytes)) {
            found.append(*unread);
        }
    }
}

QByteArray keyFile(const QString &path)
{
    return readPlainFile(QFile::encodeName(path), maxKeyFileBytes).value_or(QByteArray());
}

// The Flatpak installation a folder of applications belongs to ("…/flatpak/app").
QString installationOf(const QString &appFolder)
{
    return QFileInfo(appFolder).path();
}

// The host folders a Flatpak may use: what its metadata asks for, as every
// installation's overrides (global, then its own) then give or take away.
QStringList grantsOf(const QString &appFolder, const QString &id, const QStringList &appFolders)
{
    FlatpakFilesystems filesystems;
    filesystems.add(keyFile(appFolder + QStringLiteral("/current/active/metadata")));
    for (const QString &apps : appFolders) {
        for (const QString &file : {QStringLiteral("global"), id})
            filesystems.add(keyFile(installationOf(apps) + QStringLiteral("/overrides/") + file));
    }
    return filesystems.hostFolders();
}

} // namespace

QList<Installation> launcherEntriesIn(const QStringList &folders, const QByteArray &app, const QByteArray &appReal)
{
    QList<Installation> found;
    for (const QString &folder : folders)
        addEntries(pathBytesOf(QDir::cleanPath(folder)), 0, app, appReal, found);
    return found;
}

QStringList flatpakExports(const QStringList &appFolders)
{
    QStringList exports;
    for (const QString &apps : appFolders)
        exports.append(installationOf(apps) + QStringLiteral("/exports/share/applications"));
    return exports;
}

QList<Installation> flatpaksIn(const QStringList &appFolders)
{
    QList<Installation> found;
    const QStringList exports = flatpakExports(appFolders);
    for (qsizetype i = 0; i < appFolders.size(); ++i) {
        const QString &apps = appFolders.at(i);
        for (const QString &id : QDir(apps).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            Installation flatpak{Installation::Kind::Flatpak, {}, id, {}, grantsOf(apps + u'/' + id, id, appFolders), {}, {}};
            flatpak.addIdNames(id);
            const QByteArray exported = pathBytesOf(exports.at(i));
            for (const QByteArray &file : namesIn(exported)) {
                // The application's own entry, and any other it exports ("<id>.<more>.desktop").
                const QString fileId = idOf(file);
                if (!file.endsWith(".desktop") || (fileId != id && !fileId.startsWith(id + u'.')))
                    continue;
                if (const std::optional<DesktopEntry> entry = readDesktopEntry(exported + '/' + file)) {
                    flatpak.addNames({entry->name, entry->startupWMClass, iconName(entry->icon)});
                    if (fileId == id && !entry->name.trimmed().isEmpty())
                        flatpak.label = entry->name.trimmed();
                }
            }
            flatpak.label += QStringLiteral(" (Flatpak)");
            found.append(flatpak);
        }
    }
    return found;
}
