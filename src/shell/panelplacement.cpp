#include "panelplacement.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

// Gap between the icon and the panel, and between the panel and the area's edge when
// there is no icon to follow.
constexpr int gap = 4;
constexpr int cornerMargin = 8;

enum class Side { Below, Above, Right, Left };

// The lowest of `low` and `high` wins when the panel is larger than the room.
int clampInto(int value, int low, int high)
{
    return std::max(low, std::min(value, high));
}

// The side to try first: away from the bar the tray sits in, which usually lies
// outside the available area along one edge.
Side preferredSide(const QRect &icon, const QRect &area)
{
    if (icon.y() + icon.height() <= area.y())
        return Side::Below;
    if (icon.y() >= area.y() + area.height())
        return Side::Above;
    if (icon.x() + icon.width() <= area.x())
        return Side::Right;
    if (icon.x() >= area.x() + area.width())
        return Side::Left;
    return Side::Below;
}

} // namespace

QPoint panelPosition(QSize panel, const QRect &icon, const QRect &area)
{
    // QRect's right() and bottom() are the last pixel inside: work with the ends.
    const int maxX = area.x() + area.width() - panel.width();
    const int maxY = area.y() + area.height() - panel.height();
    if (!icon.isValid())
        return {clampInto(maxX - cornerMargin, area.x(), maxX), clampInto(area.y() + cornerMargin, area.y(), maxY)};

    const int centredX = clampInto(icon.x() + (icon.width() - panel.width()) / 2, area.x(), maxX);
    const int centredY = clampInto(icon.y() + (icon.height() - panel.height()) / 2, area.y(), maxY);
    auto at = [&](Side side) -> std::optional<QPoint> {
        switch (side) {
        case Side::Below: {
            const int y = std::max(icon.y() + icon.height() + gap, area.y());
            return y <= maxY ? std::optional(QPoint(centredX, y)) : std::nullopt;
        }
        case Side::Above: {
            const int y = std::min(icon.y() - gap - panel.height(), maxY);
            return y >= area.y() ? std::optional(QPoint(centredX, y)) : std::nullopt;
        }
        case Side::Right: {
            const int x = std::max(icon.x() + icon.width() + gap, area.x());
            return x <= maxX ? std::optional(QPoint(x, centredY)) : std::nullopt;
        }
        case Side::Left: {
            const int x = std::min(icon.x() - gap - panel.width(), maxX);
            return x >= area.x() ? std::optional(QPoint(x, centredY)) : std::nullopt;
        }
        }
        return std::nullopt;
    };

    const Side first = preferredSide(icon, area);
    if (const auto placed = at(first))
        return *placed;
    for (Side side : std::array{Side::Below, Side::Above, Side::Right, Side::Left}) {
        if (const auto placed = at(side))
            return *placed;
    }
    // No room on any side of the icon: the panel's top left corner at least stays on
    // the screen.
    return area.topLeft();
}
