#pragma once

#include "core/residuerow.h"

#include <QList>

struct UninstallApp;  // core/uninstallapp.h
struct InstallPlaces; // core/otherinstalls.h

// Where an application keeps files: itself, its places in the user's data folders
// that exist and hold something, and the launcher entry made for a one-file
// application, largest first. A place named by bundle identifier is shared when
// another application of `among` has the same identifier. A place named by name is
// found under every name the application goes by (applicationNames()), as people write
// names; here also in the home ("~/.<name>"); in the configuration folder KConfig's
// files of the name go with it; what the desktop shares never does (namedLeftovers()).
// Such a place is taken only when nothing else can be using it: it is shared when another
// application of `among`, or a program installed any other way (OtherInstalls), goes by
// any of the application's names or by the place's own name.
QList<ResidueRow> residueRows(const UninstallApp &app, const QList<UninstallApp> &among);
// The same, with the other installations and launcher entries looked for in `places`.
QList<ResidueRow> residueRowsIn(const UninstallApp &app, const QList<UninstallApp> &among,
                                const InstallPlaces &places);
