#pragma once

#include "core/residuerow.h"

#include <QList>

struct UninstallApp;  // core/uninstallapp.h
struct InstallPlaces; // core/otherinstalls.h

// Where an application keeps files: itself, its places in the user's data folders
// that exist and hold something, and the launcher entry made for a one-file
// application, largest first. A place named by bundle identifier is shared when
// another application of `among` has the same identifier. A place named by name is
// found under any letter case of the application's name (and of the Name and icon of
// its launcher entry), names compared as the bytes of the entries; in the
// configuration folder the "<name>rc" and "<name><word>rc" files go with it. Such a
// place is shared when another application of `among`, or a program installed another
// way (OtherInstalls), goes by the name that led to it or by the place's own name, names
// compared as people write them (foldedName()).
QList<ResidueRow> residueRows(const UninstallApp &app, const QList<UninstallApp> &among);
// The same, with the other installations and launcher entries looked for in `places`.
QList<ResidueRow> residueRowsIn(const UninstallApp &app, const QList<UninstallApp> &among,
                                const InstallPlaces &places);
