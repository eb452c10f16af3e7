/*
 * Checks the tray panel, sidebar and access-view text and state rules from ShellRules against
 * fixed tables. Each *_data slot fills QTest rows, pairing a ShellRules result computed on the
 * spot with the expected value. Its twin slot fetches those columns by name and compares them, so
 * each row runs and reports on its own. The expected access texts are built from platformWords(),
 * so the same tables hold whatever wording the platform supplies.
 */
#include "shellrules.h"
#include "platform/platformwords.h"
#include "support/testhome.h"

#include <QTest>

namespace {
// Builds a panel row whose title follows the id: "trash" gets "Trash" and any other id gets
// "Caches", so the "clean" rows below read as Caches. The icon is always "sparkles".
ReclaimRow row(const QString &id, qint64 bytes, int count, const QString &noun, std::optional<QString> screen)
{
    return ReclaimRow{id, id == "trash" ? "Trash" : "Caches", "sparkles", bytes, count, noun, std::move(screen)};
}
} // namespace

// The texts and rules of the tray panel, the sidebar and the access views.
class TestShellRules : public QObject
{
    Q_OBJECT

private slots:
    void accessTexts_data()
    {
        // The platform phrases are read once and spliced into the expected strings, so only the
        // surrounding sentence is under test.
        const QString withholding = platformWords().accessWithholding;
        const QString blocking = platformWords().accessBlocking;
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // An empty list falls back to "some locations" and the plural "them"; one name switches to
        // "it"; several names are joined with commas and a final "and".
        QTest::addRow("intro, none known")
            << ShellRules::accessIntroBody({})
            << withholding + " some locations. Tovik will still work, but anything in them is missing from every total it shows you.";
        QTest::addRow("intro, one")
            << ShellRules::accessIntroBody({"Desktop"})
            << withholding + " Desktop. Tovik will still work, but anything in it is missing from every total it shows you.";
        QTest::addRow("intro, three")
            << ShellRules::accessIntroBody({"Desktop", "Documents", "Downloads"})
            << withholding + " Desktop, Documents and Downloads. Tovik will still work, but anything in them is missing from every total it shows you.";
        QTest::addRow("intro summary")
            << ShellRules::accessIntroSummary({"Desktop", "Documents"})
            << "Tovik cannot see everything yet. " + withholding + " Desktop and Documents.";
        QTest::addRow("intro summary, none known")
            << ShellRules::accessIntroSummary({}) << "Tovik cannot see everything yet. " + withholding + " some locations.";
        // Only the final step is pinned, so the earlier steps may change without failing this row.
        QTest::addRow("last step") << ShellRules::accessIntroSteps().last() << "Come back and scan again";
        QTest::addRow("notice title") << ShellRules::accessNoticeTitle({"Desktop", "Documents"})
                                      << "Desktop and Documents not searched";
        QTest::addRow("notice summary")
            << ShellRules::accessNoticeSummary({"Mail"})
            << "Mail could not be searched. " + blocking + ", so anything there is missing from these totals.";
    }

    void accessTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    void volumeAndTotals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Sizes use 1000-based units with two decimals here: 125,000,000,000 bytes shows as 125.00
        // GB.
        QTest::addRow("volume") << ShellRules::volumeSummary("Disk", 125'000'000'000, 500'000'000'000)
                                << "Disk, 125.00 GB free of 500.00 GB";
        // While scanning, the byte count is ignored; once finished, 3,000,000 bytes formats with
        // one decimal as 3.0 MB.
        QTest::addRow("scanning") << ShellRules::reclaimableText(false, 3'000'000) << "Scanning…";
        QTest::addRow("total") << ShellRules::reclaimableText(true, 3'000'000) << "3.0 MB";
        // The protected line stays empty both while scanning and when nothing is protected.
        QTest::addRow("protected while scanning") << ShellRules::protectedLine(false, 5000) << "";
        QTest::addRow("nothing protected") << ShellRules::protectedLine(true, 0) << "";
        QTest::addRow("protected") << ShellRules::protectedLine(true, 1) << "1 bytes protected, not included";
    }

    void volumeAndTotals()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    void usedFraction_data()
    {
        QTest::addColumn<qint64>("free");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("fraction");
        // The used part is (total − free) / total: 25 free of 100 gives 75 / 100 = 0.75. A total
        // of zero or below yields 0.0 instead of a division.
        QTest::addRow("three quarters") << qint64(25) << qint64(100) << 0.75;
        QTest::addRow("size unknown") << qint64(0) << qint64(0) << 0.0;
        QTest::addRow("negative total") << qint64(5) << qint64(-1) << 0.0;
        // No free space gives (7 − 0) / 7 = 1.0.
        QTest::addRow("full") << qint64(0) << qint64(7) << 1.0;
    }

    void usedFraction()
    {
        QFETCH(qint64, free);
        QFETCH(qint64, total);
        QFETCH(double, fraction);
        QCOMPARE(ShellRules::usedFraction(free, total), fraction);
    }

    void panelRows_data()
    {
        QTest::addColumn<ReclaimRow>("row");
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("hint");
        // The trash row has no screen; the caches row points at the "clean" screen.
        const ReclaimRow trash = row("trash", 4000, 2, "item", std::nullopt);
        const ReclaimRow caches = row("clean", 300, 1, "category", QString("clean"));
        // Column order is unreadable, running, then the expected enabled flag, count text, summary
        // and hint. A readable, idle trash holding items is the only trash case that is enabled,
        // with 4000 bytes shown as 4 KB.
        QTest::addRow("trash") << trash << false << false << true << "2 items" << "Trash, 2 items, 4 KB"
                               << "Empties the Trash, after confirming";
        // A running removal disables the trash and blanks its hint, though count and summary still
        // show.
        QTest::addRow("trash while a run works") << trash << false << true << false << "2 items"
                                                 << "Trash, 2 items, 4 KB" << "";
        QTest::addRow("empty trash") << row("trash", 0, 0, "item", std::nullopt) << false << false << false
                                     << "0 items" << "Trash, 0 items, 0 bytes" << "";
        // Unreadable trash replaces the count with "access needed" and the summary with the
        // platform's blocking phrase.
        QTest::addRow("unreadable trash")
            << row("trash", 0, 0, "item", std::nullopt) << true << false << false << "access needed"
            << "Trash, access needed. " + platformWords().accessBlocking + "." << "";
        // Caches stay enabled even when unreadable and while a run works, and with nothing found;
        // only a missing screen disables them, yet the hint remains.
        QTest::addRow("caches") << caches << true << true << true << "1 category" << "Caches, 1 category, 300 bytes"
                                << "Opens Caches in Tovik";
        QTest::addRow("caches, none found") << row("clean", 0, 0, "category", QString("clean")) << false << false
                                            << true << "0 categories" << "Caches, 0 categories, 0 bytes"
                                            << "Opens Caches in Tovik";
        QTest::addRow("no screen") << row("clean", 300, 1, "category", std::nullopt) << false << false << false
                                   << "1 category" << "Caches, 1 category, 300 bytes" << "Opens Caches in Tovik";
    }

    void panelRows()
    {
        QFETCH(ReclaimRow, row);
        QFETCH(bool, unreadable);
        QFETCH(bool, running);
        QFETCH(bool, enabled);
        QFETCH(QString, count);
        QFETCH(QString, summary);
        QFETCH(QString, hint);
        // RowState takes the unreadable flag first and the running flag second.
        const ShellRules::RowState state{unreadable, running};
        QCOMPARE(ShellRules::rowEnabled(row, state), enabled);
        QCOMPARE(ShellRules::rowCountText(row, state), count);
        QCOMPARE(ShellRules::rowSummary(row, state), summary);
        QCOMPARE(ShellRules::rowHint(row, state), hint);
    }

    void chips_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("chip");
        // The chip for the "clean" and "purge" screens appears only once its load flag is true.
        // "clean" shows the second value, 2000 bytes as 2 KB; "purge" shows the fourth, 0 bytes.
        QTest::addRow("clean") << "clean" << true << "2 KB";
        QTest::addRow("clean loading") << "clean" << false << "";
        QTest::addRow("purge") << "purge" << true << "0 bytes";
        QTest::addRow("purge loading") << "purge" << false << "";
        // "installer" ignores the load flags and shows the fifth value, 3 bytes; any other screen
        // gets no chip.
        QTest::addRow("installers need no load") << "installer" << false << "3 bytes";
        QTest::addRow("no chip elsewhere") << "status" << true << "";
    }

    void chips()
    {
        QFETCH(QString, screen);
        QFETCH(bool, loaded);
        QFETCH(QString, chip);
        // The five values are passed positionally: the clean load flag, the clean bytes, the purge
        // load flag, the purge bytes and the installer count.
        QCOMPARE(ShellRules::chip(screen, {loaded, 2000, loaded, 0, 3}), chip);
        // Installers show no chip for nothing found.
        QCOMPARE(ShellRules::chip("installer", {true, 1, true, 1, 0}), QString());
    }
};

TOVIK_TEST_GUILESS_MAIN(TestShellRules)
#include "tst_shellrules.moc"
