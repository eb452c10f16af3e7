#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the tray panel of the given size goes: under its tray icon, or above it when
// there is no room below, or beside it for a tray at the left or right of the screen;
// centred on the icon along that edge. The panel always lies inside `area` (the
// screen's available area) and never over `icon`, as long as it fits the area at all.
// With no icon geometry (some trays do not tell) it goes in the top trailing corner.
QPoint panelPosition(QSize panel, const QRect &icon, const QRect &area);
