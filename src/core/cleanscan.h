#pragma once

#include "core/category.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// One row of the fixed table of rebuildable places under the home folder.
struct CleanCategoryRow
{
    QString name;
    QString desc;
    QString folder; // relative to the home folder
    bool listChildren = false;
};

const QList<CleanCategoryRow> &cleanCategoryTable();

// Folder names that mark a clean path as protected (exact, case-sensitive).
const QSet<QString> &protectedNames();

// One table row: nothing when the folder is missing, is not a folder, or holds less
// than minimumBytes in paths the guard allows.
std::optional<Category> scanCategory(const QString &name, const QString &detail, const QString &folder,
                                     bool listChildren, qint64 minimumBytes);

// Every table row under the current home folder, largest total first.
QList<Category> scanCleanCategories();
