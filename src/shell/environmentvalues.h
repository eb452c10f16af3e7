#pragma once

#include "palette.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// Values a view inherits from its nearest ancestor that set them, as the palette is:
//   root:  EnvironmentValues.palette: Palettes.light
//   views: readonly property Palette p: EnvironmentValues.palette
// Where no ancestor set it the dark palette applies. Qt 6.4 has no attached-property
// propagation of its own, so each attached object follows its item's visual parent.
class EnvironmentValues : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("EnvironmentValues is an attached property")
    QML_ATTACHED(EnvironmentValues)

    Q_PROPERTY(Palette *palette READ palette WRITE setPalette RESET resetPalette NOTIFY paletteChanged)

public:
    explicit EnvironmentValues(QObject *owner);

    static EnvironmentValues *qmlAttachedProperties(QObject *owner);

    Palette *palette() const;
    void setPalette(Palette *palette);
    void resetPalette();

signals:
    void paletteChanged();

private:
    void attachToParent();
    void setInherited(Palette *palette);
    QObject *ownerParent() const;

    QPointer<Palette> m_own;
    QPointer<Palette> m_inherited;
    QPointer<EnvironmentValues> m_parentValues;
    QMetaObject::Connection m_parentConnection;
};
