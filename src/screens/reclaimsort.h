#pragma once

#include "core/category.h"
#include "core/installeritem.h"
#include "core/project.h"

#include <QList>
#include <QString>

// The orders of the Clean, Purge and Installers lists. Each takes the list as the model
// holds it (largest first, as the scans deliver) and the raw name of the order stored for
// the screen ("Largest first", "Name", "Oldest first", …; empty when none was chosen).
// Every sort is stable, so items that compare equal keep the model's order.

// The label of a sort menu: the stored order's name, "Largest first" when there is none.
QString sortLabel(const QString &storedKey);

// "Name" compares as NameCompare does (screens/namecompare.h).

// "Name" by category name; anything else by the bytes of all paths, protected ones too.
QList<Category> sortedCategories(const QList<Category> &categories, const QString &key);

// "Name" by artifact folder (not the project path), "Oldest first" by age, else by bytes.
QList<Project> sortedProjects(const QList<Project> &projects, const QString &key);

// "Name" by file name, "Oldest first" by age, else by bytes.
QList<InstallerItem> sortedInstallers(const QList<InstallerItem> &items, const QString &key);
