#pragma once

#include "core/category.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// One row of the fixed table of rebuildable places of the user.
struct CleanCategoryRow
{
    QString name;
    QString desc;
    QString folder; // absolute, from the table of places
    bool listChildren = false;
};

// Built on each call: the places follow the current home and XDG folders.
QList<CleanCategoryRow> cleanCategoryTable();

// Folder names that mark a clean path as protected (exact, case-sensitive).
const QSet<QString> &protectedNames();

// One table row: nothing when the folder is missing, is not a folder, or holds less
// than minimumBytes in paths the guard allows. A path whose count was cut short (see
// Measured::complete) is listed, marked, whatever its figure.
std::optional<Category> scanCategory(const QString &name, const QString &detail, const QString &folder,
                                     bool listChildren, qint64 minimumBytes);

// Every table row, largest total first.
QList<Category> scanCleanCategories();
