#pragma once

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The system font at a size in logical pixels (1 point of the views = 1 pixel) and a
// weight. QML's font.pixelSize takes whole pixels only, while the views use sizes such
// as 12.5 and 13.5, so the size is set as an exact point size instead.
class Fonts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // weight as QML's Font.Normal, Font.Medium, Font.DemiBold, Font.Bold...
    Q_INVOKABLE static QFont of(qreal pixels, int weight = QFont::Normal, qreal letterSpacing = 0);
    // The same for numbers that must not jump as they change: a face whose digits all
    // have one width (Qt 6.4 cannot ask a font for tabular digits).
    Q_INVOKABLE static QFont digits(qreal pixels, int weight = QFont::Normal);
};
