/*
 * Turns one status sample, the volume's space figures and the chart series into the Status
 * screen's tile texts, footnote, CPU alert decision and chart points. Every function is static and
 * reads only its arguments. tiles calls pressureText for the memory tile's second line,
 * sustainedCPUHigh and alertText together decide and word the high-load notice, and linePoints
 * maps a series to coordinates for painting.
 */
#include "screens/statusrules.h"

#include "core/formatbytes.h"
#include "platform/pathtext.h"

#include <algorithm>
#include <cmath>

namespace {

// Decimal gigabytes, not 2^30: 16,000,000,000 bytes of memory read as 16.0 GB.
constexpr double kGB = 1e9;

} // namespace

QString StatusRules::pressureText(const Memory &memory)
{
    // A pressure text carried by the sample always wins; only an empty one falls back to the
    // used-percentage rule, where 85 still reads normal and anything above it reads high.
    if (!memory.pressure.isEmpty())
        return memory.pressure;
    return memory.usedPercent > 85 ? QStringLiteral("Pressure high") : QStringLiteral("Pressure normal");
}

QList<StatusTile> StatusRules::tiles(const StatusResult &sample, qint64 freeSpace, qint64 volumeTotal)
{
    const CPU &cpu = sample.cpu;
    const Memory &mem = sample.memory;
    // Halves away from zero, unlike the "%.0f" figures: 16.5 GB of memory reads 17.
    const qint64 memTotal = std::llround(double(mem.total) / kGB);
    // A total below 1 byte gives a 0 % share instead of dividing by zero. Example: 120e9 free of
    // 500e9 gives 24, shown as "24% of 500 GB".
    const double freeShare = volumeTotal < 1 ? 0 : double(freeSpace) / double(volumeTotal) * 100;
    return {
        {QStringLiteral("Health"), QString::number(sample.healthScore), QStringLiteral("/ 100"), sample.healthScoreMsg},
        {QStringLiteral("CPU"), formatFixed(cpu.usage, "%.0f"), QStringLiteral("%"),
         QStringLiteral("Load ") + formatFixed(cpu.load1, "%.2f") + QStringLiteral(" · ")
             + formatFixed(cpu.load5, "%.2f") + QStringLiteral(" · ") + formatFixed(cpu.load15, "%.2f")},
        {QStringLiteral("Memory"), formatFixed(double(mem.used) / kGB, "%.1f"),
         QStringLiteral("of ") + QString::number(memTotal) + QStringLiteral(" GB"), pressureText(mem)},
        {QStringLiteral("Free space"), formatFixed(double(freeSpace) / kGB, "%.0f"), QStringLiteral("GB"),
         formatFixed(freeShare, "%.0f%% of ") + formatFixed(double(volumeTotal) / kGB, "%.0f GB")},
    };
}

QString StatusRules::footnote(const StatusResult &sample)
{
    return QStringLiteral("Polled live from mo. ") + shownName(sample.hardware.model) + QStringLiteral(" · ")
        + shownName(sample.hardware.cpuModel) + QStringLiteral(" · uptime ") + sample.uptime
        + QStringLiteral(". Tovik reads status only.");
}

bool StatusRules::sustainedCPUHigh(const QList<double> &cpuSeries, int threshold)
{
    // Only the newest kAlertWindow values count, and a shorter series uses all it has. Example: 30
    // values average indexes 10 to 29; 7 values average all 7; 4 values never alert.
    const qsizetype count = std::min<qsizetype>(cpuSeries.size(), kAlertWindow);
    if (count < kAlertMinimum)
        return false;
    double sum = 0;
    for (qsizetype i = cpuSeries.size() - count; i < cpuSeries.size(); ++i)
        sum += cpuSeries[i];
    // Strictly above: a mean equal to the threshold does not alert.
    return sum / double(count) > double(threshold);
}

QString StatusRules::alertText(int threshold)
{
    return QStringLiteral("CPU has been above ") + QString::number(threshold) + QStringLiteral("% for a minute.");
}

QList<QPointF> StatusRules::linePoints(const QList<double> &series, QSizeF size)
{
    const qsizetype n = series.size();
    if (n < 2)
        return {};
    const double w = size.width();
    const double h = size.height();
    // Example: with a height of 44, scale is 40, so 100 % sits 4 units below the top and 50 % at y
    // = 24.
    const double scale = h * 40 / 44;
    QList<QPointF> points;
    points.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const double v = series[i];
        // NaN fails "v > 0" and so counts as 0.
        const double fraction = v > 0 ? std::min(v, 100.0) / 100 : 0;
        // The x positions spread evenly from 0 to w, and n - 1 is at least 1 after the size check.
        // Example: n = 3, w = 200 gives x = 0, 100, 200. Values above 100 clamp to the 100 % line.
        points.append(QPointF(w * (double(i) / double(n - 1)), h - scale * fraction));
    }
    return points;
}
