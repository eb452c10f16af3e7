#include "windowplacement.h"

#include <algorithm>

namespace {

// The content's room: the area less the frame on every side, never below one pixel.
QSize room(const QRect &area, const QMargins &frame)
{
    return QSize(std::max(1, area.width() - frame.left() - frame.right()),
                 std::max(1, area.height() - frame.top() - frame.bottom()));
}

// The lowest value wins when the window is larger than the room.
int clampInto(int value, int low, int high)
{
    return std::max(low, std::min(value, high));
}

} // namespace

QSize minimumInside(QSize minimum, const QRect &area, const QMargins &frame)
{
    if (!area.isValid())
        return minimum;
    return minimum.boundedTo(room(area, frame));
}

WindowPlacement openingPlacement(QSize wanted, QSize minimum, const QRect &area, const QMargins &frame)
{
    if (!area.isValid())
        return {minimum, QRect(QPoint(), wanted.expandedTo(minimum))};
    const QSize space = room(area, frame);
    const QSize least = minimum.boundedTo(space);
    const QSize size = wanted.boundedTo(space).expandedTo(least);
    const QPoint topLeft(area.x() + frame.left() + (space.width() - size.width()) / 2,
                         area.y() + frame.top() + (space.height() - size.height()) / 2);
    return {least, QRect(topLeft, size)};
}

QRect keptInside(const QRect &geometry, const QRect &area, const QMargins &frame)
{
    if (!area.isValid())
        return geometry;
    const QSize size = geometry.size().boundedTo(room(area, frame));
    // QRect's right() and bottom() are the last pixel inside: work with the ends.
    const int lowX = area.x() + frame.left();
    const int lowY = area.y() + frame.top();
    const int highX = area.x() + area.width() - frame.right() - size.width();
    const int highY = area.y() + area.height() - frame.bottom() - size.height();
    return QRect(QPoint(clampInto(geometry.x(), lowX, highX), clampInto(geometry.y(), lowY, highY)), size);
}
