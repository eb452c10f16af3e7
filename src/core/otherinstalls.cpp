#include "otherinstalls.h"

#include "core/desktopentry.h"
#include "core/foldernames.h"
#include "core/programname.h"
#include "platform/pathtext.h"
#include "platform/places.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// "org.kde.krita" and "krita" both name the program krita.
bool namesProgram(const QString &id, const QString &name)
{
    return id.compare(name, Qt::CaseInsensitive) == 0
        || (id.size() > name.size() + 1 && id.at(id.size() - name.size() - 1) == u'.'
            && id.endsWith(name, Qt::CaseInsensitive));
}

// Each name, and each without its version and platform parts, once.
void addNames(QStringList &names, const QStringList &given)
{
    for (const QString &name : given) {
        for (const QString &form : {name.trimmed(), appImageName(name.trimmed())}) {
            if (!form.isEmpty() && !names.contains(form, Qt::CaseInsensitive))
                names.append(form);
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

// The filesystems= list of a key file's [Context] group; small files only.
QStringList filesystemsIn(const QString &path)
{
    QFile file(path);
    if (file.size() > 256 * 1024 || !file.open(QIODevice::ReadOnly))
        return {};
    bool inContext = false;
    QStringList found;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('['))
            inContext = line == "[Context]";
        else if (inContext && line.startsWith("filesystems") && line.mid(11).trimmed().startsWith('='))
            found = QString::fromUtf8(line.mid(line.indexOf('=') + 1)).split(u';', Qt::SkipEmptyParts);
    }
    return found;
}

// The host folder one filesystems= value opens, as an absolute path; empty for a value
// that opens nothing in the home (host-os, xdg-run/…, a portal's folder).
QString grantedFolder(QString value)
{
    if (const qsizetype colon = value.lastIndexOf(u':'); colon > 0)
        value.truncate(colon); // :ro, :rw, :create
    while (value.endsWith(u'/') && value.size() > 1)
        value.chop(1);
    if (value == u"host")
        return QStringLiteral("/");
    if (value == u"home" || value == u"~")
        return Places::home();
    if (value.startsWith(u"~/"))
        return Places::home() + value.mid(1);
    if (value.startsWith(u"home/"))
        return Places::home() + value.mid(4);
    if (value.startsWith(u'/'))
        return QDir::cleanPath(value);
    const std::pair<QLatin1String, QString> bases[] = {
        {QLatin1String("xdg-config"), Places::preferences()},
        {QLatin1String("xdg-data"), Places::applicationSupport()},
        {QLatin1String("xdg-cache"), Places::caches()},
        {QLatin1String("xdg-state"), Places::logs()},
    };
    for (const auto &[base, folder] : bases) {
        if (value == base)
            return folder;
        if (value.startsWith(base + u'/'))
            return QDir::cleanPath(folder + value.mid(base.size()));
    }
    return {};
}

// The host folders a Flatpak may use: what its metadata asks for, as every
// installation's overrides (global, then its own) then grant or take away ("!home").
QStringList grantsOf(const QString &appFolder, const QString &id, const QStringList &installations)
{
    QStringList values = filesystemsIn(appFolder + QStringLiteral("/current/active/metadata"));
    for (const QString &installation : installations) {
        for (const QString &file : {QStringLiteral("global"), id}) {
            for (const QString &value : filesystemsIn(installation + QStringLiteral("/overrides/") + file)) {
                if (value.startsWith(u'!'))
                    values.removeAll(value.mid(1));
                else
                    values.append(value);
            }
        }
    }
    QStringList folders;
    for (const QString &value : std::as_const(values)) {
        if (const QString folder = grantedFolder(value); !folder.isEmpty())
            folders.append(folder);
    }
    return folders;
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
    : m_programFolders(places.programs)
{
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

std::optional<QString> OtherInstalls::executable(const QString &name) const
{
    for (const QString &folder : m_programFolders) {
        for (const QString &file : QDir(folder).entryList(QDir::Files | QDir::System, QDir::Name)) {
            const QFileInfo info(folder + u'/' + file);
            if (file.compare(name, Qt::CaseInsensitive) == 0 && info.isFile() && info.isExecutable())
                return file + QStringLiteral(" (") + info.filePath() + u')';
        }
    }
    return std::nullopt;
}

std::optional<QString> OtherInstalls::user(const QString &name, const QByteArray &path) const
{
    if (name.isEmpty())
        return std::nullopt;
    if (auto found = executable(name))
        return found;
    for (const Known &entry : m_entries) {
        if (namesProgram(entry.id, name) || entry.names.contains(name, Qt::CaseInsensitive))
            return entry.label;
    }
    const QString place = QDir::cleanPath(pathShown(path));
    for (const Known &flatpak : m_flatpaks) {
        if (!namesProgram(flatpak.id, name) && !flatpak.names.contains(name, Qt::CaseInsensitive))
            continue;
        for (const QString &granted : flatpak.grants) {
            if (covers(granted, place))
                return flatpak.label;
        }
    }
    return std::nullopt;
}
