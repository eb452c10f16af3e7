#include "otherinstalls.h"

#include "core/desktopentry.h"
#include "core/flatpakfilesystems.h"
#include "core/foldernames.h"
#include "core/programname.h"
#include "platform/pathtext.h"
#include "platform/plainfile.h"
#include "platform/places.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// "org.kde.krita" and "krita" both name the program krita: the id, or what follows one
// of its dots.
bool namesProgram(const QString &id, const QString &folded)
{
    if (foldedName(id) == folded)
        return true;
    for (qsizetype dot = id.indexOf(u'.'); dot >= 0; dot = id.indexOf(u'.', dot + 1)) {
        if (dot + 1 < id.size() && foldedName(id.sliced(dot + 1)) == folded)
            return true;
    }
    return false;
}

// Each name, and each without its version and platform parts, once, folded.
void addNames(QStringList &names, const QStringList &given)
{
    for (const QString &name : given) {
        for (const QString &form : {name.trimmed(), appImageName(name.trimmed())}) {
            if (!form.isEmpty() && !names.contains(foldedName(form)))
                names.append(foldedName(form));
        }
    }
}

QStringList entryNames(const DesktopEntry &entry, bool withProgram)
{
    QStringList names{entry.name, entry.startupWMClass};
    if (withProgram) {
        const QByteArray program = execProgram(entry.exec);
        names.append(pathShown(program.mid(program.lastIndexOf('/') + 1)));
    }
    QStringList out;
    addNames(out, names);
    return out;
}

QString idOf(const QByteArray &file)
{
    return pathShown(file.chopped(int(sizeof ".desktop") - 1));
}

// The Flatpak installation a folder of applications belongs to ("…/flatpak/app").
QString installationOf(const QString &appFolder)
{
    return QFileInfo(appFolder).path();
}

// Key files are small: only the first 256 KiB of one is read, so that a huge file
// cannot hold up the scan.
QByteArray keyFile(const QString &path)
{
    return readPlainFile(QFile::encodeName(path), 256 * 1024).value_or(QByteArray());
}

// The host folders a Flatpak may use: what its metadata asks for, as every
// installation's overrides (global, then its own) then give or take away.
QStringList grantsOf(const QString &appFolder, const QString &id, const QStringList &installations)
{
    FlatpakFilesystems filesystems;
    filesystems.add(keyFile(appFolder + QStringLiteral("/current/active/metadata")));
    for (const QString &installation : installations) {
        for (const QString &file : {QStringLiteral("global"), id})
            filesystems.add(keyFile(installation + QStringLiteral("/overrides/") + file));
    }
    return filesystems.hostFolders();
}

bool covers(const QString &granted, const QString &path)
{
    return granted == u"/" || path == granted || path.startsWith(granted + u'/') || granted.startsWith(path + u'/');
}

} // namespace

InstallPlaces InstallPlaces::ofSystem()
{
    return {Places::systemProgramFolders(), Places::systemLauncherFolders(), Places::flatpakAppFolders(),
            Places::userLauncherFolder(), Places::userIconFolders()};
}

OtherInstalls::OtherInstalls(const InstallPlaces &places)
{
    for (const QString &folder : places.programs) {
        for (const QString &file : QDir(folder).entryList(QDir::Files | QDir::System, QDir::Name))
            m_programs.append({foldedName(file), file, folder + u'/' + file});
    }
    QStringList installations;
    QStringList exports;
    for (const QString &apps : places.flatpaks) {
        installations.append(installationOf(apps));
        exports.append(installationOf(apps) + QStringLiteral("/exports/share/applications"));
    }
    for (const QString &folder : places.launchers) {
        if (exports.contains(QDir::cleanPath(folder)))
            continue; // a Flatpak's entry: its names count with its permissions, below
        const QByteArray base = QFile::encodeName(folder);
        for (const QByteArray &file : namesIn(base)) {
            if (!file.endsWith(".desktop"))
                continue;
            const std::optional<DesktopEntry> entry = readDesktopEntry(base + '/' + file);
            if (!entry)
                continue;
            const QString path = pathShown(base + '/' + file);
            const QString shown = entry->name.trimmed().isEmpty() ? idOf(file) : entry->name.trimmed();
            m_entries.append({idOf(file), entryNames(*entry, true), shown + QStringLiteral(" (") + path + u')', {}});
        }
    }
    for (qsizetype i = 0; i < places.flatpaks.size(); ++i) {
        const QString &apps = places.flatpaks.at(i);
        for (const QString &id : QDir(apps).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            Known flatpak{id, {}, id, grantsOf(apps + u'/' + id, id, installations)};
            const QByteArray exported = QFile::encodeName(exports.at(i));
            for (const QByteArray &file : namesIn(exported)) {
                // The application's own entry, and any other it exports ("<id>.<more>.desktop").
                const QString fileId = idOf(file);
                if (!file.endsWith(".desktop") || (fileId != id && !fileId.startsWith(id + u'.')))
                    continue;
                if (const std::optional<DesktopEntry> entry = readDesktopEntry(exported + '/' + file)) {
                    addNames(flatpak.names, entryNames(*entry, false));
                    if (fileId == id && !entry->name.trimmed().isEmpty())
                        flatpak.label = entry->name.trimmed();
                }
            }
            flatpak.label += QStringLiteral(" (Flatpak)");
            m_flatpaks.append(flatpak);
        }
    }
}

std::optional<QString> OtherInstalls::executable(const QString &folded) const
{
    for (const Program &program : m_programs) {
        // Every name a leftover goes by is looked up among all the system's programs:
        // the name is compared before the file is looked at.
        if (program.folded != folded)
            continue;
        const QFileInfo info(program.path);
        if (info.isFile() && info.isExecutable())
            return program.file + QStringLiteral(" (") + program.path + u')';
    }
    return std::nullopt;
}

std::optional<QString> OtherInstalls::user(const QString &name, const QByteArray &path) const
{
    if (name.isEmpty())
        return std::nullopt;
    const QString folded = foldedName(name);
    if (auto found = executable(folded))
        return found;
    for (const Known &entry : m_entries) {
        if (namesProgram(entry.id, folded) || entry.names.contains(folded))
            return entry.label;
    }
    const QString place = QDir::cleanPath(pathShown(path));
    for (const Known &flatpak : m_flatpaks) {
        if (!namesProgram(flatpak.id, folded) && !flatpak.names.contains(folded))
            continue;
        for (const QString &granted : flatpak.grants) {
            if (covers(granted, place))
                return flatpak.label;
        }
    }
    return std::nullopt;
}
