#pragma once

#include "core/residuerow.h"

#include <QList>

struct UninstallApp; // core/uninstallapp.h

// Where an application keeps files: its bundle and its places under ~/Library that
// exist and hold something, largest first. A place is shared when another
// application of `among` has the same bundle identifier (places named by it) or the
// same name (places named by it).
QList<ResidueRow> residueRows(const UninstallApp &app, const QList<UninstallApp> &among);
