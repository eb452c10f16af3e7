#include "platform/places.h"

#include "platform/mountaccess.h"
#include "platform/pathtext.h"
#include "platform/uniquefd.h"
#include "platform/userdirsfile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <array>
#include <atomic>
#include <optional>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Places {

namespace {

std::atomic<bool> readsUserDirsFile = true;

QString underHome(QLatin1String relative)
{
    return home() + QLatin1Char('/') + relative;
}

// The folders no user folder may be and no user folder set outside the home may
// hold: the file system's root and the system's own top folders.
QStringList systemRootList()
{
    QStringList roots{
        QStringLiteral("/"),       QStringLiteral("/Applications"), QStringLiteral("/Library"),
        QStringLiteral("/System"), QStringLiteral("/Users"),        QStringLiteral("/bin"),
        QStringLiteral("/etc"),    QStringLiteral("/opt"),          QStringLiteral("/private"),
        QStringLiteral("/sbin"),   QStringLiteral("/tmp"),          QStringLiteral("/usr"),
        QStringLiteral("/var"),
    };
#ifndef Q_OS_MACOS
    for (const char *root : {"/home", "/root", "/boot", "/dev", "/lib", "/lib64", "/media", "/mnt", "/proc", "/run",
                             "/snap", "/srv", "/sys"})
        roots.append(QLatin1String(root));
#endif
    return roots;
}

#ifndef Q_OS_MACOS
// An XDG base folder: the variable when it holds an absolute path (a relative one is
// invalid under the base-directory rules and ignored), else the default under home.
QString xdgBase(const char *variable, QLatin1String fallback)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return underHome(fallback);
}

struct UserDirEntry
{
    const char *key;
    const char *fallback;
};
constexpr UserDirEntry userDirEntries[] = {
    {"XDG_DESKTOP_DIR", "Desktop"},     {"XDG_DOCUMENTS_DIR", "Documents"},
    {"XDG_DOWNLOAD_DIR", "Downloads"},  {"XDG_VIDEOS_DIR", "Videos"},
    {"XDG_MUSIC_DIR", "Music"},         {"XDG_PICTURES_DIR", "Pictures"},
    {"XDG_PUBLICSHARE_DIR", "Public"},  {"XDG_TEMPLATES_DIR", "Templates"},
};
constexpr int userDirCount = int(std::size(userDirEntries));

// The folder a value names, unless it is no user folder: GLib's empty path (the root
// with its slash gone), the home folder itself (the folder is switched off), the root or
// a system folder. The default applies then. Whatever else the bytes are, control
// characters included, they name the folder the desktop uses, and that is the one to
// protect, never a look-alike made by decoding them as text.
std::optional<QByteArray> userDirFolder(const QByteArray &path)
{
    if (!path.startsWith('/'))
        return std::nullopt;
    const QByteArray folder = UserDirsFile::reachedFolder(path);
    if (folder == UserDirsFile::reachedFolder(pathBytesOf(home())) || systemRootList().contains(pathShown(folder)))
        return std::nullopt;
    return folder;
}

// Every user folder that user-dirs.dirs sets, read in one pass; the last line that sets
// a key wins.
std::array<std::optional<QByteArray>, userDirCount> userDirsFromFile()
{
    std::array<std::optional<QByteArray>, userDirCount> found;
    if (!readsUserDirsFile)
        return found;
    const QByteArray text = UserDirsFile::text(pathBytesOf(preferences() + QStringLiteral("/user-dirs.dirs")));
    QList<QByteArrayView> keys;
    for (const UserDirEntry &entry : userDirEntries)
        keys.append(entry.key);
    const QByteArray homeBytes = pathBytesOf(home());
    for (const QByteArray &line : text.split('\n')) {
        if (const std::optional<UserDirsFile::Line> read = UserDirsFile::readLine(line, keys, homeBytes))
            found[size_t(read->index)] = userDirFolder(read->path);
    }
    return found;
}

QList<QByteArray> userFolderList()
{
    const auto configured = userDirsFromFile();
    QList<QByteArray> folders;
    for (int i = 0; i < userDirCount; ++i)
        folders.append(configured[size_t(i)].value_or(pathBytesOf(home()) + '/' + userDirEntries[i].fallback));
    return folders;
}

QStringList allUserFolders()
{
    QStringList folders;
    for (const QByteArray &folder : userFolderList())
        folders.append(pathShown(folder));
    return folders;
}

std::optional<QString> realFolder(const QString &path)
{
    char *real = ::realpath(pathBytesOf(path).constData(), nullptr);
    if (!real)
        return std::nullopt;
    const QString text = pathShown(real);
    ::free(real);
    return text;
}

// A user folder set outside the home: what lies in it is the user's to remove, as
// below the home, but only when the folder is the user's own and neither is nor holds
// a protected place (the root, a system folder, the home, another user folder). Each
// test is made where the folder really is, with every link on the way resolved.
// Whether the folder is the user's: theirs, or on a disk without ownership (FAT, exFAT,
// NTFS mounted for every user), where every folder shows the mount's owner and everyone
// may change anything, so that the user's folder there is theirs as much as anything
// there is anybody's.
bool isUsersFolder(const QByteArray &real)
{
    const UniqueFd folder(::open(real.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!folder || ::fstat(folder.get(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return st.st_uid == ::geteuid() || Mounts::withoutOwnership(folder.get(), Mounts::current(), ::geteuid());
}

bool isManageableUserFolder(const QString &folder, const QStringList &protectedPlaces)
{
    const QString homeFolder = QDir::cleanPath(home());
    if (folder == homeFolder || folder.startsWith(homeFolder + u'/'))
        return false; // already below the home
    const std::optional<QString> real = realFolder(folder);
    if (!real || *real == u'/')
        return false;
    if (!isUsersFolder(pathBytesOf(*real)))
        return false;
    const auto within = [&](const QString &place) { return place == *real || place.startsWith(*real + u'/'); };
    for (const QString &place : protectedPlaces) {
        if (place == folder)
            continue; // the folder itself, which stays protected
        if (within(place) || within(realFolder(place).value_or(place)))
            return false;
    }
    return true;
}
#endif

} // namespace

QString home()
{
    return QDir::homePath();
}

#ifdef Q_OS_MACOS

QString caches() { return underHome(QLatin1String("Library/Caches")); }
QString preferences() { return underHome(QLatin1String("Library/Preferences")); }
QString applicationSupport() { return underHome(QLatin1String("Library/Application Support")); }
QString logs() { return underHome(QLatin1String("Library/Logs")); }
QString containers() { return underHome(QLatin1String("Library/Containers")); }
QString tovikLogs() { return logs() + QStringLiteral("/Tovik"); }
QString trash() { return underHome(QLatin1String(".Trash")); }
QString defaultTrash() { return trash(); }
QString applicationLogs() { return logs(); }

QByteArray userFolder(UserFolder folder)
{
    const auto inHome = [](const char *name) { return pathBytesOf(home()) + '/' + name; };
    switch (folder) {
    case UserFolder::Desktop: return inHome("Desktop");
    case UserFolder::Documents: return inHome("Documents");
    case UserFolder::Downloads: return inHome("Downloads");
    case UserFolder::Movies: return inHome("Movies");
    case UserFolder::Music: return inHome("Music");
    case UserFolder::Pictures: return inHome("Pictures");
    case UserFolder::Public: return inHome("Public");
    case UserFolder::Templates: return inHome("Templates");
    }
    return {};
}

#else

QString caches() { return xdgBase("XDG_CACHE_HOME", QLatin1String(".cache")); }
QString preferences() { return xdgBase("XDG_CONFIG_HOME", QLatin1String(".config")); }
QString applicationSupport() { return xdgBase("XDG_DATA_HOME", QLatin1String(".local/share")); }
QString logs() { return xdgBase("XDG_STATE_HOME", QLatin1String(".local/state")); }
QString containers() { return underHome(QLatin1String(".var/app")); }
QString tovikLogs() { return logs() + QStringLiteral("/tovik"); }
QString trash() { return applicationSupport() + QStringLiteral("/Trash"); }
QString defaultTrash() { return underHome(QLatin1String(".local/share/Trash")); }
QString applicationLogs() { return underHome(QLatin1String("Library/Logs")); }

QByteArray userFolder(UserFolder folder)
{
    return userFolderList().at(int(folder));
}

#endif

void useDefaultUserFolders()
{
    readsUserDirsFile = false;
}

#ifdef Q_OS_MACOS

QStringList programFolders() { return {}; }
QStringList systemLauncherFolders() { return {}; }
QStringList flatpakAppFolders() { return {}; }
QString userLauncherFolder() { return {}; }
QStringList userIconFolders() { return {}; }
QStringList appImageFolders() { return {}; }
QString userAutostartFolder() { return {}; }

#else

namespace {

// PATH's folders as a shell finds programs through them: "~" is the home (bash expands
// it when it looks a program up), and a relative entry, an empty one among them ("."),
// is taken from the home, where a terminal starts.
QStringList pathFolders()
{
    QStringList folders;
    const QString path = qEnvironmentVariable("PATH");
    if (path.isEmpty())
        return folders;
    for (QString entry : path.split(u':')) {
        if (entry == u"~" || entry.startsWith(QLatin1String("~/")))
            entry.replace(0, 1, home());
        folders.append(QDir::cleanPath(QDir::isAbsolutePath(entry) ? entry : home() + u'/' + entry));
    }
    folders.removeDuplicates();
    return folders;
}

} // namespace

QStringList programFolders()
{
    QStringList folders = pathFolders();
    folders << underHome(QLatin1String(".local/bin")) << underHome(QLatin1String("bin"))
            << underHome(QLatin1String("Apps")) << QStringLiteral("/usr/bin") << QStringLiteral("/usr/local/bin") << QStringLiteral("/usr/games")
            << QStringLiteral("/snap/bin") << QStringLiteral("/var/lib/flatpak/exports/bin")
            << applicationSupport() + QStringLiteral("/flatpak/exports/bin");
    folders.removeDuplicates();
    return folders;
}

QStringList systemLauncherFolders()
{
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    QStringList folders;
    for (const QString &entry : dirs.split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(entry))
            folders.append(QDir::cleanPath(entry) + QStringLiteral("/applications"));
    }
    folders << QStringLiteral("/var/lib/flatpak/exports/share/applications")
            << applicationSupport() + QStringLiteral("/flatpak/exports/share/applications")
            << QStringLiteral("/var/lib/snapd/desktop/applications");
    // The user's own entries are where an AppImage's entry lives, not another installation.
    folders.removeAll(userLauncherFolder());
    folders.removeDuplicates();
    return folders;
}

QStringList flatpakAppFolders()
{
    return {QStringLiteral("/var/lib/flatpak/app"), applicationSupport() + QStringLiteral("/flatpak/app")};
}

QString userLauncherFolder() { return applicationSupport() + QStringLiteral("/applications"); }

QStringList userIconFolders()
{
    return {applicationSupport() + QStringLiteral("/icons"), underHome(QLatin1String(".icons"))};
}

QString userAutostartFolder() { return preferences() + QStringLiteral("/autostart"); }

QStringList appImageFolders()
{
    QStringList folders{userApplications(), userAppImages(), underHome(QLatin1String("Apps")),
                        underHome(QLatin1String("bin")), underHome(QLatin1String(".local/bin")),
                        pathShown(userFolder(UserFolder::Downloads)), pathShown(userFolder(UserFolder::Desktop))};
    folders.append(pathFolders());
    folders.removeDuplicates();
    return folders;
}

#endif

QString library() { return underHome(QLatin1String("Library")); }
QString userApplications() { return underHome(QLatin1String("Applications")); }
#ifdef Q_OS_MACOS
QString userAppImages() { return {}; }
#else
QString userAppImages() { return underHome(QLatin1String("AppImages")); }
#endif
QString systemApplications() { return QStringLiteral("/Applications"); }
QString sharedApplications() { return QStringLiteral("/Users/Shared/Applications"); }
QString systemLibrary() { return QStringLiteral("/Library"); }

QString xcodeDerivedData() { return library() + QStringLiteral("/Developer/Xcode/DerivedData"); }
QString xcodeDeviceSupport() { return library() + QStringLiteral("/Developer/Xcode/iOS DeviceSupport"); }
QString simulatorDevices() { return library() + QStringLiteral("/Developer/CoreSimulator/Devices"); }
QString savedApplicationState() { return library() + QStringLiteral("/Saved Application State"); }
QString npmCache() { return underHome(QLatin1String(".npm/_cacache")); }
QString goBuildCache() { return caches() + QStringLiteral("/go-build"); }
QString gradleHome() { return underHome(QLatin1String(".gradle")); }
QString homebrewCache() { return caches() + QStringLiteral("/Homebrew"); }
QString homebrewDownloads() { return homebrewCache() + QStringLiteral("/downloads"); }
QString jetBrainsCache() { return caches() + QStringLiteral("/JetBrains"); }
QString iCloudDrive() { return library() + QStringLiteral("/Mobile Documents/com~apple~CloudDocs"); }
QString iCloudDownloads() { return iCloudDrive() + QStringLiteral("/Downloads"); }

AppDataPlace appData(AppData kind)
{
    const QString library = Places::library();
    switch (kind) {
    case AppData::Containers: return {containers(), true, {}, {}};
    case AppData::GroupContainers: return {library + QStringLiteral("/Group Containers"), true, {}, {}};
    case AppData::SavedState: return {savedApplicationState(), true, QStringLiteral(".savedState"), {}};
    case AppData::WebKit: return {library + QStringLiteral("/WebKit"), true, {}, {}};
    case AppData::HTTPStorage: return {library + QStringLiteral("/HTTPStorages"), true, {}, {}};
    case AppData::Cookies: return {library + QStringLiteral("/Cookies"), true, QStringLiteral(".binarycookies"), {}};
    case AppData::Support: return {applicationSupport(), false, {}, {}};
    case AppData::Logs: return {logs(), false, {}, {}};
#ifdef Q_OS_MACOS
    case AppData::HomeFolders: return {QString(), false, {}, {}};
#else
    case AppData::HomeFolders: return {home(), false, {}, QStringLiteral(".")};
#endif
#ifdef Q_OS_MACOS
    case AppData::Caches: return {caches(), true, {}, {}};
    case AppData::Preferences: return {preferences(), true, QStringLiteral(".plist"), {}};
#else
    // Applications here name their cache and configuration folders after themselves,
    // as they do their data folder; none is named by a bundle identifier.
    case AppData::Caches: return {caches(), false, {}, {}};
    case AppData::Preferences: return {preferences(), false, {}, {}};
#endif
    }
    return {};
}

QStringList protectedContainers()
{
    const QString h = home();
    QStringList paths = systemRootList();
    paths.append(h);
    for (const char *folder : {"Applications", "Desktop", "Documents", "Downloads", "Movies", "Music", "Pictures",
                               "Public", "Library", ".Trash"})
        paths.append(h + QLatin1Char('/') + QLatin1String(folder));
    for (const char *folder : {"Caches", "Containers", "Group Containers", "Application Support", "Logs", "Preferences",
                               "Saved Application State", "WebKit", "HTTPStorages", "Cookies", "Developer",
                               "LaunchAgents", "Application Scripts", "Mail", "Messages", "Safari", "Keychains"})
        paths.append(h + QStringLiteral("/Library/") + QLatin1String(folder));
#ifndef Q_OS_MACOS
    const QString bin = trash();
    paths << bin << bin + QStringLiteral("/files") << bin + QStringLiteral("/info");
    paths << caches() << preferences() << applicationSupport() << logs();
    paths << h + QStringLiteral("/.local") << h + QStringLiteral("/.var") << containers();
    paths.append(allUserFolders());
    paths.append(userAppImages());
#endif
    return paths;
}

QStringList managedRoots()
{
    QStringList roots{home(), systemApplications(), sharedApplications()};
#ifndef Q_OS_MACOS
    const QStringList folders = allUserFolders();
    const QString homeFolder = QDir::cleanPath(home());
    const bool anyOutside = std::any_of(folders.begin(), folders.end(), [&](const QString &folder) {
        return folder != homeFolder && !folder.startsWith(homeFolder + u'/');
    });
    if (anyOutside) {
        const QStringList protectedPlaces = protectedContainers();
        for (const QString &folder : folders) {
            if (!roots.contains(folder) && isManageableUserFolder(folder, protectedPlaces))
                roots.append(folder);
        }
    }
#endif
    return roots;
}

QString systemTemporary()
{
    return QStringLiteral("/tmp");
}

QString rootRuntime()
{
    return QStringLiteral("/run/user/0");
}

} // namespace Places
