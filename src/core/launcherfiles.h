#pragma once

#include <QString>
#include <QStringList>

struct InstallPlaces; // core/otherinstalls.h

// What was made to start a one-file application from the menu: the user's launcher
// entries whose Exec or TryExec names exactly the application's path, and the icons
// they name that lie in the user's icon folders and that no other entry names.
struct LauncherFiles
{
    QStringList entries;
    QStringList icons;
    // The entries' Name and icon names, further names the application may give its folders.
    QStringList names;
};

LauncherFiles launcherFiles(const QString &program, const InstallPlaces &places);
