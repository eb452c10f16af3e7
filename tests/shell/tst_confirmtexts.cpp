/*
 * Tests ConfirmTexts::card, which turns a map of inputs (a kind, the keepInTrash switch and that
 * kind's own fields) into a map of title, body, button, symbol and a list of rows. The helpers
 * below build input maps shaped as the sheet passes them, with record lists wrapped as QVariant
 * gadgets. card_data pairs each input with the exact texts expected, and card compares them field
 * by field, flattening rows through rowTexts. longLabels checks where long labels are cut, and
 * rowsShowWhatNamesAre checks how direction-changing characters and paths under the home folder
 * appear in a row.
 */
#include "confirmtexts.h"
#include "support/modelfakes.h"
#include "support/testhome.h"

#include <QDir>
#include <QTest>

using namespace tovik::test;

namespace {

// Wraps each record as its own QVariant, so the card receives a list of gadgets rather than plain
// strings; an empty list gives an empty QVariantList.
template <typename T>
QVariantList gadgets(const QList<T> &records)
{
    QVariantList list;
    for (const T &record : records)
        list << QVariant::fromValue(record);
    return list;
}

// The card's inputs as ConfirmSheet.qml hands them over: the model's record gadgets.
QVariantMap inputs(const QVariant &kind, bool keepInTrash, QVariantMap fields = {})
{
    // kind and keepInTrash are added last, so any same-named key already in fields is overwritten
    // by these two arguments.
    fields.insert(QStringLiteral("kind"), kind);
    fields.insert(QStringLiteral("keepInTrash"), keepInTrash);
    return fields;
}

// categoryCount is passed separately from the paths, so a test can give a count that differs from
// the number of paths.
QVariantMap cleanFields(const QList<CatPath> &paths, qint64 bytes, int categories)
{
    return {{QStringLiteral("categoryPaths"), gadgets(paths)},
            {QStringLiteral("cleanBytes"), bytes},
            {QStringLiteral("categoryCount"), categories}};
}

QVariantMap purgeFields(const QList<Project> &projects, qint64 bytes)
{
    return {{QStringLiteral("projects"), gadgets(projects)}, {QStringLiteral("projectBytes"), bytes}};
}

QVariantMap installerFields(const QList<InstallerItem> &items)
{
    return {{QStringLiteral("installers"), gadgets(items)}};
}

QVariantMap appFields(const QStringList &paths)
{
    return {{QStringLiteral("appPaths"), paths}};
}

QVariantMap trashFields(int count, qint64 bytes)
{
    return {{QStringLiteral("trashCount"), count}, {QStringLiteral("trashBytes"), bytes}};
}

// Trash-on body sentence, shared by every kind that can keep items.
const QString keepSentence = QStringLiteral("They go to the Trash, so you can put them back.");
// Trash-off body sentence; emptytrash uses it whatever keepInTrash says.
const QString goneSentence = QStringLiteral("This cannot be undone.");

} // namespace

// What the confirmation card says for every kind, with the Trash on and off, and the
// item lines it lists. Rows read "label | size" (no size for applications).
class TestConfirmTexts : public QObject
{
    Q_OBJECT

private slots:
    void card_data()
    {
        QTest::addColumn<QVariantMap>("in");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QStringList>("rows");

        // Sizes use decimal units: 1,000,000,000 bytes shows as "1.00 GB" and 200,000,000 as
        // "200.0 MB", so GB gets two decimals and MB one.
        const QList<CatPath> caches = {catPath(QStringLiteral("~/Library/Caches/a"), 1'000'000'000),
                                       catPath(QStringLiteral("~/Library/Caches/b"), 200'000'000)};
        const QString cacheTail = QStringLiteral(" Your computer rebuilds these caches on its own. "
                                                 "Anything already in your Trash is left alone.");
        QTest::addRow("erase, Trash on")
            << inputs(QStringLiteral("erase"), true, cleanFields(caches, 1'200'000'000, 1))
            << "Move 1.20 GB to the Trash?"
            << "Removing 2 paths across 1 category. " + keepSentence + cacheTail << "Clean"
            << "sparkles" << QStringList{"~/Library/Caches/a | 1.00 GB", "~/Library/Caches/b | 200.0 MB"};
        // One path but categoryCount 2: "path" is singular because of the list's length, while
        // "categories" comes from the count field.
        QTest::addRow("erase, Trash off, singular path, plural categories")
            << inputs(QStringLiteral("erase"), false, cleanFields({caches.first()}, 1'200'000'000, 2))
            << "Delete 1.20 GB permanently?"
            << "Removing 1 path across 2 categories. " + goneSentence + cacheTail << "Clean"
            << "sparkles" << QStringList{"~/Library/Caches/a | 1.00 GB"};

        const QString purgeTail = QStringLiteral(" Your next build recreates them. Anything already in your Trash is left alone.");
        const Project app = project(QStringLiteral("~/code/app"), QStringLiteral("node_modules"), 5'000'000);
        // 999 bytes stays below a kilobyte and is written out as "999 bytes".
        const Project tool = project(QStringLiteral("~/code/tool"), QStringLiteral("target"), 999);
        QTest::addRow("purge, Trash on")
            << inputs(QStringLiteral("purge"), true, purgeFields({app}, 5'000'000))
            << "Move 5.0 MB of build artifacts to the Trash?"
            << "Removing 1 build folder. " + keepSentence + purgeTail << "Purge" << "folder.badge.minus"
            << QStringList{"~/code/app/node_modules | 5.0 MB"};
        // The title uses projectBytes, 5,000,999, which rounds to "5.0 MB"; each row shows its own
        // project's size, with the artifact folder joined to the project path.
        QTest::addRow("purge, Trash off")
            << inputs(QStringLiteral("purge"), false, purgeFields({app, tool}, 5'000'999))
            << "Delete 5.0 MB of build artifacts permanently?"
            << "Removing 2 build folders. " + goneSentence + purgeTail << "Purge" << "folder.badge.minus"
            << QStringList{"~/code/app/node_modules | 5.0 MB", "~/code/tool/target | 999 bytes"};

        // The body differs between platforms only in its first sentence, so the expected text is
        // built per platform.
        const QString sharedTail = QStringLiteral(" Leftovers shared with another installed app are left alone.");
#ifdef Q_OS_MACOS
        const QString removes = QStringLiteral("Each app's bundle and its leftover files are removed. ");
#else
        const QString removes = QStringLiteral("Each app and its leftover files are removed. ");
#endif
        // Application rows carry no sizeText, so rowTexts gives the bare path with no " | " part.
        QTest::addRow("uninstall one, Trash on")
            << inputs(QStringLiteral("uninstall"), true, appFields({QStringLiteral("/Applications/Notes.app")}))
            << "Uninstall this app?" << removes + keepSentence + sharedTail
            << "Uninstall" << "trash.fill" << QStringList{"/Applications/Notes.app"};
        // With more than one app, the count appears in both the title and the button, and Trash
        // off adds a sentence about installing again.
        QTest::addRow("uninstall three, Trash off")
            << inputs(QStringLiteral("uninstall"), false,
                      appFields({QStringLiteral("/Applications/A.app"), QStringLiteral("/Applications/B.app"),
                                 QStringLiteral("/Users/Shared/Applications/C.app")}))
            << "Uninstall 3 apps?"
            << removes + goneSentence
                   + " You would need to install the app again." + sharedTail
            << "Uninstall 3" << "trash.fill"
            << QStringList{"/Applications/A.app", "/Applications/B.app", "/Users/Shared/Applications/C.app"};

        // Emptying the Trash deletes for good whatever the setting says.
        QTest::addRow("empty Trash, one item, Trash on")
            << inputs(QStringLiteral("emptytrash"), true, trashFields(1, 1'500'000)) << "Empty the Trash?"
            << "1 item (1.5 MB) will be permanently deleted. This cannot be undone." << "Empty Trash" << "trash.fill"
            << QStringList{};
        // keepInTrash false gives the same texts as true for emptytrash; only the count and size
        // change: 2 items, 10 bytes.
        QTest::addRow("empty Trash, two items, Trash off")
            << inputs(QStringLiteral("emptytrash"), false, trashFields(2, 10)) << "Empty the Trash?"
            << "2 items (10 bytes) will be permanently deleted. This cannot be undone." << "Empty Trash"
            << "trash.fill" << QStringList{};

        const QString again = QStringLiteral(" You can download them again from their source.");
        // 2,000 bytes shows as "2 KB", with no decimals at the KB scale.
        const InstallerItem dmg = installer(QStringLiteral("~/Downloads"), QStringLiteral("Setup.dmg"), 2'000);
        const InstallerItem pkg = installer(QStringLiteral("~/Desktop"), QStringLiteral("Tool.pkg"), 3'000'000'000);
        // The body and button depend on keepInTrash: "Move to Trash" when on, "Delete" when off,
        // with a different sentence about when the space comes back.
        QTest::addRow("installer one, Trash on")
            << inputs(QStringLiteral("installer"), true, installerFields({dmg})) << "Move 1 installer to the Trash?"
            << keepSentence + " The space comes back when you empty it." + again << "Move to Trash"
            << "shippingbox.fill" << QStringList{"~/Downloads/Setup.dmg | 2 KB"};
        QTest::addRow("installer two, Trash off")
            << inputs(QStringLiteral("installer"), false, installerFields({dmg, pkg}))
            << "Delete 2 installers permanently?" << goneSentence + " The space comes back straight away." + again
            << "Delete" << "shippingbox.fill" << QStringList{"~/Downloads/Setup.dmg | 2 KB", "~/Desktop/Tool.pkg | 3.00 GB"};

        // Nothing pending, or a kind the card does not know: empty texts, no list.
        QTest::addRow("no kind") << inputs(QVariant(), true, cleanFields(caches, 1, 1)) << "" << "" << ""
                                 << "sparkles" << QStringList{};
        // Kind matching is case sensitive: "Erase" is treated as unknown, so all texts are empty
        // and the symbol falls back to "sparkles".
        QTest::addRow("unknown kind") << inputs(QStringLiteral("Erase"), false, trashFields(3, 3)) << "" << ""
                                      << "" << "sparkles" << QStringList{};
    }

    void card()
    {
        QFETCH(QVariantMap, in);
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(QString, button);
        QFETCH(QString, symbol);
        QFETCH(QStringList, rows);

        // Every expected value is compared as a string, so a missing key counts as an empty text.
        const QVariantMap card = ConfirmTexts::card(in);
        QCOMPARE(card.value("title").toString(), title);
        QCOMPARE(card.value("body").toString(), body);
        QCOMPARE(card.value("button").toString(), button);
        QCOMPARE(card.value("symbol").toString(), symbol);
        // Rows are compared as flattened strings, so both their order and their count must match.
        QCOMPARE(rowTexts(card), rows);
    }

    // Long labels keep their start and their last 31 characters; a purge row is joined
    // before it is shortened, so its artifact folder stays in view.
    void longLabels_data()
    {
        QTest::addColumn<QVariantMap>("in");
        QTest::addColumn<QString>("label");

        // 12 characters of "~/Downloads/" + 42 x + 4 of ".dmg" = 58, the longest label kept whole.
        const QString folder58 = QStringLiteral("~/Downloads/") + QString(58 - 12 - 4, u'x') + QStringLiteral(".dmg");
        // A check inside the data function stops the test if the fixture length is wrong, before
        // any row runs.
        QCOMPARE(folder58.size(), 58);
        QTest::addRow("58 characters stay whole")
            << inputs(QStringLiteral("installer"), true,
                      installerFields({installer(QStringLiteral("~/Downloads"), folder58.mid(12), 1)}))
            << folder58;

        // One character more, 59, is cut to its first 24 characters, an ellipsis and its last 31:
        // 56 characters in all.
        const QString long59 = QStringLiteral("~/Downloads/") + QString(59 - 12 - 4, u'y') + QStringLiteral(".pkg");
        QTest::addRow("59 characters are shortened")
            << inputs(QStringLiteral("installer"), false,
                      installerFields({installer(QStringLiteral("~/Downloads"), long59.mid(12), 1)}))
            << long59.left(24) + QStringLiteral("…") + long59.right(31);

        // 44 accented letters, each a letter and a combining accent: 58 characters in 102 code units.
        QString accented = QStringLiteral("/Applications/");
        // Appends "e" plus a combining acute until 102 code units: 14 for "/Applications/" and 2
        // for each of 44 letters, 58 characters in all.
        while (accented.size() < 14 + 2 * 44)
            accented += QStringLiteral("e\u0301");
        QTest::addRow("counted by characters, not code units")
            << inputs(QStringLiteral("uninstall"), true, appFields({accented})) << accented;
        // One more letter makes 59 characters; the first 24 characters are the 14-character prefix
        // and 10 letters, and the last 31 are whole letters, each with its accent.
        const QString e = QStringLiteral("e\u0301");
        QTest::addRow("shortened between characters, never inside one")
            << inputs(QStringLiteral("uninstall"), true, appFields({accented + e}))
            << QStringLiteral("/Applications/") + e.repeated(10) + QStringLiteral("…") + e.repeated(31);

        // 7 + 60 = 67 characters; after the join the row is 80 characters. The start is taken from
        // the 24-character head, and the end is the joined path's last 31 characters, so
        // "/node_modules" stays visible.
        const QString deep = QStringLiteral("~/code/") + QString(60, u'p');
        QTest::addRow("purge joins first")
            << inputs(QStringLiteral("purge"), true,
                      purgeFields({project(deep, QStringLiteral("node_modules"), 1)}, 1))
            << deep.left(24) + QStringLiteral("…") + (deep + QStringLiteral("/node_modules")).right(31);
    }

    void longLabels()
    {
        QFETCH(QVariantMap, in);
        QFETCH(QString, label);
        const QVariantList rows = ConfirmTexts::card(in).value("rows").toList();
        // Each input holds exactly one item, so exactly one row is expected.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().toMap().value("label").toString(), label);
    }

    // A row shows what the item's name is, never what its characters make it look like;
    // an application in the home is written with "~", as every other card writes it.
    void rowsShowWhatNamesAre_data()
    {
        QTest::addColumn<QVariantMap>("in");
        QTest::addColumn<QString>("label");
        // Builds an installer card with one file of the given name in ~/Downloads.
        const auto installers = [](const QString &name) {
            return inputs(QStringLiteral("installer"), true,
                          installerFields({installer(QStringLiteral("~/Downloads"), name, 1)}));
        };
        // The override character is not passed through; the label shows the visible marker text in
        // its place, so the following characters are not reversed.
        QTest::addRow("right-to-left override") << installers(QStringLiteral("holiday\u202Egpj.deb"))
                                                << QStringLiteral("~/Downloads/holiday⟪U+202E⟫gpj.deb");
        // A right-to-left name gets its whole label wrapped in U+2068 and U+2069, the Unicode
        // first-strong isolate and pop-isolate marks, so it cannot reorder the text around it.
        QTest::addRow("Hebrew, isolated")
            << installers(QStringLiteral("\u05D7\u05D2.deb"))
            << QStringLiteral("\u2068~/Downloads/\u05D7\u05D2.deb\u2069");
        // An app path under QDir::homePath() is written with "~" in place of the home, and the
        // override inside it is still shown as a marker.
        QTest::addRow("application in the home")
            << inputs(QStringLiteral("uninstall"), true,
                      appFields({QDir::homePath() + QStringLiteral("/Applications/Tool\u202Egpj.AppImage")}))
            << QStringLiteral("~/Applications/Tool⟪U+202E⟫gpj.AppImage");
        // Its whole path, shortened as any label of its length is: the test's home may lie
        // deep in the temporary folder.
        const QString beside = QDir::homePath() + QStringLiteral("2/Tool.AppImage");
        // home + "2" only shares a prefix with the home and is not inside it, so the full path
        // stays; it is cut at 58 characters, because the test home's length varies.
        QTest::addRow("application beside the home")
            << inputs(QStringLiteral("uninstall"), true, appFields({beside}))
            << (beside.size() <= 58 ? beside : beside.left(24) + QStringLiteral("…") + beside.right(31));
    }

    void rowsShowWhatNamesAre()
    {
        QFETCH(QVariantMap, in);
        QFETCH(QString, label);
        // Only the label part is compared: the text before the first " | ", or the whole row when
        // it has no size.
        QCOMPARE(rowTexts(ConfirmTexts::card(in)).value(0).section(QStringLiteral(" | "), 0, 0), label);
    }

private:
    // Flattens each row to "label | sizeText", or to the label alone when sizeText is empty,
    // matching the strings written in the data rows.
    static QStringList rowTexts(const QVariantMap &card)
    {
        QStringList out;
        for (const QVariant &row : card.value("rows").toList()) {
            const QVariantMap map = row.toMap();
            const QString size = map.value("sizeText").toString();
            out << (size.isEmpty() ? map.value("label").toString() : map.value("label").toString() + " | " + size);
        }
        return out;
    }
};

TOVIK_TEST_GUILESS_MAIN(TestConfirmTexts)

#include "tst_confirmtexts.moc"
