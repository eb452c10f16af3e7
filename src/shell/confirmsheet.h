#pragma once

#include "core/category.h"
#include "core/installeritem.h"
#include "core/project.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <optional>

// One item line of the confirmation card; applications have no size.
struct ConfirmRow
{
    Q_GADGET
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString sizeText MEMBER sizeText)
public:
    QString label;    // already shortened to one line
    QString sizeText; // empty for a row without a size

    bool operator==(const ConfirmRow &) const = default;
};

// What the confirmation card says for one pending kind.
struct ConfirmSpec
{
    QString title;
    QString body;
    QString symbol = QStringLiteral("sparkles");
    QString button;
    QList<ConfirmRow> rows;

    bool operator==(const ConfirmSpec &) const = default;
};

// Everything the card reads from the model, copied out so that the wording can be
// worked out (and tested) without one.
struct ConfirmInputs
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

ConfirmSpec confirmSpec(const ConfirmInputs &in);
