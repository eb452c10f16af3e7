#include "mo/networkstat.h"
#include "tools/steadycounters.h"

#include <QJsonObject>
#include <QTest>

#include <cmath>

namespace {

constexpr int sampleCount = 8;

// /proc/net/dev with one interface receiving a quarter of what it sends.
std::string deviceTable(unsigned long long sent)
{
    return "Inter-|   Receive                                                |  Transmit\n"
           " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets\n"
           "  eth0: "
        + std::to_string(sent / 4) + " 10 0 0 0 0 0 0 " + std::to_string(sent) + " 20 0 0 0 0 0 0\n";
}

bool near(double value, double expected)
{
    return std::abs(value - expected) <= expected / 10;
}

} // namespace

class TestNetworkStat : public QObject
{
    Q_OBJECT

private slots:
    // A steady upload shows its rate in every sample, wherever the tool was held: a
    // reading stalled inside is neither compared with nor counted from, and its sample
    // repeats the figure before it.
    void steadyRateThroughStalls_data()
    {
        using Stall = SteadyCounters::Stall;
        QTest::addColumn<Stall>("where");
        QTest::addColumn<QSet<int>>("stalled");
        QTest::addColumn<int>("figures"); // samples with a rate in the history
        QTest::addRow("none") << Stall::AfterRead << QSet<int>{} << sampleCount - 1;
        QTest::addRow("after the 3rd and 5th read") << Stall::AfterRead << QSet<int>{3, 5} << sampleCount - 1;
        QTest::addRow("before the 3rd read") << Stall::BeforeRead << QSet<int>{3} << sampleCount - 1;
        QTest::addRow("between samples") << Stall::BetweenSamples << QSet<int>{3} << sampleCount - 1;
        // With no settled reading to compare with, nothing is shown until there are two.
        QTest::addRow("after the first read") << Stall::AfterRead << QSet<int>{1} << sampleCount - 2;
        QTest::addRow("after three reads in a row") << Stall::AfterRead << QSet<int>{2, 3, 4} << sampleCount - 4;
    }

    void steadyRateThroughStalls()
    {
        QFETCH(SteadyCounters::Stall, where);
        QFETCH(QSet<int>, stalled);
        QFETCH(int, figures);
        SteadyCounters upload;
        upload.where = where;
        upload.stalledReadings = stalled;
        NetworkStat network(upload.source(deviceTable));
        const double sent = upload.bytesPerSecond / 1e6;
        for (int sample = 1; sample <= sampleCount; ++sample) {
            network.update(upload.clock());
            upload.nextSample();
            const QJsonObject eth0 = network.interfaces().at(0).toObject();
            const double shown = eth0[QStringLiteral("tx_rate_mbs")].toDouble();
            // Nothing measured yet shows 0; once measured, always the rate.
            const bool measured = !network.history()[QStringLiteral("tx_history")].toArray().isEmpty();
            QVERIFY2(measured ? near(shown, sent) : shown == 0,
                     qPrintable(QStringLiteral("%1 MB/s in sample %2").arg(shown).arg(sample)));
        }
        const QJsonObject history = network.history();
        const QJsonArray sentHistory = history[QStringLiteral("tx_history")].toArray();
        const QJsonArray receivedHistory = history[QStringLiteral("rx_history")].toArray();
        QCOMPARE(sentHistory.size(), figures);
        QCOMPARE(receivedHistory.size(), figures);
        for (qsizetype i = 0; i < sentHistory.size(); ++i) {
            QVERIFY2(near(sentHistory.at(i).toDouble(), sent),
                     qPrintable(QStringLiteral("sent %1 MB/s in figure %2").arg(sentHistory.at(i).toDouble()).arg(i)));
            const double received = receivedHistory.at(i).toDouble();
            QVERIFY2(near(received, sent / 4),
                     qPrintable(QStringLiteral("received %1 MB/s in figure %2").arg(received).arg(i)));
        }
    }
};

QTEST_GUILESS_MAIN(TestNetworkStat)
#include "tst_networkstat.moc"
