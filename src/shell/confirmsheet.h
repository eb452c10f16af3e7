#pragma once

#include "core/category.h"
#include "core/installeritem.h"
#include "core/project.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The C++ half of the confirmation card (ConfirmSheet.qml): what the card says for one
// pending kind, worked out from copies of what it reads from the model, so that the
// wording is made (and tested) without one.
namespace ConfirmSheet {

// One item line of the card; applications have no size.
struct Row
{
    QString label;    // already shortened to one line
    QString sizeText; // empty for a row without a size

    bool operator==(const Row &) const = default;
};

// What the card says for one pending kind.
struct Spec
{
    QString title;
    QString body;
    QString symbol = QStringLiteral("sparkles");
    QString button;
    QList<Row> rows;

    bool operator==(const Spec &) const = default;
};

// Everything the card reads from the model.
struct Inputs
{
    std::optional<QString> kind;
    bool keepInTrash = true;
    QList<CatPath> categoryPaths;
    qint64 cleanBytes = 0;
    int categoryCount = 0;
    QList<Project> projects;
    qint64 projectBytes = 0;
    QList<InstallerItem> installers;
    QStringList appPaths;
    int trashCount = 0;
    qint64 trashBytes = 0;
};

Spec spec(const Inputs &in);

} // namespace ConfirmSheet
