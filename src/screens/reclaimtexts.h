#pragma once

#include "core/installeritem.h"
#include "core/project.h"

#include <QString>

// The computed texts of the Clean, Purge and Installers pages. Counts are plain decimal
// integers; a counted noun (model/displaytext.h) is singular for exactly one and plural
// otherwise, except the age lines, which say "days" for every count.

// The footer's action button: the verb and the selected size ("Clean 0 bytes").
QString actionTitle(const QString &verb, qint64 selectedBytes, bool complete = true);

// The footer's link: "Deselect all" when everything selectable is selected.
QString selectAllTitle(bool allSelected);

// What a row's check box tells accessibility; the same words whether the run will move
// to the Trash or delete for good.
QString selectionValue(bool isProtected, bool selected, qint64 bytes, bool complete = true);
// Qt's accessibility has no separate value and hint: both go into the description.
QString accessibleDescription(const QString &value, const QString &hint);

QString cleanSubtitle(bool keepInTrash);
// "2 of 7 categories selected": the phrase follows the number of listed categories.
QString cleanSelectionCount(int selected, int listed);

QString purgeFootnote(bool keepInTrash);
// What the card says with no rows. Where the scan could not search some folders, an
// empty list proves nothing, so it shows its figure marked as a floor ("0 bytes+").
QString purgeEmptyText(bool listWhole);
// "3 projects selected", or empty while the picks hold no bytes.
QString purgeCountLine(int picked, qint64 pickedBytes);
// Touched in the last week (0 to 6 days).
bool isRecent(const Project &project);
QString purgeDetailLine(const Project &project);

QString installerDetailLine(const InstallerItem &item);
// "2 files selected · 2 KB", shown for 0 as well.
QString installerCountLine(int picked, qint64 pickedBytes);
