#include "mo/statuswatch.h"

#include <QTest>

namespace {

constexpr long long intervalMs = 1000;

using Delays = QHash<int, long long>; // by the index of the sample
using Times = QList<long long>;

// Time moves only when the watch waits or samples. Each wait ends at its deadline
// plus the wake delay given for it (a stall when large); each sample takes a moment,
// or longer where a stall is given for it.
class FakeClock : public WatchClock
{
public:
    Delays wakeDelays; // of the wait for each sample
    Delays sampleStalls;
    long long sampleCostMs = 5;
    long long now = 10'000;
    int waits = 0;

    long long nowMs() override { return now; }
    bool waitUntil(long long deadlineMs) override
    {
        now = std::max(now, deadlineMs) + wakeDelays.value(waits++);
        return true;
    }
};

// The times at which the samples read the system, counted from the start.
Times sampleTimes(FakeClock &clock, int count, bool watch = true)
{
    const long long start = clock.now;
    Times times;
    paceSamples(clock, intervalMs, watch, [&] {
        times.append(clock.now - start);
        clock.now += clock.sampleCostMs + clock.sampleStalls.value(int(times.size()) - 1);
        return times.size() < count;
    });
    return times;
}

} // namespace

class TestStatusWatch : public QObject
{
    Q_OBJECT

private slots:
    void pace_data()
    {
        QTest::addColumn<Delays>("wakeDelays");
        QTest::addColumn<Delays>("sampleStalls");
        QTest::addColumn<Times>("expected");
        QTest::addRow("on time") << Delays{} << Delays{} << Times{500, 1500, 2500, 3500, 4500};
        // Waking a little late each time does not push the samples along.
        QTest::addRow("ordinary wake-up delays keep to the grid")
            << Delays{{0, 3}, {1, 2}, {2, 40}, {3, 90}, {4, 1}} << Delays{}
            << Times{503, 1502, 2540, 3590, 4501};
        // Stopped 2.5 intervals in the wait for the second sample: one sample on waking,
        // the next a full interval after it, not at once.
        QTest::addRow("stall of two and a half intervals")
            << Delays{{1, 2500}} << Delays{} << Times{500, 4000, 5000, 6000};
        QTest::addRow("late by less than an interval") << Delays{{1, 400}} << Delays{} << Times{500, 1900, 2900, 3900};
        // Stopped inside the second sample: the next one comes a whole interval after it ended.
        QTest::addRow("stall while sampling") << Delays{} << Delays{{1, 2500}} << Times{500, 1500, 5005, 6005};
        QTest::addRow("slow sample") << Delays{} << Delays{{1, 800}} << Times{500, 1500, 3305, 4305};
        // A sample a little slower than usual keeps to the grid.
        QTest::addRow("sample slower by less than a late wake-up")
            << Delays{} << Delays{{1, 60}} << Times{500, 1500, 2500, 3500};
    }

    void pace()
    {
        QFETCH(Delays, wakeDelays);
        QFETCH(Delays, sampleStalls);
        QFETCH(Times, expected);
        FakeClock clock;
        clock.wakeDelays = wakeDelays;
        clock.sampleStalls = sampleStalls;
        const Times times = sampleTimes(clock, int(expected.size()));
        QCOMPARE(times, expected);
        for (qsizetype i = 1; i < times.size(); ++i)
            QVERIFY2(times[i] - times[i - 1] >= intervalMs / 2,
                     qPrintable(QStringLiteral("sample %1 measured over %2 ms").arg(i).arg(times[i] - times[i - 1])));
    }

    void oneSampleWithoutWatch()
    {
        FakeClock clock;
        QCOMPARE(sampleTimes(clock, 5, false), Times{500});
    }
};

QTEST_GUILESS_MAIN(TestStatusWatch)
#include "tst_statuswatch.moc"
