/*
 * Checks HomeSummary as a plain value. Each test sets its loaded flags, counts and byte totals by
 * hand, then reads what the summary derives through isCounting, heroTitle, reclaimTotal,
 * purgeTotal and cards. The loaded helper lets card tests vary a single number. The expectations
 * tie the hero title to the counting state, sum only loaded totals plus installer bytes, and fix
 * the card order, subtitles and muting.
 */
#include "screens/homesummary.h"
#include "support/testhome.h"

#include <QTest>

// The Home screen's totals, counting rule, hero title and cards.
class TestHomeSummary : public QObject
{
    Q_OBJECT

private:
    // Chained assignment marks cleanLoaded, purgeLoaded and appsLoaded as true and gives all four
    // counts the same n. Byte totals and installersLoading keep what a default HomeSummary holds.
    static HomeSummary loaded(int n)
    {
        HomeSummary s;
        s.cleanLoaded = s.purgeLoaded = s.appsLoaded = true;
        s.cleanCount = s.purgeCount = s.installerCount = s.appCount = n;
        return s;
    }

private slots:
    // Counting is false only where both scans are loaded and no installer scan runs. A running
    // installer scan keeps an otherwise finished summary counting.
    void counting_data()
    {
        QTest::addColumn<bool>("clean");
        QTest::addColumn<bool>("purge");
        QTest::addColumn<bool>("installersLoading");
        QTest::addColumn<bool>("counting");
        QTest::addRow("nothing loaded") << false << false << false << true;
        QTest::addRow("clean only") << true << false << false << true;
        QTest::addRow("purge only") << false << true << false << true;
        QTest::addRow("both, no installer scan") << true << true << false << false;
        QTest::addRow("both, installer scan running") << true << true << true << true;
    }
    void counting()
    {
        HomeSummary s;
        QFETCH(bool, clean);
        QFETCH(bool, purge);
        QFETCH(bool, installersLoading);
        s.cleanLoaded = clean;
        s.purgeLoaded = purge;
        s.installersLoading = installersLoading;
        QTEST(s.isCounting(), "counting");
        // The counting prefix of the hero title must appear exactly when isCounting is true.
        QCOMPARE(s.heroTitle().startsWith("Counting what you\ncan reclaim…"), s.isCounting());
    }

    void total()
    {
        HomeSummary s = loaded(0);
        // With both scans loaded, 2'000'000'000 + 500'000'000 = 2'500'000'000 bytes, which the
        // title shows as 2.50 GB: decimal gigabytes with two decimals.
        s.cleanTotals = 2'000'000'000;
        s.purgeBytes = 500'000'000;
        QCOMPARE(s.reclaimTotal(), 2'500'000'000);
        QCOMPARE(s.heroTitle(), "You can reclaim\n2.50 GB today");
        // Totals of scans not loaded are left out; installers always count.
        s.cleanLoaded = false;
        s.purgeLoaded = false;
        s.installerBytes = 1000;
        // An unloaded purge scan gives an empty purgeTotal rather than 0, and reclaimTotal keeps
        // only the 1000 installer bytes.
        QCOMPARE(s.purgeTotal(), std::nullopt);
        QCOMPARE(s.reclaimTotal(), 1000);
    }

    // Only n == 1 takes the singular and 0 is plural. The installer subtitle pluralizes by
    // appending s to the whole phrase.
    void cards_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QStringList>("subs");
        QTest::addRow("one") << 1 << QStringList{"1 category of rebuildable files", "1 project build folder",
                                                 "1 disk image or package", "1 app installed"};
        QTest::addRow("two") << 2 << QStringList{"2 categories of rebuildable files", "2 project build folders",
                                                 "2 disk image or packages", "2 apps installed"};
        QTest::addRow("none") << 0 << QStringList{"0 categories of rebuildable files", "0 project build folders",
                                                  "0 disk image or packages", "0 apps installed"};
    }
    void cards()
    {
        QFETCH(int, n);
        QFETCH(QStringList, subs);
        const QList<HomeCard> cards = loaded(n).cards();
        QCOMPARE(cards.size(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(cards.at(i).sub, subs.at(i));
        // The Uninstall card carries no byte figure, only a dash, and is muted, while the three
        // reclaim cards are not muted once loaded.
        QCOMPARE(cards.at(3).size, "—");
        QVERIFY(cards.at(3).muted);
        QVERIFY(!cards.at(0).muted && !cards.at(1).muted && !cards.at(2).muted);
    }

    void cardsWhileScanning()
    {
        HomeSummary s; // nothing loaded, no installers
        const QList<HomeCard> cards = s.cards();
        QStringList names, gos, symbols;
        for (const HomeCard &card : cards) {
            names << card.name;
            gos << card.go;
            symbols << card.symbol;
        }
        // Cards come as Clean, Purge, Installers, Uninstall at indexes 0 to 3, which the other
        // tests rely on when they index at(1) or at(3).
        QCOMPARE(names, (QStringList{"Clean", "Purge", "Installers", "Uninstall"}));
        QCOMPARE(gos, (QStringList{"clean", "purge", "installer", "uninstall"}));
        QCOMPARE(symbols, (QStringList{"sparkles", "folder.badge.minus", "square.and.arrow.down", "trash"}));
        // With neither scan loaded, Clean and Purge show a plain description and a muted
        // Scanning…. Installers, with no scan running, already count 0 bytes and are not muted.
        QCOMPARE(cards.at(0).sub, "Rebuildable caches and logs");
        QCOMPARE(cards.at(0).size, "Scanning…");
        QVERIFY(cards.at(0).muted);
        QCOMPARE(cards.at(1).sub, "Project build artifacts");
        QCOMPARE(cards.at(1).size, "Scanning…");
        QVERIFY(cards.at(1).muted);
        QCOMPARE(cards.at(2).sub, "0 disk image or packages");
        QCOMPARE(cards.at(2).size, "0 bytes");
        QVERIFY(!cards.at(2).muted);
        QCOMPARE(cards.at(3).sub, "Installed applications");
    }

    void excludedProjectCountsInNumberOnly()
    {
        // purgeCount and purgeBytes are set apart here. The card counts both listed projects,
        // while its size and the reclaim total use only the 300'000 unexcluded bytes, shown as 300
        // KB.
        HomeSummary s = loaded(0);
        s.purgeCount = 2;       // both projects listed
        s.purgeBytes = 300'000; // only the one no exclusion covers
        QCOMPARE(s.cards().at(1).sub, "2 project build folders");
        QCOMPARE(s.cards().at(1).size, "300 KB");
        QCOMPARE(s.reclaimTotal(), 300'000);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestHomeSummary)
#include "tst_homesummary.moc"
