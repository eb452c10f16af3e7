/*
 * Checks the free text functions behind the list pages' footers and row details against exact
 * strings. footer_data calls the functions while building its rows, so the table holds results and
 * footer only compares them. rows gives a Project and an InstallerItem the same source and age,
 * and selectionValue covers the protected and selected flags. The expectations fix decimal byte
 * formatting, singular versus plural nouns, the seven-day cut between recent and old purge rows,
 * and that protection outranks selection.
 */
#include "screens/reclaimtexts.h"

#include "platform/pathtext.h"
#include "support/testhome.h"

#include <QTest>

// The computed texts of the list pages' footers and rows.
class TestReclaimTexts : public QObject
{
    Q_OBJECT

private slots:
    void footer_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Zero is spelled 0 bytes, and 1'500'000 formats as 1.5 MB with one decimal.
        QTest::addRow("action at 0") << actionTitle("Clean", 0) << "Clean 0 bytes";
        QTest::addRow("action") << actionTitle("Purge", 1'500'000) << "Purge 1.5 MB";
        QTest::addRow("link") << selectAllTitle(false) << "Select all";
        QTest::addRow("link all") << selectAllTitle(true) << "Deselect all";
        QTest::addRow("clean 0 of 0") << cleanSelectionCount(0, 0) << "0 of 0 categories selected";
        // The noun agrees with the total, not the selected count: 0 of 1 category.
        QTest::addRow("clean 0 of 1") << cleanSelectionCount(0, 1) << "0 of 1 category selected";
        QTest::addRow("clean 2 of 7") << cleanSelectionCount(2, 7) << "2 of 7 categories selected";
        // The count is formatted as given, even 3 of 0. Keeping it in range falls to the caller,
        // as the clean page test checks after the list is cleared.
        QTest::addRow("clean stale count") << cleanSelectionCount(3, 0) << "3 of 0 categories selected";
        // The line is empty whenever the bytes are 0, even with one project counted, as with a
        // lone protected row.
        QTest::addRow("purge nothing") << purgeCountLine(0, 0) << "";
        QTest::addRow("purge protected only") << purgeCountLine(1, 0) << "";
        QTest::addRow("purge one") << purgeCountLine(1, 1'500'000) << "1 project selected";
        QTest::addRow("purge two") << purgeCountLine(2, 2) << "2 projects selected";
        // The installer line keeps its byte figure even at zero.
        QTest::addRow("installers none") << installerCountLine(0, 0) << "0 files selected · 0 bytes";
        QTest::addRow("installers one") << installerCountLine(1, 1'500'000) << "1 file selected · 1.5 MB";
        QTest::addRow("installers two") << installerCountLine(2, 2000) << "2 files selected · 2 KB";
        QTest::addRow("purge footnote trash") << purgeFootnote(true)
                                              << "Moved to the Trash, your next build will recreate them.";
        QTest::addRow("purge footnote delete") << purgeFootnote(false)
                                               << "Removed for good, your next build will recreate them.";
        QTest::addRow("clean subtitle trash")
            << cleanSubtitle(true)
            << "Caches and build artifacts your computer rebuilds on its own. These go to the Trash, so you can put them back.";
        QTest::addRow("clean subtitle delete")
            << cleanSubtitle(false)
            << "Caches and build artifacts your computer rebuilds on its own. Cleaning deletes them for good, so the space comes back straight away.";
    }
    void footer()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    void rows_data()
    {
        QTest::addColumn<QString>("artifactOrSource");
        QTest::addColumn<int>("age");
        QTest::addColumn<QString>("purgeLine");
        QTest::addColumn<bool>("recent");
        QTest::addColumn<QString>("installerLine");
        // Below 7 days the purge line reads modified N days ago and isRecent is true; at 7 it
        // switches to N days old. The day count is not singularized, so 1 reads 1 days.
        QTest::addRow("0 days") << "node_modules" << 0 << "node_modules · modified 0 days ago" << true
                                << "node_modules · 0 days old";
        QTest::addRow("1 day keeps days") << "node_modules" << 1 << "node_modules · modified 1 days ago"
                                          << true << "node_modules · 1 days old";
        QTest::addRow("6 days") << "build" << 6 << "build · modified 6 days ago" << true << "build · 6 days old";
        QTest::addRow("7 days is not recent") << "node_modules" << 7 << "node_modules · 7 days old" << false
                                              << "node_modules · 7 days old";
    }
    void rows()
    {
        QFETCH(QString, artifactOrSource);
        QFETCH(int, age);
        Project project;
        // The one string serves as the project's artifact under ~/app and as the installer's src,
        // so both lines share one expected prefix.
        project.found = ScannedPath(pathBytesOf(QStringLiteral("~/app/") + artifactOrSource));
        project.age = age;
        InstallerItem item;
        item.src = artifactOrSource;
        item.age = age;
        QTEST(purgeDetailLine(project), "purgeLine");
        QTEST(isRecent(project), "recent");
        QTEST(installerDetailLine(item), "installerLine");
    }

    void selectionValue_data()
    {
        QTest::addColumn<bool>("isProtected");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("value");
        QTest::addRow("not selected") << false << false << "Not selected";
        QTest::addRow("selected") << false << true << "Selected, 1.5 MB will be deleted";
        // Protection decides even when the row is selected. The 1'500'000 bytes appear only in the
        // selected text.
        QTest::addRow("protected wins over selected") << true << true << "Protected, cannot be selected";
    }
    void selectionValue()
    {
        QFETCH(bool, isProtected);
        QFETCH(bool, selected);
        // The leading :: names the free function rather than this slot of the same name.
        QTEST(::selectionValue(isProtected, selected, 1'500'000), "value");
    }
};

TOVIK_TEST_GUILESS_MAIN(TestReclaimTexts)
#include "tst_reclaimtexts.moc"
