/*
 * Tests cleanRowFigures, which turns a Clean category, an exclusion list and the row's selected,
 * open and last flags into the row's sizes, texts, colour roles, check state, path lines and
 * rules, together with isRemovablePath. Paths are either flagged protected or excluded by a list
 * entry; both count toward the protected figure. The helpers build paths with fresh ids from "~"
 * text, optionally marked as counted in part, and a category whose path count follows the list.
 * Expected sizes are decimal: 2'000'000 shows as "2.0 MB", 500'000 as "500 KB" and 4000 as "4 KB".
 */
#include "screens/cleanrowfigures.h"
#include "platform/pathtext.h"
#include "support/testhome.h"

#include <QDir>
#include <QTest>

// One Clean category row: the removable/protected split, its texts, colours and rules.
class TestCleanRowFigures : public QObject
{
    Q_OBJECT

private:
    static CatPath path(const QString &p, qint64 b, bool prot = false, bool sudo = false)
    {
        // The fields, in order, are id, path bytes, size, protected flag and sudo flag.
        return CatPath{QUuid::createUuid(), ScannedPath(pathBytesOf(p)), b, prot, sudo};
    }
    // A path whose walk could not count everything.
    static CatPath partly(const QString &p, qint64 b, bool prot = false)
    {
        CatPath path = TestCleanRowFigures::path(p, b, prot);
        path.complete = false;
        return path;
    }
    static Category category(QList<CatPath> paths, bool sudo = false)
    {
        // The count is the number of paths; sudo marks the whole category.
        return Category{"Browser", "Browser", "Web caches", int(paths.size()), sudo, std::move(paths)};
    }

private slots:
    void split_data()
    {
        QTest::addColumn<QList<CatPath>>("paths");
        QTest::addColumn<QStringList>("whitelist");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("sizeRole");
        QTest::addColumn<QString>("protectedText");
        QTest::addColumn<bool>("allProtected");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("summary");

        // Both paths are flagged, so 0 bytes are removable and all 3.0 MB are protected. The row
        // cannot be checked even though it is marked selected.
        QTest::addRow("all flagged protected")
            << QList<CatPath>{path("~/a", 2'000'000, true), path("~/b", 1'000'000, true)} << QStringList()
            << true << "0 bytes" << "label3" << "All 3.0 MB protected" << true
            << "Protected, cannot be selected"
            << "Browser, Web caches, 0 bytes removable, 3.0 MB protected";
        // The entry with a trailing slash covers y, moving its 500 KB to protected while x stays
        // removable.
        QTest::addRow("excluded path counts as protected")
            << QList<CatPath>{path("~/Library/Caches/x", 2'000'000), path("~/Library/Caches/y", 500'000)}
            << QStringList{"~/Library/Caches/y/"} << true << "2.0 MB" << "label" << "500 KB protected"
            << false << "Selected, 2.0 MB will be deleted"
            << "Browser, Web caches, 2.0 MB removable, 500 KB protected";
        // "~/Library/Cache" must not cover "~/Library/Caches"; an entry matches only at a path
        // boundary.
        QTest::addRow("entry does not cover a sibling with a longer name")
            << QList<CatPath>{path("~/Library/Caches", 4000)} << QStringList{"~/Library/Cache"} << false
            << "4 KB" << "label2" << "" << false << "Not selected" << "Browser, Web caches, 4 KB removable";
        // Empty, whitespace-only and root entries are ignored, so they exclude nothing.
        QTest::addRow("blank and root entries cover nothing")
            << QList<CatPath>{path("~/x", 4000)} << QStringList{"", "   ", " / "} << false << "4 KB"
            << "label2" << "" << false << "Not selected" << "Browser, Web caches, 4 KB removable";
        QTest::addRow("no paths: not protected, 0 bytes")
            << QList<CatPath>{} << QStringList() << false << "0 bytes" << "label2" << "" << false
            << "Not selected" << "Browser, Web caches, 0 bytes removable";
        // With zero protected bytes, the row is neither all-protected nor shows protected text,
        // although its only path is flagged.
        QTest::addRow("zero-byte protected path shows no protected text")
            << QList<CatPath>{path("~/a", 0, true)} << QStringList() << false << "0 bytes" << "label2" << ""
            << false << "Not selected" << "Browser, Web caches, 0 bytes removable";
        // There is no singular form: a single byte shows as "1 bytes protected".
        QTest::addRow("one protected byte is shown")
            << QList<CatPath>{path("~/a", 5000), path("~/b", 1, true)} << QStringList() << false << "5 KB"
            << "label2" << "1 bytes protected" << false << "Not selected"
            << "Browser, Web caches, 5 KB removable, 1 bytes protected";
        // A figure with a path the walk could not count whole is at least what it says;
        // the other figure of the row stays as it is.
        QTest::addRow("a removable path counted in part")
            << QList<CatPath>{partly("~/a", 2'000'000), path("~/b", 500'000, true)} << QStringList() << true
            << "2.0 MB+" << "label" << "500 KB protected" << false << "Selected, 2.0 MB+ will be deleted"
            << "Browser, Web caches, 2.0 MB+ removable, 500 KB protected";
        QTest::addRow("a protected path counted in part")
            << QList<CatPath>{path("~/a", 2'000'000), partly("~/b", 500'000, true)} << QStringList() << false
            << "2.0 MB" << "label2" << "500 KB+ protected" << false << "Not selected"
            << "Browser, Web caches, 2.0 MB removable, 500 KB+ protected";
        QTest::addRow("all protected, one counted in part")
            << QList<CatPath>{partly("~/a", 2'000'000, true), path("~/b", 1'000'000, true)} << QStringList()
            << false << "0 bytes" << "label3" << "All 3.0 MB+ protected" << true << "Protected, cannot be selected"
            << "Browser, Web caches, 0 bytes removable, 3.0 MB+ protected";
    }
    void split()
    {
        QFETCH(QList<CatPath>, paths);
        QFETCH(QStringList, whitelist);
        QFETCH(bool, selected);
        // The row is closed and not the last, so only the split is under test here.
        const CleanRowFigures row = cleanRowFigures(category(paths), whitelist, selected, false, false);
        QTEST(row.sizeText, "size");
        QTEST(row.sizeRole, "sizeRole");
        QTEST(row.protectedText, "protectedText");
        QTEST(row.allProtected, "allProtected");
        QTEST(row.checkValue, "value");
        QTEST(row.summaryLabel, "summary");
        // The derived accessors follow allProtected: the check is disabled, drawn at 0.35 opacity
        // and given no hint.
        QCOMPARE(row.checkEnabled(), !row.allProtected);
        QCOMPARE(row.checkOpacity(), row.allProtected ? 0.35 : 1.0);
        QCOMPARE(row.checkHint.isEmpty(), row.allProtected);
        QCOMPARE(row.nameRole, selected ? "label" : "label2");
    }

    void pathList_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("more");
        // The list shows at most 15 lines; the rest go into one "more" line with singular and
        // plural forms, so 5000 paths leave 4985.
        QTest::addRow("15") << 15 << 15 << "";
        QTest::addRow("16") << 16 << 15 << "+ 1 smaller path, also included";
        QTest::addRow("40") << 40 << 15 << "+ 25 smaller paths, also included";
        QTest::addRow("5000") << 5000 << 15 << "+ 4985 smaller paths, also included";
    }
    void pathList()
    {
        QFETCH(int, count);
        QList<CatPath> paths;
        for (int i = 0; i < count; ++i)
            paths.append(path(QStringLiteral("~/p%1").arg(i), 1000));
        const Category cat = category(paths);
        // A closed row builds no path lines at all.
        QVERIFY(cleanRowFigures(cat, {}, false, false, false).pathLines.isEmpty());
        const CleanRowFigures open = cleanRowFigures(cat, {}, false, true, false);
        QTEST(int(open.pathLines.size()), "shown");
        QTEST(open.moreLine, "more");
        // Lines follow the given path order and keep the "~" form.
        QCOMPARE(open.pathLines.first().text, "~/p0");
        QCOMPARE(open.summaryHint, "Hides the list of paths");
    }

    void pathStates()
    {
        // a is flagged and needs a password, b only needs a password, and c is plain but excluded
        // by the list below.
        const Category cat = category({path("~/a", 3, true, true), path("~/b", 2, false, true), path("~/c", 1)}, true);
        const CleanRowFigures row = cleanRowFigures(cat, {"~/c"}, false, true, false);
        QVERIFY(row.sudo);
        // For a, Protected takes precedence over Needs password.
        QCOMPARE(row.pathLines.at(0).state, "Protected");
        QCOMPARE(row.pathLines.at(0).stateRole, "green");
        QCOMPARE(row.pathLines.at(0).textRole, "label3");
        QCOMPARE(row.pathLines.at(1).state, "Needs password");
        QCOMPARE(row.pathLines.at(1).stateRole, "label3");
        // Excluded but not flagged: no state, ordinary colour.
        QCOMPARE(row.pathLines.at(2).state, "");
        QCOMPARE(row.pathLines.at(2).textRole, "label2");
        QCOMPARE(row.pathLines.at(2).size, "1 bytes");
    }

    void rules_data()
    {
        QTest::addColumn<bool>("isLast");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("headerRule");
        QTest::addColumn<bool>("listRule");
        // As the table shows, the header rule is drawn unless the row is last and closed, and the
        // list rule only for rows that are not last.
        QTest::addRow("last closed") << true << false << false << false;
        QTest::addRow("last open") << true << true << true << false;
        QTest::addRow("other open") << false << true << true << true;
        QTest::addRow("other closed") << false << false << true << true;
    }
    void rules()
    {
        QFETCH(bool, isLast);
        QFETCH(bool, open);
        const CleanRowFigures row = cleanRowFigures(category({path("~/a", 1)}), {}, false, open, isLast);
        QTEST(row.headerRule(), "headerRule");
        QTEST(row.listRule(), "listRule");
    }

    // An open row's path lines are shortened in the middle by what the reader counts.
    void pathLineShortened_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
        // 58 characters fit whole. At 59, the first 24 and the last 31 are kept around one
        // ellipsis, dropping the four 'm's.
        const QString p58 = QStringLiteral("~/") + QString(56, u'a');
        QTest::addRow("58 whole") << p58 << p58;
        const QString p59 = QString(24, u'h') + QString(4, u'm') + QString(31, u't');
        QTest::addRow("59 shortened") << p59 << QString(24, u'h') + QChar(0x2026) + QString(31, u't');
        // An accented letter made of two code points and a flag emoji count once each.
        const QString e = QStringLiteral("e\u0301");
        const QString flag = QStringLiteral("\U0001F1EB\U0001F1F7");
        const QString clusters58 = e.repeated(29) + flag.repeated(29);
        QTest::addRow("58 clusters whole") << clusters58 << clusters58;
        // 59 characters: 24 e's, the ellipsis, then the last 31 characters, which are 2 e's and
        // the 29 flags.
        const QString clusters59 = e.repeated(30) + flag.repeated(29);
        QTest::addRow("59 clusters")
            << clusters59 << e.repeated(24) + QChar(0x2026) + e.repeated(2) + flag.repeated(29);
    }
    void pathLineShortened()
    {
        QFETCH(QString, path);
        // A single 5-byte path in an open row, so exactly one line is built.
        const CleanRowFigures row = cleanRowFigures(category({CatPath{QUuid::createUuid(), ScannedPath(pathBytesOf(path)), 5, false, false}}),
                                                    {}, false, true, false);
        QCOMPARE(row.pathLines.size(), 1);
        QTEST(row.pathLines.first().text, "shown");
    }

    void homeInExclusionEntries()
    {
        // Entries and paths may be written with "~"; both mean the test's home.
        const QString home = QDir::homePath();
        const Category cat = category({path("~/Library/Caches/x", 7000)});
        QCOMPARE(cleanRowFigures(cat, {home + "/Library"}, false, false, false).removableBytes, 0);
        // A "~" entry covers paths below it; an entry for a sibling folder does not.
        QVERIFY(!isRemovablePath(cat.paths.first(), {"~/Library/Caches"}));
        QVERIFY(isRemovablePath(cat.paths.first(), {"~/Library/Caches/y"}));
    }
};

TOVIK_TEST_GUILESS_MAIN(TestCleanRowFigures)
#include "tst_cleanrowfigures.moc"
