#pragma once

#include <QString>

#include <optional>

// A start as root takes no folder from the environment that root does not own the whole
// way to. Besides HOME and the XDG folders Tovik writes in (folderOfAnotherUser()), Qt
// and the libraries it loads follow more variables with root's rights: the runtime
// folder ($XDG_RUNTIME_DIR; without it Qt makes $TMPDIR/runtime-root, and with a
// missing $TMPDIR, /runtime-root), which Qt makes when missing and where the session
// bus and desktop files are looked for; the temporary folder ($TMPDIR); the QML cache
// ($QML_DISK_CACHE_PATH); and the folders code is loaded from ($QT_PLUGIN_PATH,
// $QT_QPA_PLATFORM_PLUGIN_PATH, $QML_IMPORT_PATH, $QML2_IMPORT_PATH). The libraries
// under Qt follow more, as a start through sudo leaves them honoured: the OpenGL, EGL
// and Mesa driver folders and shader cache, fontconfig's and xkbcommon's configuration,
// and the system configuration and data folders ($XDG_CONFIG_DIRS, $XDG_DATA_DIRS).
// A variable naming files is kept only where each is root's alone, in such a folder.
//
// Each is kept only where it names existing folders whose whole way is root's, none of
// them a link, none writable by others (a temporary folder may be, with the sticky bit),
// and a runtime folder only where nobody else may even read it; else the variable is
// dropped, so Qt uses its own default. The runtime folder is then replaced by root's own
// (Places::rootRuntime()) where that passes, else by a private folder made for this
// start in the system's temporary folder (Places::systemTemporary(), whatever $TMPDIR
// says) under a name nobody can foresee; it stays after the start, as a runtime folder
// outlives its first user. Nothing is made anywhere else.
//
// Called before Qt starts, for root only (another user's rights end where theirs do).
// None when the environment is settled; else why it could not be (no private runtime
// folder could be had), and Tovik does not start.
std::optional<QString> settleRootEnvironment();
