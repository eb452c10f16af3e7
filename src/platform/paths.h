#pragma once

#include <QString>

// Where things live on this machine. Every function reads the environment anew on
// each call, so that a test's HOME and XDG folders apply from the moment they are set.

// The user's home folder, without a trailing slash.
QString homePath();

// Tovik's log folder (Places::tovikLogs()): the crash log and the interrupted-run marker.
QString logsDir();

// The files shipped beside the executable: <executable dir>/../share/tovik when that
// exists, else the build tree's copy.
QString resourcesDir();

// The user's Trash (Places::trash()).
QString trashDir();
