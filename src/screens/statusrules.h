#pragma once

#include "core/statusresult.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

// One figure of the Status screen.
struct StatusTile
{
    QString label;
    QString value;
    QString unit;
    QString sub;
    bool operator==(const StatusTile &) const = default;
};

// What the Status screen shows and when it warns, worked out from a sample and the
// model's values alone.
class StatusRules
{
public:
    static constexpr int kAlertWindow = 20;
    static constexpr int kAlertMinimum = 5;

    static QList<StatusTile> tiles(const StatusResult &sample, qint64 freeSpace, qint64 volumeTotal);
    static QString pressureText(const Memory &memory);
    static QString footnote(const StatusResult &sample);
    // The mean of the newest 20 CPU values (at least 5 of them) is above the threshold.
    static bool sustainedCPUHigh(const QList<double> &cpuSeries, int threshold);
    static QString alertText(int threshold);
    // The points of one series drawn in a size: oldest at the left edge, newest at the
    // right, 100 % at 40/44 of the height. Fewer than two values draw nothing.
    static QList<QPointF> linePoints(const QList<double> &series, QSizeF size);
};
