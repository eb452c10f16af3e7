/*
 * Reads, once for one scan, every installation other than the application being removed, and tells
 * which of them may use a leftover. The constructor fills one list in a fixed order: the other
 * listed applications, program folders, launcher folders, AppImages and then Flatpaks. user()
 * walks that order and returns the first label that fits.
 */
#include "otherinstalls.h"

#include "core/installedentries.h"
#include "core/installedprograms.h"
#include "core/installerscan.h"
#include "core/uninstallapp.h"
#include "platform/pathtext.h"
#include "platform/places.h"

#include <QDir>

#include <algorithm>

namespace {

bool covers(const QString &granted, const QString &path)
{
    // "/" covers everything. Otherwise the place must be the granted folder, lie inside it, or
    // contain it: a grant of "/home/u/Music" covers "/home/u". The added '/' keeps
    // "/home/u/Musicx" out of "/home/u/Music".
    return granted == u"/" || path == granted || path.startsWith(granted + u'/') || granted.startsWith(path + u'/');
}

Installation listed(const UninstallApp &other)
{
    Installation found{Installation::Kind::Listed, {}, other.name, {}, {}, {}, {}};
    const QByteArray &path = other.found.bytes();
    // It goes by its listed name and by the last component of its path.
    found.addNames({other.name, pathShown(path.mid(path.lastIndexOf('/') + 1))});
    return found;
}

} // namespace

InstallPlaces InstallPlaces::ofSystem()
{
    QStringList programs = Places::programFolders();
    QStringList appImages = Places::appImageFolders();
    // What the Installers screen looks through is where downloads are kept.
    for (const InstallerScanner::Source &source : InstallerScanner::sources())
        appImages.append(pathShown(source.path));
    // Only the first occurrence of each folder stays, in order.
    appImages.removeDuplicates();
    // What the session starts by itself is installed as much as what the menu shows.
    const QStringList launchers = Places::systemLauncherFolders() + QStringList{Places::userAutostartFolder()};
    return {programs, launchers, Places::flatpakAppFolders(), Places::userLauncherFolder(), Places::userIconFolders(),
            appImages};
}

OtherInstalls::OtherInstalls(const InstallPlaces &places, const UninstallApp &app,
                             const QList<const UninstallApp *> &others)
    : m_appReal(realFile(app.found.bytes()))
{
    for (const UninstallApp *other : others)
        m_installations.append(listed(*other));
    m_installations.append(programsIn(places.programs));
    // A Flatpak's entries count with its permissions, below.
    QStringList launchers;
    const QStringList exports = flatpakExports(places.flatpaks);
    for (const QString &folder : places.launchers + QStringList{places.userLaunchers}) {
        // Folders that hold Flatpak exports are left out, compared after cleanPath(), and so are
        // empty and repeated folders.
        if (!folder.isEmpty() && !exports.contains(QDir::cleanPath(folder)) && !launchers.contains(folder))
            launchers.append(folder);
    }
    m_installations.append(launcherEntriesIn(launchers, app.found.bytes(), m_appReal));
    m_installations.append(appImagesIn(places.appImages));
    m_installations.append(flatpaksIn(places.flatpaks));
}

std::optional<QString> OtherInstalls::user(const QStringList &names, const QByteArray &path) const
{
    // Cleaned so that the path compares with the cleaned form the grants are checked in.
    const QString place = QDir::cleanPath(pathShown(path));
    for (const Installation &installation : m_installations) {
        const bool named = std::any_of(names.cbegin(), names.cend(), [&](const QString &name) {
            return !name.isEmpty() && installation.goesBy(name);
        });
        // An installation is skipped when none of the names fits it, or when
        // stillInstalledBesides() rejects it against the application's real file.
        if (!named || !stillInstalledBesides(installation, m_appReal))
            continue;
        // Any kind but a Flatpak fits by name alone. A Flatpak also needs a grant covering the
        // place.
        if (installation.kind != Installation::Kind::Flatpak
            || std::any_of(installation.grants.cbegin(), installation.grants.cend(),
                           [&](const QString &granted) { return covers(granted, place); }))
            return installation.label;
    }
    return std::nullopt;
}
