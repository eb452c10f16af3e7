#pragma once

#include <QString>

// What the desktop and shared components keep in the base folders (configuration,
// data, cache, state) and in the home: the menu, autostart, fonts, icons, themes,
// keyrings, sound servers, the desktop's own settings, the folder every unpackaged
// Electron program writes. Never one application's leftover, whatever the application
// or its launcher entry is called. `entry` is a name in one of those folders ("fonts",
// "mimeapps.list", "kwinrulesrc"), compared as people write names (foldedName()).
bool sharedByDesktop(const QString &entry);

// A name in the home, without its leading dot, that no application's removal may take:
// the shell's and the session's files, keys and certificates, the base folders
// themselves, toolchains and package managers many programs use, and the settings a
// user writes by hand ("ssh", "gnupg", "config", "bashrc", "vim"). When in doubt a name
// is in here: a folder of the home that is left behind costs only space.
bool wellKnownInHome(const QString &name);
