#include "core/seenfolders.h"
#include "support/testhome.h"

#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

class TestSeenFolders : public QObject
{
    Q_OBJECT

private slots:
    // Each folder is a first visit exactly once, however many the set holds and from
    // whichever thread it comes: one taken twice would be walked twice, one refused
    // the first time never walked at all.
    void eachFolderIsFirstOnce_data()
    {
        QTest::addColumn<int>("folders");
        QTest::addColumn<int>("threads");
        QTest::addRow("a few") << 10 << 1;
        QTest::addRow("enough to grow every shard many times") << 200'000 << 1;
        QTest::addRow("offered by several threads at once") << 50'000 << 8;
    }

    void eachFolderIsFirstOnce()
    {
        QFETCH(int, folders);
        QFETCH(int, threads);
        // Three devices share every inode number, and the first is {0, 0}, the
        // identity the table's free slots look like.
        const auto identity = [](int i) { return FolderIdentity{dev_t(i % 3), ino_t(i / 3)}; };
        SeenFolders seen;
        std::vector<std::atomic<int>> firsts(static_cast<size_t>(folders));
        std::vector<std::thread> offering;
        for (int t = 0; t < threads; ++t)
            offering.emplace_back([&, t] {
                for (int k = 0; k < folders; ++k) {
                    const int i = (k + t * 7919) % folders; // each thread in another order
                    if (seen.firstVisit(identity(i)))
                        ++firsts[size_t(i)];
                }
            });
        for (std::thread &thread : offering)
            thread.join();
        for (int i = 0; i < folders; ++i) {
            QVERIFY2(firsts[size_t(i)].load() == 1, qPrintable(QString::number(i)));
            QVERIFY(!seen.firstVisit(identity(i)));
        }
    }
};

TOVIK_TEST_GUILESS_MAIN(TestSeenFolders)
#include "tst_seenfolders.moc"
