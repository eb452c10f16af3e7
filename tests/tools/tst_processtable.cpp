#include "mo/processtable.h"
#include "mo/sysfile.h"
#include "support/patience.h"

#include <QDeadlineTimer>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <unistd.h>

namespace {

// The CPU ticks `pid` has used, user and system, or 0 once it is gone.
unsigned long long ticksOf(qint64 pid)
{
    const std::string stat = readSmallFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    const std::vector<std::string_view> fields = splitFields(std::string_view(stat).substr(close + 1));
    return fields.size() > 12 ? toUnsigned(fields[11]) + toUnsigned(fields[12]) : 0;
}

// Returns once `pid` has used `ticks` more of CPU time: a wait for the work done, however
// slowly a busy machine lets it run.
bool burn(qint64 pid, unsigned long long ticks)
{
    const unsigned long long until = ticksOf(pid) + ticks;
    const QDeadlineTimer giveUp(120'000);
    while (ticksOf(pid) < until) {
        if (giveUp.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

// A one-thread shell loop that uses a whole core until it goes out of scope.
class BusyLoop
{
public:
    BusyLoop() { m_process.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")}); }
    ~BusyLoop()
    {
        m_process.kill();
        m_process.waitForFinished(tovik::test::patience);
    }
    bool started() { return m_process.waitForStarted(tovik::test::patience); }
    QString error() const { return m_process.errorString(); }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
};

// On the real clock, a busy machine may preempt the table inside any reading: only a
// span longer than such a preemption counts as a stall here, still well short of the
// 50 ticks (half a second at least) each test stalls a reading for.
constexpr double busyMachineStall = 0.3;

} // namespace

class TestProcessTable : public QObject
{
    Q_OBJECT

    // The row of `pid` among every process read, or an empty object.
    static QJsonObject rowOf(const ProcessTable &table, qint64 pid)
    {
        for (const QJsonValue &row : table.top(table.count(), 1)) {
            if (row[QStringLiteral("pid")].toInteger() == pid)
                return row.toObject();
        }
        return {};
    }

private slots:
    // Every process is read from /proc, this one and its children with their parent;
    // one that ended is gone at the next reading, though its stat file was kept open.
    void readsEveryProcess_data()
    {
        QTest::addColumn<bool>("endFirst");
        QTest::addRow("running") << false;
        QTest::addRow("ended since the reading before") << true;
    }

    void readsEveryProcess()
    {
        QFETCH(bool, endFirst);
        QProcess children[2];
        qint64 pids[2] = {};
        for (int i = 0; i < 2; ++i) {
            children[i].start(QStringLiteral("sleep"), {QStringLiteral("30")});
            QVERIFY2(children[i].waitForStarted(tovik::test::patience), qPrintable(children[i].errorString()));
            pids[i] = children[i].processId();
        }
        const auto stop = qScopeGuard([&] {
            for (QProcess &child : children) {
                child.kill();
                child.waitForFinished(tovik::test::patience);
            }
        });
        ProcessTable table;
        table.update();
        if (endFirst) {
            children[0].kill();
            QVERIFY(children[0].waitForFinished(tovik::test::patience));
            table.update();
        }
        QCOMPARE(rowOf(table, ::getpid())[QStringLiteral("ppid")].toInteger(), qint64(::getppid()));
        const QJsonObject first = rowOf(table, pids[0]);
        if (endFirst) {
            QVERIFY(first.isEmpty());
        } else {
            QCOMPARE(first[QStringLiteral("ppid")].toInteger(), qint64(::getpid()));
            QCOMPARE(first[QStringLiteral("name")].toString(), QStringLiteral("sleep"));
        }
        QCOMPARE(rowOf(table, pids[1])[QStringLiteral("ppid")].toInteger(), qint64(::getpid()));
    }

    // A one-thread busy process uses at most one core, and its share is counted over the
    // time between its own readings. Here the table is stalled after it took a time at
    // the start of a reading and before it read the process (as a stopped tool would
    // be): that reading must not show more than one core, nor the next one a share
    // diluted by the stall.
    void shareOverItsOwnReadings()
    {
        BusyLoop busy;
        QVERIFY2(busy.started(), qPrintable(busy.error()));
        const qint64 pid = busy.pid();
        constexpr unsigned long long ticks = 50;
        bool stallNext = false;
        bool burned = true;
        double stallEnded = 0;
        ProcessTable table([&] {
            const double now = monotonicSeconds();
            if (std::exchange(stallNext, false)) {
                burned = burn(pid, ticks);
                stallEnded = monotonicSeconds();
            }
            return now;
        }, {}, busyMachineStall);
        const double ticksPerSecond = double(sysconf(_SC_CLK_TCK));
        auto shareOf = [&] { return rowOf(table, pid)[QStringLiteral("cpu")].toDouble(); };

        table.update();
        const double stalledStart = monotonicSeconds();
        stallNext = true;
        table.update();
        QVERIFY(burned);
        const double stalled = shareOf();
        QVERIFY2(stalled <= 105, qPrintable(QStringLiteral("%1 % over the stalled reading").arg(stalled)));
        const double least = 100.0 * double(ticks) / ticksPerSecond / (monotonicSeconds() - stalledStart);
        QVERIFY2(stalled >= least - 5, qPrintable(QStringLiteral("%1 %, least %2 %").arg(stalled).arg(least)));

        QVERIFY(burn(pid, ticks));
        table.update();
        const double after = shareOf();
        QVERIFY2(after <= 105, qPrintable(QStringLiteral("%1 % over the reading after").arg(after)));
        // Its ticks were counted from a reading made after the stall ended.
        const double atLeast = 100.0 * double(ticks) / ticksPerSecond / (monotonicSeconds() - stallEnded);
        QVERIFY2(after >= atLeast - 5, qPrintable(QStringLiteral("%1 %, least %2 %").arg(after).arg(atLeast)));
    }

    // Held right after the busy process's stat was read and before the clock was (a
    // stop or preemption at the read's exit): that reading shows the share before it,
    // and the next is measured from the last settled reading, over the time the ticks
    // can have run in, never above one core.
    void shareThroughAStallAfterItsRead()
    {
        BusyLoop busy;
        QVERIFY2(busy.started(), qPrintable(busy.error()));
        const qint64 pid = busy.pid();
        constexpr unsigned long long between = 15;
        constexpr unsigned long long stallTicks = 50;
        bool stallNext = false;
        bool burned = true;
        ProcessTable table(monotonicSeconds, [&](int read) {
            if (read == pid && std::exchange(stallNext, false))
                burned = burn(pid, stallTicks);
        }, busyMachineStall);
        auto shareOf = [&] { return rowOf(table, pid)[QStringLiteral("cpu")].toDouble(); };

        table.update();
        QVERIFY(burn(pid, between));
        const double settledStart = monotonicSeconds();
        table.update();
        const double settled = shareOf();
        QVERIFY2(settled > 0 && settled <= 105, qPrintable(QStringLiteral("%1 % before the stall").arg(settled)));

        QVERIFY(burn(pid, between));
        stallNext = true;
        table.update();
        QVERIFY(burned);
        QCOMPARE(shareOf(), settled);

        QVERIFY(burn(pid, between));
        table.update();
        const double after = shareOf();
        QVERIFY2(after <= 105, qPrintable(QStringLiteral("%1 % over the reading after the stall").arg(after)));
        const double ticksPerSecond = double(sysconf(_SC_CLK_TCK));
        const double least =
            100.0 * double(2 * between + stallTicks) / ticksPerSecond / (monotonicSeconds() - settledStart);
        QVERIFY2(after >= least - 5, qPrintable(QStringLiteral("%1 %, least %2 %").arg(after).arg(least)));
    }
};

QTEST_GUILESS_MAIN(TestProcessTable)
#include "tst_processtable.moc"
