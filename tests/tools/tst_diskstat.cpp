#include "mo/diskstat.h"
#include "tools/steadycounters.h"

#include <QTest>

#include <cmath>

namespace {

// /proc/diskstats with one disk reading half of what it writes, in 512-byte sectors.
std::string diskTable(unsigned long long written)
{
    const unsigned long long sectors = written / 512;
    return "   8       0 sda 100 0 " + std::to_string(sectors / 2) + " 50 200 0 " + std::to_string(sectors)
        + " 80 0 120 130\n";
}

bool near(double value, double expected)
{
    return std::abs(value - expected) <= expected / 10;
}

} // namespace

class TestDiskStat : public QObject
{
    Q_OBJECT

private slots:
    // As df shows it: used ÷ (used + available), so blocks kept for the superuser count
    // as neither.
    void usedPercent_data()
    {
        QTest::addColumn<qulonglong>("used");
        QTest::addColumn<qulonglong>("available");
        QTest::addColumn<double>("percent");
        QTest::addRow("half") << 500ULL << 500ULL << 50.0;
        // 1000 blocks with 50 reserved: 400 used, 550 free to the user.
        QTest::addRow("reserved blocks left out") << 400ULL << 550ULL << 100.0 * 400 / 950;
        QTest::addRow("full for the user, reserve left") << 950ULL << 0ULL << 100.0;
        QTest::addRow("empty file system") << 0ULL << 0ULL << 0.0;
    }

    void usedPercent()
    {
        QFETCH(qulonglong, used);
        QFETCH(qulonglong, available);
        QFETCH(double, percent);
        QCOMPARE(DiskStat::usedPercent(used, available), percent);
    }

    // A steady writer shows its rate in every sample, wherever the tool was held: a
    // reading stalled inside is neither compared with nor counted from.
    void steadyRateThroughStalls_data()
    {
        using Stall = SteadyCounters::Stall;
        QTest::addColumn<Stall>("where");
        QTest::addColumn<QSet<int>>("stalled");
        QTest::addRow("none") << Stall::AfterRead << QSet<int>{};
        QTest::addRow("after the 3rd and 5th read") << Stall::AfterRead << QSet<int>{3, 5};
        QTest::addRow("before the 3rd read") << Stall::BeforeRead << QSet<int>{3};
        QTest::addRow("between samples") << Stall::BetweenSamples << QSet<int>{3};
        QTest::addRow("after the first read") << Stall::AfterRead << QSet<int>{1};
        QTest::addRow("after three reads in a row") << Stall::AfterRead << QSet<int>{2, 3, 4};
    }

    void steadyRateThroughStalls()
    {
        QFETCH(SteadyCounters::Stall, where);
        QFETCH(QSet<int>, stalled);
        SteadyCounters writer;
        writer.where = where;
        writer.stalledReadings = stalled;
        DiskStat disks(writer.source(diskTable));
        const double written = writer.bytesPerSecond / 1e6;
        bool measured = false;
        for (int sample = 1; sample <= 8; ++sample) {
            disks.update(writer.clock());
            writer.nextSample();
            const QJsonObject io = disks.io();
            const double writeRate = io[QStringLiteral("write_rate")].toDouble();
            const double readRate = io[QStringLiteral("read_rate")].toDouble();
            // Nothing measured yet shows 0; once measured, always the rate.
            measured = measured || writeRate != 0;
            QVERIFY2(measured ? near(writeRate, written) && near(readRate, written / 2) : readRate == 0,
                     qPrintable(QStringLiteral("%1 MB/s written, %2 read in sample %3")
                                    .arg(writeRate).arg(readRate).arg(sample)));
        }
        QVERIFY(measured);
    }
};

QTEST_GUILESS_MAIN(TestDiskStat)
#include "tst_diskstat.moc"
