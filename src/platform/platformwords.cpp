#include "platform/platformwords.h"

const PlatformWords &platformWords()
{
#if defined(Q_OS_MACOS)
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
        .adminPromptSwitch = QStringLiteral("Ask with Touch ID when a path needs sudo"),
        .toolOtherSource = QStringLiteral("Homebrew"),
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
        .adminPromptSwitch = QStringLiteral("Ask for the administrator password when a path needs sudo"),
        .toolOtherSource = QStringLiteral("/usr/local/bin"),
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
    return words;
}
