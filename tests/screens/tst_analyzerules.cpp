/*
 * Checks AnalyzeRules, the Analyze screen's helpers for text and layout: home-relative paths,
 * breadcrumbs, loading and stats lines, sort orders, bar widths, shares, the capped large-file
 * list and its accessible text, plus AnalyzeEntryList's size text. Home is passed explicitly as
 * "/home/ann", and figures use a fixed US English locale, so results do not depend on the machine
 * running them. Each _data slot supplies the rows for the slot of the same name.
 */
#include "screens/analyzeentrylist.h"
#include "screens/analyzerules.h"
#include "support/testhome.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace {

AnalyzeEntry entry(const QString &name, qint64 size, bool dir = true)
{
    // Every entry sits under "/x/" and is a folder unless told otherwise.
    return AnalyzeEntry::child("/x/", name.toUtf8(), size, dir, {});
}

QStringList names(const QList<AnalyzeEntry> &entries)
{
    QStringList out;
    for (const AnalyzeEntry &e : entries)
        out.append(e.name());
    return out;
}

} // namespace

class TestAnalyzeRules : public QObject
{
    Q_OBJECT

private slots:
    void shownPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::addRow("home itself") << "/home/ann" << "~";
        QTest::addRow("inside home") << "/home/ann/Library/Caches" << "~/Library/Caches";
        // "/home/anna" starts with the home's text but is not inside it, so home matching must
        // stop at a path boundary.
        QTest::addRow("sibling with the same start") << "/home/anna/x" << "/home/anna/x";
        // The home's text not at the start of the path is left alone.
        QTest::addRow("home text further in") << "/mnt/home/ann/x" << "/mnt/home/ann/x";
        QTest::addRow("outside") << "/Applications/Xcode.app" << "/Applications/Xcode.app";
    }

    void shownPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(AnalyzeRules::shownPath(path, QStringLiteral("/home/ann")), expected);
    }

    void crumbs_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("paths");
        // An empty path is the overview: a single "Computer" crumb whose path is empty.
        QTest::addRow("overview") << "" << QStringList{"Computer"} << QStringList{""};
        QTest::addRow("under home") << "/home/ann/Library/Caches" << QStringList{"Computer", "~", "Library", "Caches"}
                                    << QStringList{"", "/home/ann", "/home/ann/Library", "/home/ann/Library/Caches"};
        QTest::addRow("home") << "/home/ann" << QStringList{"Computer", "~"} << QStringList{"", "/home/ann"};
        QTest::addRow("outside home") << "/Applications/Xcode.app" << QStringList{"Computer", "Applications", "Xcode.app"}
                                      << QStringList{"", "/Applications", "/Applications/Xcode.app"};
        // Only real ancestors: the sibling must not be walked as if it were home.
        QTest::addRow("sibling of home") << "/home/anna/src" << QStringList{"Computer", "home", "anna", "src"}
                                         << QStringList{"", "/home", "/home/anna", "/home/anna/src"};
    }

    void crumbs()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, paths);
        QStringList gotLabels;
        QStringList gotPaths;
        for (const Crumb &crumb : AnalyzeRules::crumbs(path, QStringLiteral("/home/ann"))) {
            gotLabels.append(crumb.name);
            gotPaths.append(crumb.path);
        }
        QCOMPARE(gotLabels, labels);
        QCOMPARE(gotPaths, paths);
    }

    void texts()
    {
        const QString home = QStringLiteral("/home/ann");
        // With no path, the text speaks of the whole computer instead of a shortened folder.
        QCOMPARE(AnalyzeRules::loadingText({}, home), QStringLiteral("Scanning your computer… this can take a moment."));
        QCOMPARE(AnalyzeRules::loadingText(QStringLiteral("/home/ann/Library"), home),
                 QStringLiteral("Scanning ~/Library… this can take a moment."));

        AnalyzeResult result;
        result.totalSize = 2'500'000'000;
        result.totalFiles = 12345;
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        // With an empty path, the line shows the volume's free bytes (40'000'000'000 as "40.00
        // GB", so decimal units) rather than the result's totals.
        QCOMPARE(AnalyzeRules::statsText({}, result, 40'000'000'000, english), QStringLiteral("40.00 GB free"));
        // The totals use two decimals and the locale's digit grouping: 12345 files as "12,345".
        QCOMPARE(AnalyzeRules::statsText(QStringLiteral("/x"), result, 0, english), QStringLiteral("2.50 GB · 12,345 files"));
        result.totalFiles = 1;
        // There is no singular form: one file still reads "1 files".
        QCOMPARE(AnalyzeRules::statsText(QStringLiteral("/x"), result, 0, english), QStringLiteral("2.50 GB · 1 files"));
        // A walk that could not count everything: both figures are at least what they say.
        result.totalFiles = 12345;
        result.complete = false;
        // An incomplete result appends "+" to both figures.
        QCOMPARE(AnalyzeRules::statsText(QStringLiteral("/x"), result, 0, english),
                 QStringLiteral("2.50 GB+ · 12,345+ files"));

        // An empty sort key is labelled as the default, largest first.
        QCOMPARE(AnalyzeRules::sortLabel({}), QStringLiteral("Largest first"));
        QCOMPARE(AnalyzeRules::sortLabel(QStringLiteral("Name")), QStringLiteral("Name"));
    }

    void sortedEntries_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("expected");
        // An empty key keeps the input order. The sizes are Banana 300, apple 100, cherry 100 and
        // date 0.
        QTest::addRow("none") << "" << QStringList{"Banana", "apple", "cherry", "date"};
        // date (0) comes first; apple and cherry tie at 100 and keep their input order, so the
        // sort is stable.
        QTest::addRow("smallest, ties keep order") << "Smallest first" << QStringList{"date", "apple", "cherry", "Banana"};
        // apple precedes Banana, although 'B' sorts before 'a' by code point.
        QTest::addRow("name ignores case") << "Name" << QStringList{"apple", "Banana", "cherry", "date"};
        // An age key falls back to largest first, and the tie between apple and cherry again keeps
        // input order.
        QTest::addRow("age keys sort by size") << "Newest first" << QStringList{"Banana", "apple", "cherry", "date"};
    }

    void sortedEntries()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, expected);
        const QList<AnalyzeEntry> entries{entry("Banana", 300), entry("apple", 100), entry("cherry", 100), entry("date", 0)};
        QCOMPARE(names(AnalyzeRules::sortedEntries(entries, key)), expected);
    }

    // An entry the walk could not count whole shows its size as at least that much.
    void aPartlyCountedEntryShowsAsAtLeastItsSize()
    {
        AnalyzeResult result;
        result.entries = {entry(QStringLiteral("whole"), 3'000'000), entry(QStringLiteral("partly"), 1'200'000)};
        result.entries[1].complete = false;
        result.totalSize = 4'200'000;
        AnalyzeEntryList list;
        // The tester checks the model's signals and indexes stay consistent while show() resets
        // it.
        QAbstractItemModelTester tester(&list);
        list.show(result, {});
        QCOMPARE(list.count(), 2);
        // The list uses one decimal ("3.0 MB"), unlike the stats line's two.
        QCOMPARE(list.data(list.index(0), AnalyzeEntryList::SizeTextRole).toString(), QStringLiteral("3.0 MB"));
        QCOMPARE(list.data(list.index(1), AnalyzeEntryList::SizeTextRole).toString(), QStringLiteral("1.2 MB+"));
    }

    void barsAndShares()
    {
        const QList<AnalyzeEntry> entries{entry("a", 200), entry("b", 100), entry("c", 0)};
        // Widths scale to the largest entry: 200 gets 120 and 100 gets 60. An all-zero list gives
        // 0 rather than dividing by zero.
        QCOMPARE(AnalyzeRules::barWidth(200, entries), 120.0);
        QCOMPARE(AnalyzeRules::barWidth(100, entries), 60.0);
        QCOMPARE(AnalyzeRules::barWidth(0, entries), 0.0);
        QCOMPARE(AnalyzeRules::barWidth(0, {entry("z", 0)}), 0.0);
        // Shares use one decimal; a zero total gives "0.0%", and 1 of 3 rounds to "33.3%".
        QCOMPARE(AnalyzeRules::shareText(250, 1000), QStringLiteral("25.0%"));
        QCOMPARE(AnalyzeRules::shareText(250, 0), QStringLiteral("0.0%"));
        QCOMPARE(AnalyzeRules::shareText(1, 3), QStringLiteral("33.3%"));
    }

    void largeFiles()
    {
        QList<LargeFile> files;
        // Eight files of 1000 down to 993 bytes. The result is capped at six, and the last shown
        // is "5", so the first six in the given order are kept; shorter lists pass whole.
        for (int i = 0; i < 8; ++i)
            files.append({QString::number(i), ScannedPath("/f/" + QByteArray::number(i)), 1000 - i});
        const QList<LargeFile> shown = AnalyzeRules::shownLargeFiles(files);
        QCOMPARE(shown.size(), 6);
        QCOMPARE(shown.last().name, QStringLiteral("5"));
        QCOMPARE(AnalyzeRules::shownLargeFiles(files.mid(0, 2)).size(), 2);

        const LargeFile f{QStringLiteral("movie.mov"), ScannedPath("/f/movie.mov"), 2'000'000};
        // A file not yet trashed offers the move with its size; once trashed, the name says so and
        // the hint is empty.
        QCOMPARE(AnalyzeRules::largeFileAccessibleName(f, false), QStringLiteral("Move movie.mov to the Trash, 2.0 MB"));
        QCOMPARE(AnalyzeRules::largeFileAccessibleName(f, true), QStringLiteral("movie.mov is in the Trash"));
        QCOMPARE(AnalyzeRules::largeFileAccessibleHint(false), QStringLiteral("You can put it back from the Trash"));
        QCOMPARE(AnalyzeRules::largeFileAccessibleHint(true), QString());
    }
};

TOVIK_TEST_GUILESS_MAIN(TestAnalyzeRules)
#include "tst_analyzerules.moc"
