#pragma once

#include <QObject>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// Where the keyboard goes when the control that had it goes away: to a Tab stop (shown,
// enabled, reached by Tab) of the same window, the one that shares the nearest
// surrounding item with the lost control (what took its place, the bar or card it stood
// in), and of those the one nearest to where it was. Never to nothing while the window
// has a stop at all.
class FocusChain : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The first stop inside `scope` in reading order, or null.
    Q_INVOKABLE QQuickItem *firstStopIn(QQuickItem *scope) const;
    // Gives the keyboard to the stop nearest to `lost` (hidden or disabled, not yet
    // destroyed), with its ring when `visibly`; false when the window has no stop.
    Q_INVOKABLE bool giveNear(QQuickItem *lost, bool visibly) const;

    static bool isStop(const QQuickItem *item);
    static QRectF placeOf(const QQuickItem *item);
    // `around` is what surrounded the lost control, nearest first (items since
    // destroyed are null and are passed over).
    static QQuickItem *nearestStop(QQuickItem *root, const QRectF &place, const QList<const QQuickItem *> &around);
    static QList<const QQuickItem *> around(const QQuickItem *item);
};
