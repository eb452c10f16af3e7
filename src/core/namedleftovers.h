#pragma once

#include "platform/places.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct LauncherFiles; // core/launcherfiles.h
struct UninstallApp;  // core/uninstallapp.h

// Every name an application goes by, each once: its name in the list, its file's name
// reduced (appImageName()), and of each launcher entry made for it the Name, the
// StartupWMClass and the icon's name. Only names safe as a file name component.
QStringList applicationNames(const UninstallApp &app, const LauncherFiles &launcher);

// One entry of a base folder that a name led to, and the names of the programs that may
// use it: the application's name and the entry's own name.
struct NamedLeftover
{
    QByteArray path;
    QStringList names;
};

// The entries of a place named after one of the names, compared as people write names
// (foldedName()), with the place's prefix and suffix: for each name its own spelling
// first, then the others in byte order. In the configuration folder then the files
// KConfig names after a program ("<name>rc", "<name>shortcutsrc", "<name>.notifyrc").
// Never an entry the desktop shares (sharedByDesktop()); in the home only a folder, never
// a link, and never one of the home's well-known names (wellKnownInHome()). Names compare
// as the texts pathShown() makes of the entries' bytes, which differ wherever the bytes do.
QList<NamedLeftover> namedLeftovers(const Places::AppDataPlace &place, bool configFiles, const QStringList &names);
