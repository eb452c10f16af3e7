/*
 * Checks the StatusRules functions that turn one StatusResult into the status screen's tiles,
 * wording, alert and chart points. The sample() result feeds several slots, and each slot
 * overrides only the field it is testing. tiles() also takes the volume's free and total bytes as
 * separate arguments. The checks cover rounding, thresholds, the window used for sustained load,
 * and the clamping of chart values.
 */
#include "screens/statusrules.h"
#include "support/testhome.h"

#include <QTest>

#include <limits>

namespace {

StatusResult sample()
{
    StatusResult s;
    s.healthScore = 92;
    s.healthScoreMsg = QStringLiteral("Excellent");
    s.uptime = QStringLiteral("3d 4h");
    s.hardware.model = QStringLiteral("ThinkStation");
    s.hardware.cpuModel = QStringLiteral("Ryzen 9");
    s.cpu.usage = 37.6;
    s.cpu.load1 = 1.234;
    s.cpu.load5 = 0.5;
    s.cpu.load15 = 0.25;
    s.memory.used = 8'250'000'000;
    s.memory.total = 17'179'869'184;
    s.memory.usedPercent = 48;
    return s;
}

} // namespace

class TestStatusRules : public QObject
{
    Q_OBJECT

private slots:
    void tiles()
    {
        // The volume has 123,400,000,000 bytes free out of 500,000,000,000.
        const QList<StatusTile> tiles = StatusRules::tiles(sample(), 123'400'000'000, 500'000'000'000);
        QCOMPARE(tiles.size(), 4);
        QCOMPARE(tiles[0], (StatusTile{"Health", "92", "/ 100", "Excellent"}));
        // A usage of 37.6 rounds to 38. The load values are shown to two decimals, so 1.234
        // becomes 1.23.
        QCOMPARE(tiles[1], (StatusTile{"CPU", "38", "%", "Load 1.23 · 0.50 · 0.25"}));
        // Sizes are in decimal gigabytes: 8,250,000,000 used shows as 8.2, and 17,179,869,184
        // total shows as 17 GB.
        QCOMPARE(tiles[2], (StatusTile{"Memory", "8.2", "of 17 GB", "Pressure normal"}));
        // 123.4 GB free shows as 123. 123.4 / 500 is 24.68 percent, which shows as 25%.
        QCOMPARE(tiles[3], (StatusTile{"Free space", "123", "GB", "25% of 500 GB"}));

        // An unreadable volume: zeros, not a division by zero.
        QCOMPARE(StatusRules::tiles(sample(), 0, 0)[3], (StatusTile{"Free space", "0", "GB", "0% of 0 GB"}));
    }

    void memoryTotalRoundsHalvesUp_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("unit");
        QTest::addRow("16 GiB") << qint64(17'179'869'184) << "of 17 GB";
        // 16,500,000,000 bytes is 16.5 GB and rounds up to 17. One byte less rounds down to 16.
        QTest::addRow("exactly a half") << qint64(16'500'000'000) << "of 17 GB";
        QTest::addRow("just under a half") << qint64(16'499'999'999) << "of 16 GB";
    }

    void memoryTotalRoundsHalvesUp()
    {
        QFETCH(qint64, total);
        QFETCH(QString, unit);
        StatusResult s = sample();
        s.memory.total = total;
        QCOMPARE(StatusRules::tiles(s, 0, 0)[2].unit, unit);
    }

    void pressure_data()
    {
        QTest::addColumn<QString>("pressure");
        QTest::addColumn<double>("percent");
        QTest::addColumn<QString>("expected");
        // Exactly 85 percent is still normal. Only values strictly above 85 count as high.
        QTest::addRow("85 is normal") << "" << 85.0 << "Pressure normal";
        QTest::addRow("above 85 is high") << "" << 85.01 << "Pressure high";
        // A non-empty pressure field is used as is, even when the percentage is low.
        QTest::addRow("the tool's word wins") << "Warning" << 10.0 << "Warning";
    }

    void pressure()
    {
        QFETCH(QString, pressure);
        QFETCH(double, percent);
        QFETCH(QString, expected);
        Memory m;
        m.pressure = pressure;
        m.usedPercent = percent;
        QCOMPARE(StatusRules::pressureText(m), expected);
    }

    void sustainedCPUHigh_data()
    {
        QTest::addColumn<QList<double>>("series");
        QTest::addColumn<bool>("high");
        // Fewer than five samples never count as high, even when every one is 100.
        QTest::addRow("four values never") << QList<double>(4, 100) << false;
        // The mean here is 80, which equals the threshold, so it is not high. The check is
        // strictly above.
        QTest::addRow("mean equal to the threshold") << QList<double>{70, 90, 80, 80, 80} << false;
        // 70, 90, 80, 80, 81 average 80.2, which is above 80.
        QTest::addRow("mean above") << QList<double>{70, 90, 80, 80, 81} << true;
        QList<double> thirty(10, 0);
        thirty += QList<double>(20, 90);
        // The newest 20 samples average 90. All 30 together would average 60 and miss the
        // threshold.
        QTest::addRow("only the newest 20 count") << thirty << true;
        QList<double> oldHigh(10, 100);
        oldHigh += QList<double>(20, 10);
        // The newest 20 samples average 10, so the older readings at 100 do not matter.
        QTest::addRow("old load is forgotten") << oldHigh << false;
    }

    void sustainedCPUHigh()
    {
        QFETCH(QList<double>, series);
        QFETCH(bool, high);
        QCOMPARE(StatusRules::sustainedCPUHigh(series, 80), high);
    }

    void texts()
    {
        QCOMPARE(StatusRules::alertText(80), QStringLiteral("CPU has been above 80% for a minute."));
        QCOMPARE(StatusRules::footnote(sample()),
                 QStringLiteral("Polled live from mo. ThinkStation · Ryzen 9 · uptime 3d 4h. Tovik reads status only."));
    }

    void linePoints()
    {
        const QSizeF size(100, 44);
        // Fewer than two values give no points, since a single value cannot make a line.
        QVERIFY(StatusRules::linePoints({}, size).isEmpty());
        QVERIFY(StatusRules::linePoints({50}, size).isEmpty());
        // x spreads the values across the full width. Value 0 maps to the bottom (44) and value
        // 100 maps to 4, which leaves a 4-unit top margin.
        QCOMPARE(StatusRules::linePoints({0, 100}, size), (QList<QPointF>{{0, 44}, {100, 4}}));
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // 150 clamps to 100 (y 4), while -5 and NaN both count as 0 (y 44). 50 gives 44 - 0.5 × 40
        // = 24, and 25 gives 34. The five points sit 25 apart in x.
        QCOMPARE(StatusRules::linePoints({150, -5, nan, 50, 25}, size),
                 (QList<QPointF>{{0, 4}, {25, 44}, {50, 44}, {75, 24}, {100, 34}}));
    }
};

TOVIK_TEST_GUILESS_MAIN(TestStatusRules)
#include "tst_statusrules.moc"
