/*
 * Drives InstallerPage, PurgePage, CleanPage and HomePage over the AppModel that SeededModel
 * builds, feeding scanner results through its rig, setProjects and setCategories. init gives each
 * test a fresh home and a new seeded model, and cleanup destroys it, so no scan, setting or
 * selection carries over between tests. A test attaches a page with setModel, starts a scan on the
 * model, waits with QTRY_ macros for the page to show, then reads row figures through
 * ReclaimRowList::rowAt. It checks titles, footers and selection after clicks, sorts and setting
 * changes. QAbstractItemModelTester watches each page's row list for item-model contract errors
 * the whole time.
 */
#include "core/livedata.h"
#include "screens/cleanpage.h"
#include "screens/cleanrowfigures.h"
#include "screens/homepage.h"
#include "screens/installerpage.h"
#include "screens/purgepage.h"
#include "screens/purgerowfigures.h"
#include "screens/installerrowfigures.h"
#include "support/seededmodel.h"
#include "support/testhome.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <memory>

using namespace tovik::test;

// The list pages and Home over a real model: what they show follows every input, and
// the clicks reach the model with the order as displayed.
class TestReclaimPages : public QObject
{
    Q_OBJECT

    std::unique_ptr<SeededModel> seeded;

    // Valid only between init and cleanup, while seeded holds a model.
    AppModel &model() { return seeded->model(); }

    // Reads one string field from every row in display order through a pointer to member, e.g.
    // &InstallerRowFigures::name. A row holding another type converts to a default Figures and
    // yields an empty string.
    template <typename Figures>
    static QStringList column(ReclaimRowList *rows, QString Figures::*field)
    {
        QStringList out;
        for (int i = 0; i < rows->count(); ++i)
            out.append(rows->rowAt(i).value<Figures>().*field);
        return out;
    }

    // Wraps the shared installer helper with a Downloads folder and sets the age in days, which
    // the Oldest first order reads.
    static InstallerItem item(const QString &name, qint64 b, int age)
    {
        InstallerItem i = installer(QStringLiteral("~/Downloads"), name, b);
        i.age = age;
        return i;
    }

private slots:
    void init()
    {
        freshHome();
        seeded = std::make_unique<SeededModel>();
    }
    // Pages are locals of each test and are gone before the model is destroyed here.
    void cleanup() { seeded.reset(); }

    void installers()
    {
        InstallerPage page;
        page.setModel(&model());
        QAbstractItemModelTester tester(page.rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Before any scan the page reports idle and holds no rows.
        QCOMPARE(page.loadState(), "idle");
        QCOMPARE(page.rows()->count(), 0);

        // apple and Banana tie at 2000 bytes, so Largest first keeps their model order: Zoom
        // (3000), apple, Banana, cherry (1000).
        seeded->rig().installers = {item("Zoom.pkg", 3000, 2), item("apple.dmg", 2000, 40), item("Banana.dmg", 2000, 9),
                                    item("cherry.pkg", 1000, 1)};
        model().scanInstallers();
        // The loading state is visible right after the call, while the rows arrive later, hence
        // the QTRY_VERIFY that follows.
        QCOMPARE(page.loadState(), "loading");
        QVERIFY(page.scanning());
        QTRY_VERIFY(page.showPage());
        QCOMPARE(column(page.rows(), &InstallerRowFigures::name),
                 (QStringList{"Zoom.pkg", "apple.dmg", "Banana.dmg", "cherry.pkg"}));
        QCOMPARE(page.sortLabel(), "Largest first");
        // Nothing is selected, so the action reads 0 bytes, is disabled and is drawn at 0.45
        // opacity.
        QCOMPARE(page.actionTitle(), "Remove 0 bytes");
        QVERIFY(!page.actionEnabled());
        QCOMPARE(page.actionOpacity(), 0.45);
        QCOMPARE(page.countLine(), "0 files selected · 0 bytes");

        page.chooseSort(QStringLiteral("Name"));
        QCOMPARE(page.sortLabel(), "Name");
        QCOMPARE(column(page.rows(), &InstallerRowFigures::name),
                 (QStringList{"apple.dmg", "Banana.dmg", "cherry.pkg", "Zoom.pkg"}));

        // A Shift range runs over the displayed order, not the model's.
        page.click(0, false);
        // In Name order, rows 0 to 2 are apple, Banana and cherry: 2000 + 2000 + 1000 = 5000
        // bytes, shown as 5 KB. A range taken in model order would have included Zoom instead of
        // cherry.
        page.click(2, true);
        QCOMPARE(page.countLine(), "3 files selected · 5 KB");
        QCOMPARE(page.actionTitle(), "Remove 5 KB");
        QVERIFY(page.actionEnabled());
        const auto checks = [&] {
            QList<bool> on;
            for (int i = 0; i < page.rows()->count(); ++i)
                on.append(page.rows()->rowAt(i).value<InstallerRowFigures>().checkOn);
            return on;
        };
        QCOMPARE(checks(), (QList<bool>{true, true, true, false}));
        QCOMPARE(page.selectAllTitle(), "Select all");
        // With three of four checked the link still offers Select all. One toggle checks every
        // row; a second clears them all.
        page.toggleAll();
        QCOMPARE(page.selectAllTitle(), "Deselect all");
        page.toggleAll();
        QCOMPARE(checks(), (QList<bool>{false, false, false, false}));
    }

    void purge()
    {
        Project recent = project("~/dev/web", "node_modules", 1'500'000);
        recent.age = 3;
        Project old = project("~/dev/api", "target", 4'000'000);
        old.age = 30;
        Project guarded = project("~/keep/app", "build", 2'000'000);
        guarded.age = 10;
        // Largest first puts old (4 MB) at row 0, guarded (2 MB) at 1 and recent (1.5 MB) at 2.
        // The ~/keep whitelist covers only guarded's path.
        seeded->setProjects({old, guarded, recent});
        model().setWhitelist({"~/keep"});

        PurgePage page;
        page.setModel(&model());
        QAbstractItemModelTester tester(page.rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Scans are held so the loading state can be observed before they are released and the
        // rows arrive.
        seeded->holdScans(true);
        model().rescanPurge(false);
        QTRY_COMPARE(page.loadState(), "loading");
        seeded->holdScans(false);
        QTRY_VERIFY(page.showPage());
        QTRY_COMPARE(page.rows()->count(), 3);

        auto row = [&](int i) { return page.rows()->rowAt(i).value<PurgeRowFigures>(); };
        QCOMPARE(row(1).title, "~/keep/app");
        QVERIFY(row(1).isProtected);
        QCOMPARE(row(1).sizeRole, "label3");
        QCOMPARE(row(1).value, "Protected, cannot be selected");
        // Age 3 reads as modified N days ago in amber, and age 30 as days old in label2. The
        // seven-day cut is pinned in the texts test.
        QCOMPARE(row(2).detail, "node_modules · modified 3 days ago");
        QCOMPARE(row(2).detailRole, "amber");
        QCOMPARE(row(0).detail, "target · 30 days old");
        QCOMPARE(row(0).detailRole, "label2");
        QCOMPARE(page.footnote(), "Moved to the Trash, your next build will recreate them.");
        // With nothing selected the purge count line is empty.
        QCOMPARE(page.countLine(), "");

        // Select all leaves the protected row out and then reads "Deselect all".
        page.toggleAll();
        // Select all takes old and recent only, 4'000'000 + 1'500'000 = 5.5 MB. allSelected still
        // holds although the protected row stays off.
        QVERIFY(page.allSelected());
        QCOMPARE(page.selectAllTitle(), "Deselect all");
        QCOMPARE(page.countLine(), "2 projects selected");
        QCOMPARE(page.actionTitle(), "Purge 5.5 MB");
        QVERIFY(!row(1).checkOn);

        // A Shift range across the protected row keeps it off and out of the bytes.
        page.toggleAll();
        // Oldest first orders api (30 days), keep/app (10) and web (3), so the Shift range over
        // rows 0 to 2 spans the protected row yet counts two projects.
        page.chooseSort(QStringLiteral("Oldest first"));
        QCOMPARE(row(0).title, "~/dev/api");
        page.click(0, false);
        page.click(2, true);
        QCOMPARE(page.countLine(), "2 projects selected");
        QVERIFY(!row(1).checkOn);

        // The footnote follows the keep-in-trash setting at once, with no rescan.
        model().setKeepInTrash(false);
        QCOMPARE(page.footnote(), "Removed for good, your next build will recreate them.");
    }

    // A project scan that could not search some folder lists what it found: neither the
    // Purge card nor Home may read that list as all there is, and a whole scan after it
    // reads as whole again.
    void aShortProjectListIsMarked_data()
    {
        // figure is the byte text the Home Purge card shows for found: 0 bytes with nothing
        // listed, 4.0 MB for the one project.
        QTest::addColumn<QList<Project>>("found");
        QTest::addColumn<QString>("figure");
        QTest::addRow("nothing listed") << QList<Project>() << "0 bytes";
        QTest::addRow("some listed") << QList<Project>{project("~/dev/api", "target", 4'000'000)} << "4.0 MB";
    }
    void aShortProjectListIsMarked()
    {
        QFETCH(QList<Project>, found);
        QFETCH(QString, figure);
        // A shared pointer so the copies of the scanner lambda read the one flag the test flips
        // between the two scans.
        auto whole = std::make_shared<std::atomic<bool>>(false);
        // Replaces the model from init with one whose project scanner returns found and reports
        // through listWhole whether the list is complete.
        seeded = std::make_unique<SeededModel>([found, whole](AppModelSeams &seams) {
            seams.live.scanners.projects = [found, whole](bool *listWhole) {
                *listWhole = whole->load();
                return found;
            };
        });
        PurgePage purge;
        purge.setModel(&model());
        HomePage home;
        home.setModel(&model());
        const QString nothingFound = QStringLiteral("No build artifacts found in your project folders.");
        const auto homeFigure = [&] { return home.cards().at(1).value<HomeCard>().size; };

        model().rescanPurge(true);
        QTRY_VERIFY(purge.showPage());
        QCOMPARE(purge.rows()->count(), found.size());
        // While the list is incomplete, an empty Purge page shows the 0 bytes+ figure instead of
        // the nothing-found text, and Home appends + to its figure, e.g. 4.0 MB+.
        QCOMPARE(purge.emptyText(), "0 bytes+"); // what the card shows while it has no rows
        QCOMPARE(homeFigure(), figure + u'+');
        QVERIFY(!model().purgeBytesComplete());

        whole->store(true);
        model().rescanPurge(true);
        // After a whole scan the + goes away, and the empty text now says nothing was found.
        QTRY_COMPARE(homeFigure(), figure);
        QCOMPARE(purge.emptyText(), nothingFound);
        QVERIFY(model().purgeBytesComplete());
    }

    void clean()
    {
        const Category big = category("Caches", {catPath("~/Library/Caches/a", 5000), catPath("~/Library/Caches/b", 3000)});
        const Category guarded = category("Guarded", {catPath("~/Library/Guarded/a", 9000, true)});
        const Category logs = category("logs", {catPath("~/Library/Logs/x", 1000)});
        // Caches holds 5000 + 3000 = 8000 bytes, Guarded 9000 bytes all protected, and logs 1000.
        // Largest first still gives Guarded, Caches, logs, since protected bytes count toward the
        // order.
        seeded->setCategories({guarded, big, logs});

        CleanPage page;
        page.setModel(&model());
        QAbstractItemModelTester tester(page.rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The subtitle is available before any scan and follows keep-in-trash.
        QCOMPARE(page.subtitle(), cleanSubtitle(true));
        model().rescanClean(false);
        QTRY_VERIFY(page.showPage());
        QCOMPARE(page.order(), (QStringList{"Guarded", "Caches", "logs"}));
        QCOMPARE(page.selectionCount(), "0 of 3 categories selected");
        QCOMPARE(page.selectedSize(), "0 bytes");

        // The all-protected category is not needed for "Deselect all".
        page.toggleAll();
        // Select all skips the all-protected Guarded, yet allSelected holds. Caches plus logs is
        // 8000 + 1000 = 9000 bytes, shown as 9 KB.
        QVERIFY(page.allSelected());
        QCOMPARE(page.selectionCount(), "2 of 3 categories selected");
        QCOMPARE(page.selectedSize(), "9 KB");
        QCOMPARE(page.actionTitle(), "Clean 9 KB");

        // An exclusion updates the rows in place.
        QSignalSpy resets(page.rows(), &QAbstractItemModel::modelReset);
        QSignalSpy changes(page.rows(), &QAbstractItemModel::dataChanged);
        // Excluding Caches/b protects 3000 of Caches' bytes. The rows change through dataChanged
        // with no reset, and the action drops to 9000 - 3000 = 6 KB.
        model().setWhitelist({"~/Library/Caches/b"});
        QCOMPARE(resets.size(), 0);
        QVERIFY(!changes.isEmpty());
        QCOMPARE(page.rows()->rowAt(1).value<CleanRowFigures>().protectedText, "3 KB protected");
        QCOMPARE(page.actionTitle(), "Clean 6 KB");

        // One category is open at a time: opening logs replaces Caches, and toggling the open one
        // again closes it.
        page.toggleOpen(1);
        QCOMPARE(model().openCat(), std::optional<QString>("Caches"));
        QVERIFY(page.rows()->rowAt(1).value<CleanRowFigures>().isOpen);
        page.toggleOpen(2);
        QCOMPARE(model().openCat(), std::optional<QString>("logs"));
        page.toggleOpen(2);
        QCOMPARE(model().openCat(), std::nullopt);

        // Name order ignores case: Caches, Guarded, logs. A plain click on the selected Caches
        // deselects it.
        page.chooseSort(QStringLiteral("Name"));
        QCOMPARE(page.order(), (QStringList{"Caches", "Guarded", "logs"}));
        page.click(0, false);
        QVERIFY(!model().isCategorySelected("Caches"));

        // A cleared list counts no stale selection: never "1 of 0".
        model().setLiveCats(std::nullopt);
        QCOMPARE(page.selectionCount(), "0 of 0 categories selected");
        QVERIFY(!page.allSelected());

        model().setKeepInTrash(false);
        QCOMPARE(page.subtitle(), cleanSubtitle(false));
    }

    void runLocksThePage()
    {
        InstallerPage page;
        page.setModel(&model());
        QSignalSpy changed(&page, &ReclaimPage::changed);
        QVERIFY(!page.running());
        // Any bulk run marks the page running, dims it to 0.5 and emits changed. Clearing the run
        // restores full opacity.
        model().runs()->setBulk(BulkProgress{QStringLiteral("Emptying the Trash"), 3, 1, {}});
        QVERIFY(page.running());
        QCOMPARE(page.pageOpacity(), 0.5);
        QVERIFY(!changed.isEmpty());
        model().runs()->setBulk(std::nullopt);
        QCOMPARE(page.pageOpacity(), 1.0);
    }

    void home()
    {
        seeded->setCategories({category("Caches", {catPath("~/Library/Caches/a", 2'000'000'000)})});
        Project excluded = project("~/keep/x", "build", 7'000'000);
        // The expected total is 2'000'000'000 clean bytes plus 500'000'000 project bytes = 2.50
        // GB. The 7'000'000 bytes under ~/keep are excluded by the whitelist.
        seeded->setProjects({project("~/dev/a", "node_modules", 500'000'000), excluded});
        seeded->setAppCount(1);
        seeded->rig().installers = {};
        model().setWhitelist({"~/keep"});

        HomePage page;
        page.setModel(&model());
        // Before any scan Home shows the welcome, with 48 of padding above the grid.
        QVERIFY(page.showWelcome());
        QCOMPARE(page.gridTopPadding(), 48);

        // A clean scan alone ends the welcome; the total waits for the projects.
        model().rescanClean(false);
        QTRY_VERIFY(!page.showWelcome());
        QTRY_VERIFY(model().live()->clean().isLoaded());
        QVERIFY(page.isCounting());
        QCOMPARE(page.heroTitle(), "Counting what you\ncan reclaim…");
        QCOMPARE(page.cards().at(1).value<HomeCard>().size, "Scanning…");

        // A blocked Desktop location later raises the access notice, which lowers the grid padding
        // to 26.
        seeded->rig().blocked = {DiskAccess::Location{"desktop", "Desktop", "/tmp/Desktop"}};
        model().scanAll();
        QTRY_VERIFY(!page.isCounting());
        QTRY_VERIFY(model().live()->apps().isLoaded());
        QCOMPARE(page.heroTitle(), "You can reclaim\n2.50 GB today");
        QStringList subs;
        for (const QVariant &card : page.cards())
            subs.append(card.value<HomeCard>().sub);
        // Both project folders are counted though the excluded one adds no bytes. The emptied
        // installer list gives 0.
        QCOMPARE(subs, (QStringList{"1 category of rebuildable files", "2 project build folders",
                                    "0 disk image or packages", "1 app installed"}));
        QTRY_VERIFY(page.showAccessNotice());
        QCOMPARE(page.gridTopPadding(), 26);
    }
};

TOVIK_TEST_MAIN(TestReclaimPages)
#include "tst_reclaimpages.moc"
