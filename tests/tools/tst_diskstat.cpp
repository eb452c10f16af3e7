#include "mo/diskstat.h"

#include <QTest>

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
};

QTEST_GUILESS_MAIN(TestDiskStat)
#include "tst_diskstat.moc"
