#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The confirmation card's wording for QML, from the model's fields as the card reads
// them: {kind, keepInTrash, categoryPaths, cleanBytes, categoryCount, projects,
// projectBytes, installers, appPaths, trashCount, trashBytes}. Lists hold the model's
// record gadgets (CatPath, Project, InstallerItem).
class ConfirmTexts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // {title, body, symbol, button, rows: [{label, sizeText}]}
    Q_INVOKABLE static QVariantMap card(const QVariantMap &inputs);
};
