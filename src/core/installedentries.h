#pragma once

#include "core/installation.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// The launcher entries of these folders and of their subfolders (where the menu finds
// them too, "wine/Programs/…"), each an installation: a readable one by its file name (an
// id such as "org.kde.krita" names krita too), Name, StartupWMClass, Icon and the file
// names of the programs its Exec and TryExec start; one that cannot be read by every name
// its bytes hold. An entry that starts the application itself (`app`, or a link to it:
// its real file `appReal`) is its own and left out.
QList<Installation> launcherEntriesIn(const QStringList &folders, const QByteArray &app, const QByteArray &appReal);

// The Flatpak applications of these folders ("…/flatpak/app"), each by its id and its
// exported entries' names, with the host folders its permissions open.
QList<Installation> flatpaksIn(const QStringList &appFolders);

// The folder of exported launcher entries of each Flatpak installation.
QStringList flatpakExports(const QStringList &appFolders);
