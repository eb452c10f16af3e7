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

// Every artifact folder of at least 1,000,000 bytes under the project roots, largest first.
QList<Project> scanProjects(const Clock &clock = systemClock());
