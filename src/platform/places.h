#pragma once

#include <QString>
#include <QStringList>

// Every location Tovik looks at, removes from or protects, in one table. On macOS
// each is the place the application was designed around (~/Library/Caches,
// ~/.Trash, /Applications); here it is where this platform keeps the same kind of
// thing: the XDG base folders, the XDG user folders, the freedesktop Trash, Flatpak's
// ~/.var/app. A place with no counterpart here keeps its macOS path: it does not
// exist, so whatever looks at it finds nothing.
//
// Every function reads HOME and the XDG variables anew on each call, so that a test's
// folders apply from the moment they are set. Paths are absolute, without a trailing
// slash.
namespace Places {

QString home();

// The base folders. macOS: ~/Library/Caches, ~/Library/Preferences,
// ~/Library/Application Support, ~/Library/Logs. Here: $XDG_CACHE_HOME,
// $XDG_CONFIG_HOME, $XDG_DATA_HOME, $XDG_STATE_HOME with their defaults.
QString caches();
QString preferences();
QString applicationSupport();
QString logs();

// ~/Library/Containers; here Flatpak's ~/.var/app, one folder per application id.
QString containers();
// ~/Library: no counterpart.
QString library();

// Tovik's own log folder (crash log, run marker). Here $XDG_STATE_HOME/tovik.
QString tovikLogs();
// The user's Trash. macOS ~/.Trash; here $XDG_DATA_HOME/Trash (files/ and info/).
QString trash();
// The Trash where the user sets nothing: macOS ~/.Trash; here ~/.local/share/Trash.
// The only one the administrator move uses, as root takes no folder from the user's
// environment.
QString defaultTrash();

enum class UserFolder { Desktop, Documents, Downloads, Movies, Music, Pictures, Public, Templates };
// macOS ~/Desktop and so on; here the XDG user folders, Movies being the videos folder,
// as the desktop reads them from $XDG_CONFIG_HOME/user-dirs.dirs. Templates exists only
// here. The folder's bytes, whatever their encoding.
QByteArray userFolder(UserFolder folder);
// From now on in this process, the user folders are their defaults under home and
// user-dirs.dirs is never opened: for code running as root on the user's behalf, which
// must not read a file the user controls (it may be a link to anything, or a FIFO).
void useDefaultUserFolders();

// Application folders: none of them has a counterpart, and the same paths are used.
QString userApplications();   // ~/Applications, where AppImages are kept by hand here
QString userAppImages();      // ~/AppImages, where AppImage managers keep them; none on macOS
QString systemApplications(); // /Applications
QString sharedApplications(); // /Users/Shared/Applications
QString systemLibrary();      // /Library

// Places of single tools, each inside the folder the tool uses on this platform.
QString xcodeDerivedData();
QString xcodeDeviceSupport();
QString simulatorDevices();
QString savedApplicationState();
// The logs the clean scan offers to clear and the storage overview measures. Here
// the state folder holds histories and undo files beside logs, none of them
// rebuildable, so this keeps the macOS path and finds nothing.
QString applicationLogs();
QString npmCache();
QString goBuildCache();
QString gradleHome();
QString homebrewCache();
QString homebrewDownloads();
QString jetBrainsCache();
QString iCloudDrive();
QString iCloudDownloads();

// Where an application keeps one kind of data, for the uninstall leftovers: the
// folder, what names the application's entry in it, and the entry's suffix.
enum class AppData {
    Caches,
    Containers,
    GroupContainers,
    Preferences,
    SavedState,
    WebKit,
    HTTPStorage,
    Cookies,
    Support,
    Logs,
    HomeFolders, // "~/.<name>", where many programs here keep everything; none on macOS
};
struct AppDataPlace
{
    QString folder; // empty where the platform has no such place
    bool namedByBundleId = true; // else by the application's name
    QString suffix;
    QString prefix; // before the name: "." for the home's own folders
};
AppDataPlace appData(AppData kind);

// Where a program installed another way than by hand lives, for telling a leftover
// folder of a removed application from one its other installation still uses. macOS
// has no counterpart (applications there are bundles): all of these are empty.
// Executables: every folder of PATH, the home's own program folders (~/.local/bin,
// ~/bin, ~/Apps) whether on PATH or not, the usual program folders and Flatpak's
// exported commands.
QStringList programFolders();
// Launcher entries of installed programs: applications/ in each folder of
// $XDG_DATA_DIRS, and Flatpak's and Snap's exported entries.
QStringList systemLauncherFolders();
// Flatpak's installed applications, one folder per application id.
QStringList flatpakAppFolders();
// The user's own launcher entries ($XDG_DATA_HOME/applications) and icons
// ($XDG_DATA_HOME/icons, ~/.icons), where an AppImage's menu entry is made.
QString userLauncherFolder();
QStringList userIconFolders();
// The user's autostart entries ($XDG_CONFIG_HOME/autostart): launcher entries of the
// programs the session starts.
QString userAutostartFolder();
// Where a user keeps one-file applications by hand, each inside the home looked at with
// its subfolders three levels down: ~/Applications, ~/AppImages, ~/Apps, ~/bin, ~/.local/bin, the Downloads
// and Desktop folders, and every folder of PATH.
QStringList appImageFolders();

// The containers that are never touched themselves (what lies below them may be).
QStringList protectedContainers();
// The folders below which Tovik may remove anything the guard allows: the home, the
// application folders, and here a user folder set outside the home that is the
// user's own and neither is nor holds a protected place.
QStringList managedRoots();

// Root's own folders for a start as root: the system's temporary folder (what Qt and
// most libraries take without $TMPDIR) and root's runtime folder where the login
// manager makes one ($XDG_RUNTIME_DIR of a root session).
QString systemTemporary();
QString rootRuntime();

} // namespace Places
