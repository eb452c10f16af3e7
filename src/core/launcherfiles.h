#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct InstallPlaces; // core/otherinstalls.h

// What was made to start a one-file application from the menu: the user's launcher
// entries whose Exec or TryExec names exactly the application's path (as bytes), and
// the icons they name that lie in the user's icon folders and that no other entry may
// name: an entry the desktop may show but Tovik cannot read may name any icon whose
// name is in its bytes (any icon at all when its bytes cannot be read).
struct LauncherFiles
{
    QList<QByteArray> entries;
    QList<QByteArray> icons;
    // The entries' Name and icon names, further names the application may give its folders.
    QStringList names;
};

LauncherFiles launcherFiles(const QByteArray &program, const InstallPlaces &places);

// The programs the launcher entries of a folder start (Exec's program, and TryExec),
// as the bytes of absolute paths, each once, in the order the entries were read.
QList<QByteArray> launchedPrograms(const QString &folder);
