#include "otherinstalls.h"

#include "core/desktopentry.h"
#include "platform/places.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QLatin1String entrySuffix(".desktop");

// "org.kde.krita" and "krita" both name the program krita.
bool namesProgram(const QString &id, const QString &name)
{
    return id.compare(name, Qt::CaseInsensitive) == 0
        || (id.size() > name.size() + 1 && id.at(id.size() - name.size() - 1) == u'.'
            && id.endsWith(name, Qt::CaseInsensitive));
}

std::optional<QString> executable(const QString &name, const QStringList &folders)
{
    for (const QString &folder : folders) {
        for (const QString &file : QDir(folder).entryList(QDir::Files | QDir::System, QDir::Name)) {
            const QFileInfo info(folder + u'/' + file);
            if (file.compare(name, Qt::CaseInsensitive) == 0 && info.isFile() && info.isExecutable())
                return file + QStringLiteral(" (") + info.filePath() + u')';
        }
    }
    return std::nullopt;
}

QString entryName(const QString &path, const QString &fallback)
{
    const std::optional<DesktopEntry> entry = readDesktopEntry(path);
    return entry && !entry->name.trimmed().isEmpty() ? entry->name.trimmed() : fallback;
}

std::optional<QString> flatpak(const QString &name, const QStringList &folders)
{
    for (const QString &folder : folders) {
        for (const QString &id : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            if (!namesProgram(id, name))
                continue;
            // Flatpak exports each application's entry beside its app/ folder.
            const QString exported =
                QFileInfo(folder).path() + QStringLiteral("/exports/share/applications/") + id + entrySuffix;
            return entryName(exported, id) + QStringLiteral(" (Flatpak)");
        }
    }
    return std::nullopt;
}

std::optional<QString> launcher(const QString &name, const QStringList &folders)
{
    for (const QString &folder : folders) {
        for (const QString &file : QDir(folder).entryList(QDir::Files, QDir::Name)) {
            if (!file.endsWith(entrySuffix) || !namesProgram(file.chopped(entrySuffix.size()), name))
                continue;
            const QString path = folder + u'/' + file;
            return entryName(path, file.chopped(entrySuffix.size())) + QStringLiteral(" (") + path + u')';
        }
    }
    return std::nullopt;
}

} // namespace

InstallPlaces InstallPlaces::ofSystem()
{
    return {Places::systemProgramFolders(), Places::systemLauncherFolders(), Places::flatpakAppFolders(),
            Places::userLauncherFolder(), Places::userIconFolders()};
}

std::optional<QString> installedElsewhere(const QString &name, const InstallPlaces &places)
{
    if (name.isEmpty())
        return std::nullopt;
    if (auto found = executable(name, places.programs))
        return found;
    if (auto found = flatpak(name, places.flatpaks))
        return found;
    return launcher(name, places.launchers);
}
