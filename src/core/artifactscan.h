#pragma once

#include "core/project.h"
#include "platform/clock.h"

#include <QList>
#include <QSet>
#include <QStringList>

// Folders under the home folder searched for projects, in order; names are matched
// ignoring letter case.
const QStringList &projectRoots();
// Names that mark a build-artifact folder.
const QSet<QString> &artifactFolderNames();
// Version-control and editor folders whose contents are never searched.
const QSet<QString> &toolFolderNames();

// Every artifact folder of at least 1,000,000 bytes under the project roots, largest
// first; one whose count was cut short (see Measured::complete) is listed, marked,
// whatever its figure. `whole`, when given, turns false when some folder under the
// roots could not be opened for lack of descriptors: artifacts there are missing.
QList<Project> scanProjects(const Clock &clock = systemClock(), bool *whole = nullptr);
