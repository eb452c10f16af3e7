/*
 * Checks how the model loads scan results and derives figures from them, with fake clean and
 * project scanners that answer from a FakeDisk the test can change between scans. Totals leave out
 * protected paths and whitelisted ones, whose size is summed separately into cleanPurgeTotal.
 * Rescans trim the category selection and project picks to what still exists. Only the newest of
 * overlapping scans is shown, and a running rescan keeps the previous list until it completes.
 * Each test gets a fresh home, rig, disk and model, and cleanup destroys the model first.
 */
#include "model/appmodel.h"

#include "core/livedata.h"
#include "support/modelfakes.h"
#include "support/testhome.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

using namespace tovik::test;

namespace {
// What the fake scanners answer; changed by the test between scans.
struct FakeDisk
{
    // Read by the scanner lambdas each time they run, so edits made by the test show up in the
    // next scan.
    QList<Category> cats;
    QList<Project> projects;
    // Counters of scanner calls, atomic so the test can read them while a scanner may be running.
    std::atomic<int> cleanScans = 0;
    std::atomic<int> projectScans = 0;
};
} // namespace

class TestAppModelScans : public QObject
{
    Q_OBJECT

    std::unique_ptr<ModelRig> rig;
    // Shared with the scanner lambdas, which hold their own copy of the pointer.
    std::shared_ptr<FakeDisk> disk;
    std::unique_ptr<AppModel> model;

    AppModelSeams seams()
    {
        AppModelSeams s = rig->seams();
        s.live.binary = MoBinary{};
        s.live.moVersion = std::optional<QString>();
        s.live.scanners.clean = [disk = disk] {
            ++disk->cleanScans;
            return disk->cats;
        };
        // The bool* argument is ignored by this fake.
        s.live.scanners.projects = [disk = disk](bool *) {
            ++disk->projectScans;
            return disk->projects;
        };
        return s;
    }

private slots:
    void init()
    {
        freshHome();
        rig = std::make_unique<ModelRig>();
        rig->store.values.insert(Prefs::seenAccessIntroKey, true);
        disk = std::make_shared<FakeDisk>();
        // Caches: a 100, b 20, and p 7 marked protected; Logs: x 3. The clean total is 100 + 20 +
        // 3 = 123, p's 7 goes to cleanPurgeTotal, and the projects add 1000 + 500 = 1500.
        disk->cats = {category("Caches", {catPath("~/Library/Caches/a", 100), catPath("~/Library/Caches/b", 20),
                                          catPath("~/Library/Caches/p", 7, true)}),
                      category("Logs", {catPath("~/Library/Logs/x", 3)})};
        disk->projects = {project("~/dev/a", "node_modules", 1000), project("~/dev/b", "target", 500)};
        model = std::make_unique<AppModel>(Prefs(rig->store), seams());
    }

    void cleanup() { model.reset(); }

    void totalsLeaveOutProtectedAndExcluded()
    {
        // Before any scan has loaded, the totals read 0.
        QCOMPARE(model->cleanTotals(), 0);
        QCOMPARE(model->purgeBytes(), 0);
        model->refreshAll();
        QTRY_VERIFY(model->liveCats() && model->liveProjects());
        QTRY_VERIFY(model->installerState().isLoaded());
        QCOMPARE(model->cleanTotals(), 123);
        QCOMPARE(model->purgeBytes(), 1500);
        QCOMPARE(model->cleanPurgeTotal(), 7);

        QSignalSpy derived(model.get(), &AppModel::derivedChanged);
        // Whitelisting removes Caches/b (20) and ~/dev/b (500): the clean total becomes 123 - 20 =
        // 103, purge 1500 - 500 = 1000, and the left-out sum becomes 7 + 20 + 500.
        model->setWhitelist({"~/dev/b", "~/Library/Caches/b"});
        QVERIFY(derived.count() > 0);
        QCOMPARE(model->cleanTotals(), 103);
        QCOMPARE(model->purgeBytes(), 1000);
        QCOMPARE(model->cleanPurgeTotal(), 7 + 20 + 500);
        QCOMPARE(model->reclaimableBytes(), 103 + 1000 + model->trashBytes());
        const QList<ReclaimRow> rows = model->reclaimRows();
        QCOMPARE(rows.at(0).count, 2);
        // Only ~/dev/a is left to count in the project row.
        QCOMPARE(rows.at(1).count, 1);

        // Without liveCats the clean part of the left-out sum is gone; the totals stay.
        model->startCleanScan();
        QVERIFY(!model->liveCats());
        QCOMPARE(model->cleanPurgeTotal(), 500);
    }

    void rescansTrimSelections()
    {
        model->rescanClean(false);
        model->rescanPurge(false);
        QTRY_VERIFY(model->liveCats() && model->liveProjects());
        model->clickCategory("Caches", {"Caches", "Logs"}, false);
        model->clickCategory("Logs", {"Caches", "Logs"}, false);
        // The second click on Logs sets it back to false, and a refresh removes false entries from
        // sel.
        model->clickCategory("Logs", {"Caches", "Logs"}, false); // now false: dropped by a rescan
        model->setOpenCat(QStringLiteral("Caches"));
        model->setAllProjectsPicked(true);

        // Not forced and loaded: nothing is scanned again, the list is copied again.
        model->refreshAll();
        QTRY_VERIFY(!model->openCat());
        QCOMPARE(disk->cleanScans.load(), 1);
        QCOMPARE(model->sel(), (QHash<QString, bool>{{"Caches", true}}));

        // Removes Caches and ~/dev/a, so the next rescan must drop the Caches selection and the
        // ~/dev/a pick.
        disk->cats.removeFirst();
        disk->projects.removeFirst();
        QSignalSpy projects(model.get(), &AppModel::liveProjectsChanged);
        model->rescanReclaimable();
        QTRY_COMPARE(projects.count(), 1);
        QTRY_COMPARE(model->liveCats()->size(), 1);
        QVERIFY(model->sel().isEmpty());
        // A picked project is keyed by its path plus the artifact folder name.
        QCOMPARE(model->projPicked(), QSet<QString>{"~/dev/b/target"});
    }

    void startCleanScanClosesTheCard()
    {
        // Starting a clean scan switches to the clean screen, closes the open sheet and clears
        // liveCats until the two categories load.
        model->setSheet(QStringLiteral("erase"));
        model->startCleanScan();
        QCOMPARE(model->screen(), QStringLiteral("clean"));
        QVERIFY(!model->sheet());
        QVERIFY(!model->liveCats());
        QTRY_VERIFY(model->liveCats());
        QCOMPARE(model->liveCats()->size(), 2);
    }

    void overlappingCleanScansShowOnlyTheNewest()
    {
        model.reset();
        auto gate = std::make_shared<QSemaphore>();
        AppModelSeams s = seams();
        auto calls = std::make_shared<std::atomic<int>>(0);
        // The first call blocks on the gate and would return "Old"; the second returns "New" at
        // once.
        s.live.scanners.clean = [gate, calls] {
            if (++*calls == 1) {
                gate->acquire();
                return QList<Category>{category("Old", {})};
            }
            return QList<Category>{category("New", {})};
        };
        model = std::make_unique<AppModel>(Prefs(rig->store), std::move(s));
        model->rescanClean(true);
        QTRY_COMPARE(calls->load(), 1);
        model->rescanClean(true);
        QTRY_VERIFY(model->liveCats());
        QCOMPARE(model->liveCats()->at(0).id, QStringLiteral("New"));
        // Releasing the gate lets the older scan finish, and its "Old" result is discarded.
        gate->release();
        QTest::qWait(100);
        QCOMPARE(model->liveCats()->at(0).id, QStringLiteral("New"));
    }

    // The Clean list and the totals read one result: a forced rescan leaves the listed
    // categories in place while it runs (the totals count nothing unloaded), and its
    // completion replaces both at once.
    void aRescanKeepsTheListUntilItCompletes()
    {
        model.reset();
        auto gate = std::make_shared<QSemaphore>();
        auto held = std::make_shared<std::atomic<bool>>(false);
        AppModelSeams s = seams();
        // While held is set, each scan blocks on the gate; the first scan runs freely.
        s.live.scanners.clean = [disk = disk, gate, held] {
            if (held->load())
                gate->acquire();
            return disk->cats;
        };
        model = std::make_unique<AppModel>(Prefs(rig->store), std::move(s));
        model->rescanClean(true);
        QTRY_VERIFY(model->liveCats());
        QCOMPARE(model->cleanTotals(), 123);

        held->store(true);
        disk->cats = {category("Other", {catPath("~/Library/Caches/o", 9)})};
        model->rescanReclaimable();
        // While the rescan runs, the old two categories stay listed and protected p's 7 is still
        // counted, but cleanTotals reads 0.
        QTRY_VERIFY(model->live()->clean().isLoading());
        QCOMPARE(model->liveCats()->size(), 2);
        QCOMPARE(model->cleanPurgeTotal(), 7);
        QCOMPARE(model->cleanTotals(), 0);

        gate->release();
        QTRY_VERIFY(model->live()->clean().isLoaded());
        // On completion the list and totals change together: one category "Other" of 9 bytes and
        // no protected paths, so cleanPurgeTotal is 0.
        QCOMPARE(model->liveCats()->size(), 1);
        QCOMPARE(model->liveCats()->at(0).id, QStringLiteral("Other"));
        QCOMPARE(model->cleanTotals(), 9);
        QCOMPARE(model->cleanPurgeTotal(), 0);
    }

    void pollReachesTheStatusStream()
    {
        // A stored interval of 0 reaches the status stream as 1; a later setPoll(10) passes
        // through unchanged.
        rig->store.values.insert(Prefs::pollIntervalKey, 0);
        model = std::make_unique<AppModel>(Prefs(rig->store), seams());
        QCOMPARE(model->live()->pollInterval(), 1);
        model->setPoll(10);
        QCOMPARE(model->live()->pollInterval(), 10);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestAppModelScans)
#include "tst_appmodelscans.moc"
