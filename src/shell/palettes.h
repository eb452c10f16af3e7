#pragma once

#include "palette.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// QML's way to the two schemes: Palettes.dark, Palettes.light, or by a colour-scheme
// text ("light" gives the light scheme, anything else the dark one).
class Palettes : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(Palette *dark READ dark CONSTANT)
    Q_PROPERTY(Palette *light READ light CONSTANT)

public:
    using QObject::QObject;

    Palette *dark() const { return Palette::dark(); }
    Palette *light() const { return Palette::light(); }
    Q_INVOKABLE Palette *forScheme(const QString &scheme) const;
};
