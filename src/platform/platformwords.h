#pragma once

#include <QString>

// The texts that state a fact of the system Tovik runs on: what the computer is
// called, what rebuilds caches, what keeps folders out of reach, how to let Tovik in,
// what shows an item in its folder and what the administrator prompt is. Every other
// file takes these from here, so that each build says what is true where it runs.
struct PlatformWords
{
    // The computer, as in "your <machine>", "Scan your <machine>".
    QString machine;
    // The clean category of application caches, its one-line description.
    QString appCachesDescription;
    // The Clean screen's welcome message.
    QString cleanWelcome;
    // What keeps protected folders out of reach: "<blocking>, so anything there…".
    QString accessBlocking;
    // "<withholding> Desktop and Documents."
    QString accessWithholding;
    // The first two steps of the access introduction (the third, scanning again, is the same everywhere).
    QString accessStepOne;
    QString accessStepTwo;
    // The button of the access introduction and notices that leads to where access is granted.
    QString accessButton;
    QString accessButtonName;
    QString accessButtonHint;
    // Emptying the Trash found it unreadable.
    QString trashUnreadable;
    // Showing an item in the file manager.
    QString showInFileManager;
    // Settings' subtitle: where the settings are kept and who reads them.
    QString settingsSubtitle;
    // The Settings switch for administrator rights; empty where the switch would change
    // nothing (the system's own prompt always asks), and then not shown.
    QString adminPromptSwitch;
    // Settings' notice on the shipped mo, and the one under it on its source; "%1" is
    // the tool's version text.
    QString toolNotice;
    QString toolSourceNotice;
    // What follows the source in Settings' tool line: the tool's state and licence.
    QString toolLineTail;
    // The startup volume when it has no name of its own.
    QString startupVolumeFallback;

    // Labels of an application's leftover places where this system names them its own
    // way: the one-file application itself (a bundle is "Application bundle"
    // everywhere), caches, sandbox data, configuration, data, state, and the menu entry
    // made for a one-file application.
    QString leftoverAppFile;
    QString leftoverCaches;
    QString leftoverContainers;
    QString leftoverPreferences;
    QString leftoverSupport;
    QString leftoverLogs;
    QString leftoverLauncherEntry;
    // The uninstall confirmation's first sentence: what goes with each application.
    QString uninstallRemoves;
};

const PlatformWords &platformWords();

// How Settings and the sidebar name where a copy of mo outside Tovik was found:
// "Homebrew" for Homebrew's own folders, else the folder itself.
QString toolFoundLabel(const QString &toolPath);
