/*
 * Checks which rows the clean scan offers from folders planted in a fresh home for each test. It
 * covers scanCleanCategories over the whole table, and scanCategory on one folder, which takes an
 * id, a description, a path, whether to list children and a byte minimum. Files are written with
 * writeSized and measured as logical bytes, so each minimum is hit exactly. Results are flattened
 * by shown into path text, bytes and protected flag, then compared as ordered lists, so row order
 * is tested too.
 */
#include "core/cleanscan.h"
#include "core/pathsafety.h"
#include "core/sizes.h"
#include "platform/pathtext.h"
#include "support/filetree.h"
#include "support/testhome.h"
#include "platform/places.h"

#include <QTest>

using namespace tovik::test;

namespace {
// One row as compared: displayed path, bytes and protected flag. The defaulted equality lets
// QCOMPARE match whole lists.
struct Shown
{
    QString p;
    qint64 b;
    bool prot;
    bool operator==(const Shown &) const = default;
};

// Keeps the category's row order, so a comparison also checks largest-first sorting.
QList<Shown> shown(const Category &category)
{
    QList<Shown> result;
    for (const CatPath &path : category.paths)
        result.append({path.p(), path.b, path.prot});
    return result;
}

// Where a place of the table is, as the scan shows it.
QString shownAt(const QString &place, const QString &child = {})
{
    // Builds the path text the same way the scan displays it, home abbreviated, so expected rows
    // match exactly.
    return pathShown(abbreviatingHome(pathBytesOf(child.isEmpty() ? place : place + u'/' + child)));
}

// Returns the first category with this name, or nullptr if none has it.
const Category *named(const QList<Category> &categories, const QString &name)
{
    for (const Category &category : categories)
        if (category.name == name)
            return &category;
    return nullptr;
}
} // namespace

class TestCleanScan : public QObject
{
    Q_OBJECT

    QString m_home;

private slots:
    // Thresholds are met to the byte, whatever the file system's block size.
    void initTestCase() { setSizeSource(SizeSource::Logical); }
    // Each test starts in a new home, and m_home keeps its path for folders outside the named
    // places.
    void init() { m_home = freshHome(); }

    void listsBigVisibleChildrenLargestFirst()
    {
        // The small child is 1 byte under the 1,000,000 minimum and .cache is hidden, so neither
        // appears. The loose file counts as a child just as the folders do.
        writeSized(Places::caches() + "/com.example.big/a", 5'000'000);
        writeSized(Places::caches() + "/com.example.mid/a", 1'000'000);
        writeSized(Places::caches() + "/com.example.small/a", 999'999);
        writeSized(Places::caches() + "/.cache/a", 9'000'000);
        writeSized(Places::caches() + "/CloudKit/a", 2'000'000);
        writeSized(Places::caches() + "/loose-file", 3'000'000);

        const QList<Category> categories = scanCleanCategories();
        QCOMPARE(categories.size(), 1);
        const Category &caches = categories.first();
        QCOMPARE(caches.id, QStringLiteral("Application caches"));
        QCOMPARE(caches.desc, QStringLiteral("App caches your apps rebuild on demand"));
        QCOMPARE(caches.items, 4);
        QVERIFY(!caches.sudo);
        // CloudKit is listed but marked protected.
        QCOMPARE(shown(caches), (QList<Shown>{
                                    {shownAt(Places::caches(), "com.example.big"), 5'000'000, false},
                                    {shownAt(Places::caches(), "loose-file"), 3'000'000, false},
                                    {shownAt(Places::caches(), "CloudKit"), 2'000'000, true},
                                    {shownAt(Places::caches(), "com.example.mid"), 1'000'000, false},
                                }));
        // 5,000,000 + 3,000,000 + 2,000,000 + 1,000,000 makes this total, so the protected
        // CloudKit row still counts.
        QCOMPARE(caches.total(), 11'000'000);
        // Each row gets its own id.
        QVERIFY(caches.paths[0].id != caches.paths[1].id);
    }

    void wholeFolderRowsMeetTheMinimumExactly_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("reported");
        QTest::addRow("exactly the minimum") << qint64(1'000'000) << true;
        QTest::addRow("one byte short") << qint64(999'999) << false;
    }

    void wholeFolderRowsMeetTheMinimumExactly()
    {
        QFETCH(qint64, bytes);
        QFETCH(bool, reported);
        // The bytes are split over two subfolders, so only their sum reaches the minimum. For
        // example, 999,999 becomes 499,999 + 500,000.
        writeSized(Places::npmCache() + "/index/x", bytes / 2);
        writeSized(Places::npmCache() + "/content/y", bytes - bytes / 2);
        const QList<Category> categories = scanCleanCategories();
        QCOMPARE(categories.size(), reported ? 1 : 0);
        if (reported)
            QCOMPARE(shown(categories.first()), (QList<Shown>{{shownAt(Places::npmCache()), bytes, false}}));
    }

    void nothingToReport()
    {
        // A table folder that is a file, or children that only together pass the minimum.
        writeSized(Places::applicationLogs(), 5'000'000);
        // Each saved-state child has 600,000 bytes, under the minimum, though together they make
        // 1,200,000.
        writeSized(Places::savedApplicationState() + "/a/x", 600'000);
        writeSized(Places::savedApplicationState() + "/b/x", 600'000);
        QCOMPARE(scanCleanCategories(), QList<Category>{});
        // A folder that does not exist yields no category at all, even with a minimum of 1.
        QCOMPARE(scanCategory("x", "y", m_home + "/missing", true, 1), std::nullopt);
    }

    void equalTotalsKeepTableOrder()
    {
        writeSized(Places::savedApplicationState() + "/s/x", 2'000'000);
        writeSized(Places::xcodeDerivedData() + "/d/x", 2'000'000);
        writeSized(Places::applicationLogs() + "/l/x", 3'000'000);
        QStringList names;
        for (const Category &category : scanCleanCategories())
            names << category.name;
        // Logs lead with 3,000,000. The two 2,000,000 totals tie and stay in table order.
        QCOMPARE(names, (QStringList{"Application logs", "Xcode DerivedData", "Saved application state"}));
    }

    void neverOffersOneFolderTwiceNorOurOwnLogs()
    {
        // Our log folder put where a table row lists its children.
        qputenv("XDG_STATE_HOME", QFile::encodeName(Places::caches()));
        writeSized(Places::goBuildCache() + "/x", 4'000'000);
        writeSized(Places::caches() + "/org.app/x", 2'000'000);
        writeSized(Places::tovikLogs() + "/crashes.log", 2'000'000);
        writeSized(Places::applicationLogs() + "/Other/x.log", 2'000'000);
        const QList<Category> categories = scanCleanCategories();
        // The caches row lists only org.app. The 4,000,000 bytes written for the Go build cache
        // appear once, in their own row, and crashes.log appears in no row.
        QCOMPARE(shown(*named(categories, "Application caches")),
                 (QList<Shown>{{shownAt(Places::caches(), "org.app"), 2'000'000, false}}));
        QCOMPARE(shown(*named(categories, "Go build cache")),
                 (QList<Shown>{{shownAt(Places::goBuildCache()), 4'000'000, false}}));
        QCOMPARE(shown(*named(categories, "Application logs")),
                 (QList<Shown>{{shownAt(Places::applicationLogs(), "Other"), 2'000'000, false}}));
    }

    void aTableFolderReachedThroughALinkIsTakenAtItsRealPlace_data()
    {
        QTest::addColumn<bool>("listChildren");
        QTest::addColumn<QString>("target"); // where the link leads: "store" in the home, "outside", "home"
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("whole folder, linked in the home") << false << "store" << QStringList{"~/store/real"};
        QTest::addRow("whole folder, linked out of the home") << false << "outside" << QStringList{};
        QTest::addRow("listed children, linked in the home") << true << "store" << QStringList{"~/store/real/app"};
        QTest::addRow("listed children, linked out of the home") << true << "outside" << QStringList{};
        // The home itself is a protected place: its children are never a table's.
        QTest::addRow("listed children, linked to the home") << true << "home" << QStringList{};
    }

    void aTableFolderReachedThroughALinkIsTakenAtItsRealPlace()
    {
        QFETCH(bool, listChildren);
        QFETCH(QString, target);
        QFETCH(QStringList, expected);
        // This folder is made before m_home is replaced, so it lies outside the home that the scan
        // then uses, as the "~/" form of the expected paths shows.
        const QString outside = freshHome();
        m_home = freshHome();
        // The link's target is the home itself, a folder in the other fresh home, or a folder
        // under the current home.
        const QString real = target == "home"      ? m_home
                             : target == "outside" ? outside + "/real"
                                                   : m_home + "/store/real";
        writeSized(real + "/app/x", 2'000'000);
        makeDir(m_home + "/.npm");
        makeLink(real, m_home + "/.npm/_cacache");
        // The single 2,000,000-byte file passes the 1,000,000 minimum. So a missing category means
        // the link's target was refused, not that it was too small.
        const auto category = scanCategory("n", "d", m_home + "/.npm/_cacache", listChildren, 1'000'000);
        QStringList paths;
        if (category) {
            QCOMPARE(category->total(), 2'000'000);
            for (const CatPath &path : category->paths)
                paths << path.p();
        }
        QCOMPARE(paths, expected);
    }

    void aChildDeeperThanThePathLimitIsMeasuredWhole()
    {
        // 300 levels with 40-character names make a path of over 12,000 characters. The expected
        // 1,200,000 bytes is 300 × 4,000.
        makeDeepTree(m_home + "/caches/deep", 300, QString(40, QLatin1Char('n')), 4'000);
        const auto category = scanCategory("n", "d", m_home + "/caches", true, 1'000'000);
        QVERIFY(category);
        // The deep child is still a single row, measured to its full depth.
        QCOMPARE(shown(*category), (QList<Shown>{{"~/caches/deep", 1'200'000, false}}));
    }

    void linksCountAsLinksAndRefusedPathsAreLeftOut()
    {
        const QString outside = freshHome(); // a folder the scan must not reach through a link
        writeSized(outside + "/huge", 50'000'000);
        m_home = freshHome();
        writeSized(Places::caches() + "/real/x", 2'000'000);
        // The link leads to 50,000,000 bytes, yet the only row is real at 2,000,000, so the link
        // is neither followed nor listed.
        makeLink(outside, Places::caches() + "/points-away");
        QCOMPARE(shown(scanCleanCategories().first()), (QList<Shown>{{shownAt(Places::caches(), "real"), 2'000'000, false}}));

        // Listing the folder that holds the containers: that child is a protected place,
        // and its bytes do not count toward the total either.
        const QString holder = QFileInfo(Places::containers()).path();
        writeSized(Places::containers() + "/org.example.App/x", 3'000'000);
        writeSized(holder + "/Extra/x", 1'500'000);
        const auto library = scanCategory("n", "d", holder, true, 1'000'000);
        QVERIFY(library);
        // The containers child, with 3,000,000 bytes, is left out of the rows, which leaves only
        // Extra.
        QCOMPARE(shown(*library), (QList<Shown>{{shownAt(holder, "Extra"), 1'500'000, false}}));
        QCOMPARE(library->total(), 1'500'000);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestCleanScan)
#include "tst_cleanscan.moc"
