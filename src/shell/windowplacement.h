#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

// Where a window goes inside a screen's available area (the screen less its panels and
// docks), given the frame the window manager draws around it (`frame`, empty while it
// is not known). Every rectangle and size here is of the window's content, without
// the frame; the frame too stays inside the area.
struct WindowPlacement
{
    QSize minimum;
    QRect geometry;
};

// The opening placement: the wanted size and minimum, each bounded by the room the
// area leaves, centred in it. A minimum that fits stays as it is.
WindowPlacement openingPlacement(QSize wanted, QSize minimum, const QRect &area, const QMargins &frame);

// The minimum bounded by the room the area leaves.
QSize minimumInside(QSize minimum, const QRect &area, const QMargins &frame);

// `geometry` moved, and shrunk where it must be, so that it lies inside the area with
// its frame; a window that already does stays where it is.
QRect keptInside(const QRect &geometry, const QRect &area, const QMargins &frame);
