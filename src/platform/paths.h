#pragma once

#include <QString>

// Where things live on this machine. Every function reads the environment anew on
// each call, so that a test's HOME and XDG folders apply from the moment they are set.

// The user's home folder, without a trailing slash.
QString homePath();

// Tovik's log folder (Places::tovikLogs()): the crash log and the interrupted-run marker.
QString logsDir();

// The files shipped beside the executable: <executable dir>/../share/tovik when that
// exists, else the build tree's copy when the executable runs from the build tree, else
// empty (a copy moved away from both has no resources).
QString resourcesDir();

// The folder of the running executable, its links resolved; empty when unknown.
QString executableDir();

// The build folder this program was compiled in, when the running executable lies in
// it; else empty. Only then may the build tree's copies of what an installation holds
// be used: anywhere else the compiled-in path may name a folder someone else made.
QString buildTreeDir();

// The user's Trash (Places::trash()).
QString trashDir();
