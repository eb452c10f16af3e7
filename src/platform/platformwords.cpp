/*
 * Holds the user-facing wording that differs between macOS and other platforms, picked at compile
 * time, and names where the command-line tool was found. platformWords() builds one table on its
 * first call and hands out a reference to that same table on every later call. toolFoundLabel()
 * works only from the path text it is given and touches no file.
 */
#include "platform/platformwords.h"

const PlatformWords &platformWords()
{
#if defined(Q_OS_MACOS)
    // A function-local static is built once, on first use, and C++ makes that first use safe when
    // several threads reach it at once. Designated initializers must name the members in their
    // declared order, and any member left out keeps its default. In toolNotice and
    // toolSourceNotice, %1 is a QString::arg placeholder that the caller fills.
    static const PlatformWords words{
        .machine = QStringLiteral("Mac"),
        .appCachesDescription = QStringLiteral("App caches macOS rebuilds on demand"),
        .cleanWelcome = QStringLiteral("Tovik looks through your caches, logs and build artifacts, the things macOS "
                                       "rebuilds on its own."),
        .accessBlocking = QStringLiteral("macOS is blocking access"),
        .accessWithholding = QStringLiteral("macOS is withholding"),
        .accessStepOne = QStringLiteral("Open Privacy & Security → Full Disk Access"),
        .accessStepTwo = QStringLiteral("Turn on Tovik in the list"),
        .accessButton = QStringLiteral("Open Settings"),
        .accessButtonName = QStringLiteral("Open System Settings"),
        .accessButtonHint = QStringLiteral("Opens Privacy and Security so you can turn on Full Disk Access"),
        .trashUnreadable = QStringLiteral("Tovik can't read the Trash. Grant Full Disk Access in System Settings."),
        .showInFileManager = QStringLiteral("Show in Finder"),
        .settingsSubtitle = QStringLiteral("Tovik keeps no state of its own. Everything here is passed to mo on the "
                                           "next run."),
        .adminPromptSwitch = QStringLiteral("Ask with Touch ID when a path needs sudo"),
        .toolNotice = QStringLiteral("Tovik runs the mo command-line tool to read and clean your Mac. mo is free "
                                     "software under the GNU General Public License v3. Tovik ships mo %1 with one "
                                     "change: its launcher was patched to resolve paths from inside the app bundle "
                                     "instead of Homebrew."),
        .toolSourceNotice = QStringLiteral("The complete corresponding source, mo %1 plus Tovik's patch, is available "
                                           "from the source link."),
        .toolLineTail = QStringLiteral(" (modified) · GPL-3.0"),
        .startupVolumeFallback = QStringLiteral("Macintosh HD"),
        .leftoverAppFile = QStringLiteral("Application bundle"),
        .leftoverCaches = QStringLiteral("Caches"),
        .leftoverContainers = QStringLiteral("Containers"),
        .leftoverPreferences = QStringLiteral("Preferences"),
        .leftoverSupport = QStringLiteral("Application Support"),
        .leftoverLogs = QStringLiteral("Logs"),
        .leftoverLauncherEntry = QStringLiteral("Launcher entry"),
        .uninstallRemoves = QStringLiteral("Each app's bundle and its leftover files are removed."),
    };
#else
    // Here nothing but a folder's permissions keeps Tovik out, and the file manager is
    // where they are changed: the access button shows the folder there.
    static const PlatformWords words{
        .machine = QStringLiteral("computer"),
        .appCachesDescription = QStringLiteral("App caches your apps rebuild on demand"),
        .cleanWelcome = QStringLiteral("Tovik looks through your caches, logs and build artifacts, the things your apps "
                                       "rebuild on their own."),
        .accessBlocking = QStringLiteral("Folder permissions are blocking access"),
        .accessWithholding = QStringLiteral("Folder permissions are withholding"),
        .accessStepOne = QStringLiteral("Open each folder's Properties → Permissions"),
        .accessStepTwo = QStringLiteral("Give your user read access"),
        .accessButton = QStringLiteral("Show Folder"),
        .accessButtonName = QStringLiteral("Show the folder"),
        .accessButtonHint = QStringLiteral("Opens its parent folder in the file manager so you can change its "
                                           "permissions"),
        .trashUnreadable = QStringLiteral("Tovik can't read the Trash. Grant it read access in the Trash folder's "
                                          "permissions."),
        .showInFileManager = QStringLiteral("Show in Folder"),
        // Here the settings live in Tovik's own configuration file; mo takes none of them.
        .settingsSubtitle = QStringLiteral("Tovik keeps these settings in its own configuration file. mo reads none "
                                           "of them."),
        .adminPromptSwitch = QString(),
        // Here mo is Tovik's own program, built from Tovik's source as it stands; it
        // lists the applications and reads the status, and removes nothing.
        .toolNotice = QStringLiteral("Tovik runs mo, its own command-line tool, to list your apps and read your "
                                     "computer's status. mo is free software under the GNU General Public License v3 "
                                     "or later. Tovik ships mo %1 built from its own source, with no changes."),
        .toolSourceNotice = QStringLiteral("The complete corresponding source of mo %1 is part of Tovik's source and "
                                           "is available from the source link."),
        .toolLineTail = QStringLiteral(" · GPL-3.0-or-later"),
        .startupVolumeFallback = QStringLiteral("Computer"),
        .leftoverAppFile = QStringLiteral("Application file"),
        .leftoverCaches = QStringLiteral("Cache"),
        .leftoverContainers = QStringLiteral("Flatpak data"),
        .leftoverPreferences = QStringLiteral("Configuration"),
        .leftoverSupport = QStringLiteral("Data"),
        .leftoverLogs = QStringLiteral("State"),
        .leftoverLauncherEntry = QStringLiteral("Launcher entry"),
        .uninstallRemoves = QStringLiteral("Each app and its leftover files are removed."),
    };
#endif
    // The reference stays valid for the whole process, so callers may keep it. A member that one
    // platform's table leaves unused, such as adminPromptSwitch off macOS, holds an empty QString.
    return words;
}

// A short text for where the tool was found. On macOS it is always "Homebrew". Elsewhere it is
// "Homebrew" for a path under /opt/homebrew/, and otherwise the folder that holds the tool.
QString toolFoundLabel(const QString &toolPath)
{
#if defined(Q_OS_MACOS)
    // The path only matters off macOS; Q_UNUSED keeps the compiler from warning about the unused
    // parameter.
    Q_UNUSED(toolPath)
    return QStringLiteral("Homebrew");
#else
    // The trailing slash in the prefix keeps a path such as "/opt/homebrewx/mo" from counting as
    // Homebrew.
    if (toolPath.startsWith(QLatin1String("/opt/homebrew/")))
        return QStringLiteral("Homebrew");
    // Cutting at the last slash gives the containing folder: "/usr/local/bin/mo" has its last
    // slash at index 14 and yields "/usr/local/bin". A slash only at index 0, as in "/mo", and no
    // slash at all, where lastIndexOf returns -1 as for "mo", both fall to "/".
    const qsizetype slash = toolPath.lastIndexOf(u'/');
    return slash > 0 ? toolPath.left(slash) : QStringLiteral("/");
#endif
}
