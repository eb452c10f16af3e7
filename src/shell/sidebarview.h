#pragma once

#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "model/appmodel.h"
#include "modelview.h"

// The view model of the sidebar: the size chips of the screens, the Empty Trash row and
// the version lines.
class SidebarView : public ModelView
{
    Q_OBJECT
    QML_ELEMENT

    // The chip text by screen id; a screen without a chip is missing.
    Q_PROPERTY(QVariantMap chips READ chips NOTIFY changed)
    Q_PROPERTY(bool showEmptyTrash READ showEmptyTrash NOTIFY changed)
    Q_PROPERTY(QString trashBytesText READ trashBytesText NOTIFY changed)
    Q_PROPERTY(QString versionLines READ versionLines NOTIFY changed)

public:
    explicit SidebarView(QObject *parent = nullptr);

    QVariantMap chips() const;
    bool showEmptyTrash() const;
    QString trashBytesText() const;
    QString versionLines() const;

    // The Empty Trash row: asks to confirm, when the Trash holds anything.
    Q_INVOKABLE void emptyTrash();

protected:
    void connectModel(AppModel &model) override;
};
