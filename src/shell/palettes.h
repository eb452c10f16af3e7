#pragma once

#include "palette.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// QML's way to the two schemes: Palettes.dark and Palettes.light.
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
};
