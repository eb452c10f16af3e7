#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "model/appmodel.h"

// The view model of the sidebar: the size chips of the screens, the Empty Trash row and
// the version lines.
class SidebarView : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *model READ model WRITE setModel NOTIFY modelChanged)
    // The chip text by screen id; a screen without a chip is missing.
    Q_PROPERTY(QVariantMap chips READ chips NOTIFY changed)
    Q_PROPERTY(bool showEmptyTrash READ showEmptyTrash NOTIFY changed)
    Q_PROPERTY(QString trashBytesText READ trashBytesText NOTIFY changed)
    Q_PROPERTY(QString versionLines READ versionLines NOTIFY changed)

public:
    explicit SidebarView(QObject *parent = nullptr);

    AppModel *model() const { return m_model; }
    void setModel(AppModel *model);

    QVariantMap chips() const;
    bool showEmptyTrash() const;
    QString trashBytesText() const;
    QString versionLines() const;

    // The Empty Trash row: asks to confirm, when the Trash holds anything.
    Q_INVOKABLE void emptyTrash();

signals:
    void modelChanged();
    void changed();

private:
    QPointer<AppModel> m_model;
};
