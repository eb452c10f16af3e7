/*
 * Checks the UninstallRules functions behind the uninstall list: filtering and sorting the apps,
 * row and detail texts, count and selection wording, and the leftover-file summary and sharing
 * notes. The anonymous helpers build fixtures. app() gives every app the source "Applications" and
 * a path under /Applications, names() reduces a list to its names so orders can be compared, and
 * row() builds one leftover location. Each slot builds its own fixtures, so no state is shared
 * between them.
 */
#include "screens/uninstallrules.h"
#include "platform/pathtext.h"
#include "support/testhome.h"

#include <QTest>

namespace {

// Size is the text the listing shows for the app, and bytes and version default to absent.
UninstallApp app(const QString &name, const QString &size, std::optional<qint64> bytes = {},
                 std::optional<QString> version = {})
{
    UninstallApp a;
    a.name = name;
    a.bundleID = QStringLiteral("com.example.") + name;
    a.found = ScannedPath(pathBytesOf(QStringLiteral("/Applications/") + name + QStringLiteral(".app")));
    a.source = QStringLiteral("Applications");
    a.size = size;
    a.bundleBytes = bytes;
    a.version = version;
    return a;
}

QStringList names(const QList<UninstallApp> &apps)
{
    QStringList out;
    for (const UninstallApp &a : apps)
        out.append(a.name);
    return out;
}

// shared defaults to false and the sharing app's name to absent. The counts that summary() adds up
// come from the second and third arguments.
ResidueRow row(const QString &loc, qint64 n, qint64 b, bool shared = false, std::optional<QString> with = {})
{
    ResidueRow r;
    r.loc = loc;
    r.n = n;
    r.b = b;
    r.shared = shared;
    r.sharedWith = with;
    return r;
}

} // namespace

class TestUninstallRules : public QObject
{
    Q_OBJECT

private slots:
    void visibleApps_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("sortKey");
        QTest::addColumn<QStringList>("expected");
        // The model's order: largest first by the size text.
        QTest::addRow("no query keeps the list order") << "" << "" << QStringList{"banana", "Apple", "apple", "Zed"};
        // Spaces and tabs around the query are dropped and case is ignored, so " \tAPP " matches
        // both apples.
        QTest::addRow("blanks around a word, any case") << " \tAPP " << "" << QStringList{"Apple", "apple"};
        QTest::addRow("blanks only match everything") << "   " << "Largest first"
                                                      << QStringList{"banana", "Apple", "apple", "Zed"};
        // Here the trailing newline is not trimmed, so "app\n" matches nothing.
        QTest::addRow("a line break is part of the query") << "app\n" << "" << QStringList{};
        // The name sort ignores case. Apple and apple compare equal, so they stay in their
        // size-order positions.
        QTest::addRow("name order ignores case, ties keep size order")
            << "" << "Name" << QStringList{"Apple", "apple", "banana", "Zed"};
        // A sort key that is not offered falls back to the size order.
        QTest::addRow("unoffered key sorts by size") << "" << "Oldest first"
                                                     << QStringList{"banana", "Apple", "apple", "Zed"};
        QTest::addRow("nothing matches") << "xyz" << "" << QStringList{};
    }

    void visibleApps()
    {
        QFETCH(QString, query);
        QFETCH(QString, sortKey);
        QFETCH(QStringList, expected);
        const QList<UninstallApp> apps{app("banana", "2 GB"), app("Apple", "1.5 GB"), app("apple", "1.5 GB"),
                                       app("Zed", "--")};
        QCOMPARE(names(UninstallRules::visibleApps(apps, query, sortKey)), expected);
    }

    void sizeOrderUsesTheToolsTextNotBundleBytes()
    {
        // Small's bundle is known to be huge, but the tool said 10 MB: the text decides.
        const QList<UninstallApp> apps{app("Unknown", "--"), app("Small", "10 MB", 9'000'000'000),
                                       app("Big", "1 GB"), app("Odd", "about 5 GB")};
        // Big (1 GB) comes before Small (10 MB). Both "--" and the unreadable "about 5 GB" sort
        // after every known size, and the two keep their list order.
        QCOMPARE(names(UninstallRules::visibleApps(apps, {}, {})), (QStringList{"Big", "Small", "Unknown", "Odd"}));
    }

    void rowTexts_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QVariant>("bytes");
        QTest::addColumn<QVariant>("version");
        QTest::addColumn<QString>("sizeText");
        QTest::addColumn<QString>("secondLine");
        QTest::addRow("tool text") << "1.5 GB" << QVariant() << QVariant() << "1.5 GB" << "Applications";
        // The "--" placeholder is shown as an em dash.
        QTest::addRow("no size") << "--" << QVariant() << QVariant() << "—" << "Applications";
        // Known bundle bytes replace the listed text: 2,500,000 shows as 2.5 MB. A known version
        // replaces the source on the second line.
        QTest::addRow("bundle bytes win") << "--" << QVariant(qint64(2'500'000)) << QVariant("3.1") << "2.5 MB"
                                          << "v3.1";
    }

    void rowTexts()
    {
        QFETCH(QString, size);
        QFETCH(QVariant, bytes);
        QFETCH(QVariant, version);
        QFETCH(QString, sizeText);
        QFETCH(QString, secondLine);
        UninstallApp a = app("A", size);
        if (bytes.isValid())
            a.bundleBytes = bytes.toLongLong();
        if (version.isValid())
            a.version = version.toString();
        QCOMPARE(UninstallRules::sizeText(a), sizeText);
        QCOMPARE(UninstallRules::secondLine(a), secondLine);
    }

    void countsAndLinks()
    {
        // Zero takes the plural; only 1 is singular.
        QCOMPARE(UninstallRules::countText(0), QStringLiteral("0 applications"));
        QCOMPARE(UninstallRules::countText(1), QStringLiteral("1 application"));
        QCOMPARE(UninstallRules::countText(4), QStringLiteral("4 applications"));
        // With nothing selected the text is empty, not "· 0 selected".
        QCOMPARE(UninstallRules::selectedText(0), QString());
        QCOMPARE(UninstallRules::selectedText(3), QStringLiteral("· 3 selected"));

        const QList<UninstallApp> visible{app("A", "1 GB"), app("B", "1 GB")};
        // The checked set holds the first visible app and an id that is not on screen. Only
        // visible apps decide the label, so one unchecked visible app still gives Select all.
        QSet<QString> checked{visible[0].id(), QStringLiteral("hidden")};
        QCOMPARE(UninstallRules::selectAllText(visible, checked), QStringLiteral("Select all"));
        checked.insert(visible[1].id());
        // Once every visible app is checked, the label flips, and the extra hidden id is ignored.
        QCOMPARE(UninstallRules::selectAllText(visible, checked), QStringLiteral("Deselect all"));
        QCOMPARE(UninstallRules::checkAccessibilityValue(true), QStringLiteral("Selected for removal"));
        QCOMPARE(UninstallRules::checkAccessibilityValue(false), QStringLiteral("Not selected"));
    }

    void detailLine()
    {
        UninstallApp a = app("A", "1 GB");
        QCOMPARE(UninstallRules::detailLine(a), QStringLiteral("Applications"));
        a.source.clear();
        // An empty source leaves an empty line with no stray separator.
        QCOMPARE(UninstallRules::detailLine(a), QString());
        a.source = QStringLiteral("Applications");
        a.installedDate = QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC);
        const QString installed = QStringLiteral("Installed ") + UninstallRules::installedDateText(*a.installedDate);
        // Only the year is asserted, because the date's wording comes from installedDateText.
        QVERIFY(installed.contains(QLatin1String("2026")));
        QCOMPARE(UninstallRules::detailLine(a), installed + QStringLiteral(" · Applications"));
        a.version = QStringLiteral("2.4");
        // The order is version, then install date, then source, joined by " · ".
        QCOMPARE(UninstallRules::detailLine(a), QStringLiteral("Version 2.4 · ") + installed + QStringLiteral(" · Applications"));
    }

    void summaryAndFooter()
    {
        const QList<ResidueRow> rows{row("Caches", 120, 1'200'000'000), row("Logs", 4, 2'000'000),
                                     row("Prefs", 1, 500)};
        // The files sum to 120 + 4 + 1 = 125. The bytes are 1,200,000,000 + 2,000,000 + 500 =
        // 1,202,000,500, which shows as 1.20 GB.
        QCOMPARE(UninstallRules::summary(rows, false), QStringLiteral("125 files in 3 locations · 1.20 GB including leftovers"));
        // The summary never uses singular forms: one file in one place reads "1 files in 1
        // locations".
        QCOMPARE(UninstallRules::summary({row("Caches", 1, 10)}, false),
                 QStringLiteral("1 files in 1 locations · 10 bytes including leftovers"));
        // No rows gives zeros, not an empty string.
        QCOMPARE(UninstallRules::summary({}, false), QStringLiteral("0 files in 0 locations · 0 bytes including leftovers"));
        // While scanning, the scanning text replaces the sums whatever the rows hold.
        QCOMPARE(UninstallRules::summary(rows, true), QStringLiteral("Scanning this app’s files…"));
        // One place the walk could not count whole makes both sums at least what they say.
        QList<ResidueRow> partly = rows;
        partly[1].complete = false;
        QCOMPARE(UninstallRules::summary(partly, false),
                 QStringLiteral("125+ files in 3 locations · 1.20 GB+ including leftovers"));
        // The per-row count gets the same "+" when that row is incomplete.
        QCOMPARE(UninstallRules::leftoverCountText(partly[1]), QStringLiteral("4+ files"));

        QCOMPARE(UninstallRules::buttonTitle(0), QStringLiteral("Uninstall 0 apps"));
        // Only a count of 1 drops the plural "s".
        QCOMPARE(UninstallRules::buttonTitle(1), QStringLiteral("Uninstall 1 app"));
        QCOMPARE(UninstallRules::buttonTitle(2), QStringLiteral("Uninstall 2 apps"));
        // The Trash flag decides between the recoverable wording and the permanent one.
        QCOMPARE(UninstallRules::footerNote(true), QStringLiteral("Checked apps go to the Trash, along with their leftover files."));
        QCOMPARE(UninstallRules::footerNote(false), QStringLiteral("Checked apps are removed for good, along with their leftover files."));
    }

    void leftoverRowTexts()
    {
        // The per-row count is plural even for one file.
        QCOMPARE(UninstallRules::leftoverCountText(row("Caches", 1, 1)), QStringLiteral("1 files"));
        // A row that is not shared has no tag and no note.
        QCOMPARE(UninstallRules::sharingTag(row("Caches", 1, 1)), QString());
        QCOMPARE(UninstallRules::sharingNote(row("Caches", 1, 1)), QString());
        // The sharing app's name fills in both the tag and the note.
        QCOMPARE(UninstallRules::sharingTag(row("Caches", 1, 1, true, QStringLiteral("Editor"))), QStringLiteral("shared with Editor"));
        QCOMPARE(UninstallRules::sharingNote(row("Caches", 1, 1, true, QStringLiteral("Editor"))),
                 QStringLiteral("Kept: Editor uses this same path."));
        // A shared row without a name falls back to generic wording.
        QCOMPARE(UninstallRules::sharingTag(row("Caches", 1, 1, true)), QStringLiteral("shared with another app"));
        QCOMPARE(UninstallRules::sharingNote(row("Caches", 1, 1, true)),
                 QStringLiteral("Kept: another installed app uses this same path."));
    }
};

TOVIK_TEST_GUILESS_MAIN(TestUninstallRules)
#include "tst_uninstallrules.moc"
