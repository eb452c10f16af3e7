/*
 * Tests AppModel's selection rules: plain and shift clicks on categories, projects and installers,
 * and how exclusions and protected paths change selected counts and byte totals. The tests also
 * cover overlapping installer scans, sort keys, queries and the reclaim rows before any scan. Each
 * test starts from a fresh home and a model built from the ModelRig seams. The clean scanner in
 * those seams returns whatever the shared cats list holds, so listCategories can stand in for a
 * finished scan by swapping that list and waiting for a rescan to load it.
 */
#include "model/appmodel.h"

#include "support/modelfakes.h"
#include "support/testhome.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

using namespace tovik::test;

namespace {
// Keys mapped to false are dropped. The result is sorted so comparisons do not depend on QHash
// iteration order.
QStringList selected(const AppModel &model)
{
    QStringList ids;
    const QHash<QString, bool> sel = model.sel();
    for (auto it = sel.cbegin(); it != sel.cend(); ++it) {
        if (it.value())
            ids.append(it.key());
    }
    ids.sort();
    return ids;
}
} // namespace

class TestAppModelSelection : public QObject
{
    Q_OBJECT

    std::unique_ptr<ModelRig> rig;
    // What the clean scan finds; changed only while no scan runs.
    std::shared_ptr<QList<Category>> cats;
    std::unique_ptr<AppModel> model;

    // The Clean list as a completed scan leaves it.
    void listCategories(const QList<Category> &found)
    {
        *cats = found;
        // The scanner lambda copies *cats when the scan runs, so the list must be in place before
        // the rescan starts.
        model->rescanClean(true);
        // Polls until the Clean list is loaded and liveCats is set, so the queries that follow see
        // the new categories rather than the previous scan's.
        QTRY_VERIFY(model->live()->clean().isLoaded() && model->liveCats());
    }

private slots:
    void init()
    {
        freshHome();
        rig = std::make_unique<ModelRig>();
        // Marking the access introduction as seen keeps start-up from probing blocked locations,
        // as the state tests' "seen before" row shows with zero probes.
        rig->store.values.insert(Prefs::seenAccessIntroKey, true);
        cats = std::make_shared<QList<Category>>();
        AppModelSeams seams = rig->seams();
        // Captures the shared pointer by value, so the scanner reads the same list the test fills
        // even if it runs off the test's thread.
        seams.live.scanners.clean = [cats = cats] { return *cats; };
        model = std::make_unique<AppModel>(Prefs(rig->store), std::move(seams));
    }

    // Destroys the model after every test, so none of its work carries into the next test's fresh
    // home and rig.
    void cleanup() { model.reset(); }

    void categoryClicks_data()
    {
        QTest::addColumn<QStringList>("clicks"); // "+x" is a shift-click on x, "x" a plain one
        QTest::addColumn<QStringList>("selected");
        // a turns on, b turns on, then a turns off again, leaving only b.
        QTest::addRow("plain toggles") << QStringList{"a", "b", "a"} << QStringList{"b"};
        // With no earlier click there is no anchor, so the shift-click falls back to toggling c.
        QTest::addRow("shift without anchor toggles") << QStringList{"+c"} << QStringList{"c"};
        // Anchor b is index 1 and d is index 3 in order, so b, c and d are selected.
        QTest::addRow("range down") << QStringList{"b", "+d"} << QStringList{"b", "c", "d"};
        QTest::addRow("range up") << QStringList{"d", "+b"} << QStringList{"b", "c", "d"};
        // b is unselected by its second click but becomes the anchor. The range b..d then sets
        // every row in it selected, so b comes back and c stays.
        QTest::addRow("range never unselects") << QStringList{"b", "c", "b", "+d"} << QStringList{"b", "c", "d"};
        QTest::addRow("shift on the anchor keeps it") << QStringList{"b", "+b"} << QStringList{"b"};
        // "gone" is not in order, so the shift-click on c acts as a plain toggle. gone's own
        // selection is left as it was.
        QTest::addRow("anchor no longer shown") << QStringList{"gone", "+c"} << QStringList{"c", "gone"};
    }

    void categoryClicks()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QStringList, selected);
        const QStringList order{"a", "b", "c", "d", "e"};
        for (const QString &click : clicks) {
            const bool shift = click.startsWith('+');
            model->clickCategory(shift ? click.mid(1) : click, order, shift);
        }
        QCOMPARE(::selected(*model), selected);
        // The anchor stored under "clean" is always the last id clicked, with the shift marker
        // stripped.
        QCOMPARE(model->pickAnchor().value("clean"), clicks.last().remove('+'));
    }

    void protectedAndExcludedPathsAreLeftOut()
    {
        // Caches has one free path (100), one that gets whitelisted (50) and one protected (30).
        // Locked holds only a protected path (70), and Empty holds no paths at all.
        listCategories({
            category("Caches", {catPath("~/Library/Caches/a", 100), catPath("~/Library/Caches/keep", 50),
                                catPath("~/Library/Caches/prot", 30, true)}),
            category("Locked", {catPath("~/Library/Locked", 70, true)}),
            category("Empty", {}),
        });
        model->setWhitelist({"~/Library/Caches/keep"});
        QCOMPARE(model->cleanCategories().size(), 2); // "Locked" holds bytes, none removable
        // Three paths are skipped here: keep through the whitelist, plus prot and Locked as
        // protected.
        QCOMPARE(model->cleanFootnote(), QStringLiteral("3 paths protected and skipped."));

        // Selecting all takes only the categories on the page, so Locked stays unselected.
        model->setAllCategoriesSelected(true);
        QCOMPARE(::selected(*model), (QStringList{"Caches", "Empty"}));
        // Locked is still part of the live scan, so toggling it by key counts toward the selected
        // categories even though the page omits it.
        model->toggleCategory("Locked");
        QCOMPARE(model->selectedCategoryCount(), 3);
        // Of all selected paths, only ~/Library/Caches/a is neither excluded nor protected.
        QCOMPARE(model->selectedCategoryPaths().size(), 1);
        QCOMPARE(model->selectedCleanBytes(), 100);
        // The purge total is the bytes left out: keep's 50 plus the protected 30 and 70.
        QCOMPARE(model->cleanPurgeTotal(), 50 + 30 + 70);

        model->setWhitelist({});
        // With the whitelist cleared, keep rejoins the selection: 100 + 50 = 150, and only the
        // protected bytes remain in the total.
        QCOMPARE(model->selectedCleanBytes(), 150);
        QCOMPARE(model->cleanPurgeTotal(), 30 + 70);
        // A single unprotected path means nothing is skipped, so the footnote switches to
        // describing where selected items go.
        listCategories({category("Caches", {catPath("~/Library/Caches/a", 1)})});
        QCOMPARE(model->cleanFootnote(),
                 QStringLiteral("Everything selected goes to the Trash. Your computer rebuilds these on its own."));
        // Turning off keep-in-Trash changes the footnote from going to the Trash to being deleted
        // for good.
        model->setKeepInTrash(false);
        QCOMPARE(model->cleanFootnote(),
                 QStringLiteral("Everything selected is deleted for good. Your computer rebuilds these on its own."));
    }

    // A key left selected from an earlier scan is no category on the page; the
    // confirmation's "across N categories" must not count it.
    void staleSelectedKeyIsNotCounted()
    {
        listCategories({category("Caches", {catPath("~/Library/Caches/a", 100)}),
                        category("Logs", {catPath("~/Library/Logs/b", 10)})});
        // "Gone" is selected but absent from the scan, and "Off" is present in the map but false.
        // Neither counts.
        model->setSel({{"Caches", true}, {"Logs", true}, {"Gone", true}, {"Off", false}});
        QCOMPARE(model->selectedCategoryCount(), 2);
        QCOMPARE(model->selectedCategoryPaths().size(), 2);
        // With no live category list, no selected key matches a category, so the count drops to
        // zero.
        model->setLiveCats(std::nullopt);
        QCOMPARE(model->selectedCategoryCount(), 0);
    }

    void excludedProjectsAreNeverPicked()
    {
        const QList<Project> projects{project("~/dev/a", "node_modules", 10), project("~/dev/b", "target", 20),
                                      project("~/dev/c", "build", 40)};
        model->setLiveProjects(projects);
        // A plain click on a followed by a shift-click on c picks the whole range: 10 + 20 + 40 =
        // 70.
        model->clickProject(projects.at(0), projects, false);
        model->clickProject(projects.at(2), projects, true);
        QCOMPARE(model->pickedProjectBytes(), 70);
        QVERIFY(model->allProjectsPicked());

        // Whitelisting ~/dev/b hides its project, so only 10 + 40 is counted even though the pick
        // remains.
        model->setWhitelist({"~/dev/b"});
        QCOMPARE(model->visibleProjects().size(), 2);
        QCOMPARE(model->pickedProjectBytes(), 50);
        // Picks are keyed by the project path joined with its directory name.
        QVERIFY(model->projPicked().contains("~/dev/b/target")); // still picked, not offered
        // Unpicking all touches only visible projects, so the hidden b pick survives.
        model->setAllProjectsPicked(false);
        QCOMPARE(model->projPicked(), QSet<QString>{"~/dev/b/target"});
        // Once b is shown again, its surviving pick counts its 20 bytes.
        model->setWhitelist({});
        QCOMPARE(model->pickedProjectBytes(), 20);
        QVERIFY(!model->allProjectsPicked());

        // An empty project list does not count as everything picked.
        model->setLiveProjects(QList<Project>());
        QVERIFY(!model->allProjectsPicked());
    }

    // A range is anchored by path, as picks are: of two files with one name, the one
    // clicked is the one the range reaches.
    void installerRangesFollowPaths()
    {
        // Two installers share the name same.pkg in different folders. The sizes 1, 2, 4 and 8
        // make every sum unique.
        rig->installers = {installer("~/Downloads", "a.dmg", 1), installer("~/Downloads", "same.pkg", 2),
                           installer("~/Downloads", "c.iso", 4), installer("~/Desktop", "same.pkg", 8)};
        // Before any scan there are no installers, and that does not count as all picked.
        QVERIFY(!model->allInstallersPicked());
        model->scanInstallers();
        QTRY_VERIFY(model->installerState().isLoaded());
        const QStringList order{"~/Downloads/a.dmg", "~/Downloads/same.pkg", "~/Downloads/c.iso",
                                "~/Desktop/same.pkg"};
        model->clickInstaller("~/Downloads/a.dmg", order, false);
        model->clickInstaller("~/Desktop/same.pkg", order, true);
        // The range runs from index 0 to index 3 and covers all four rows: 1 + 2 + 4 + 8 = 15.
        QCOMPARE(model->pickedInstallerBytes(), 15); // the row clicked is in the range
        model->setAllInstallersPicked(false);
        // A plain click on the Desktop copy makes that exact path the anchor, not the Downloads
        // file of the same name.
        model->clickInstaller("~/Desktop/same.pkg", order, false);
        QCOMPARE(model->pickAnchor().value("installer"), QStringLiteral("~/Desktop/same.pkg"));
        model->clickInstaller("~/Downloads/c.iso", order, true);
        // Going up from index 3 to index 2 reaches only c.iso, so the Downloads same.pkg at index
        // 1 stays unpicked.
        QCOMPARE(model->instPicked(), (QSet<QString>{"~/Downloads/c.iso", "~/Desktop/same.pkg"}));
        // A row no longer listed is no click at all: the anchor stays.
        model->clickInstaller("~/Downloads/gone.dmg", order, true);
        QCOMPARE(model->pickAnchor().value("installer"), QStringLiteral("~/Downloads/c.iso"));

        // Picking all takes the four listed rows again, 15 bytes in all.
        model->setAllInstallersPicked(true);
        QVERIFY(model->allInstallersPicked());
        QCOMPARE(model->pickedInstallerBytes(), 15);
        // An unlisted path added by hand is still cleared when everything is unpicked. Hidden
        // projects, by contrast, kept their picks.
        model->setInstPicked(model->instPicked() + QSet<QString>{"~/Downloads/old.dmg"});
        model->setAllInstallersPicked(false);
        QVERIFY(model->instPicked().isEmpty());

        // A rescan drops every pick, even of items still listed.
        model->toggleInstallerPick("~/Downloads/c.iso");
        // c.iso is still listed after the rescan, yet its pick is gone.
        model->scanInstallers();
        QTRY_VERIFY(model->installerState().isLoaded());
        QVERIFY(model->instPicked().isEmpty());
    }

    // The first scan blocks until the gate opens and then returns old.dmg. The second returns
    // new.dmg at once, so the older result arrives last.
    void overlappingInstallerScansShowOnlyTheNewest()
    {
        model.reset();
        auto gate = std::make_shared<QSemaphore>();
        // The counter is atomic because the scan seam runs off the test thread.
        auto calls = std::make_shared<std::atomic<int>>(0);
        AppModelSeams seams = rig->seams();
        seams.installerScan = [gate, calls] {
            if (++*calls == 1) {
                gate->acquire();
                return QList<InstallerItem>{installer("~/Downloads", "old.dmg", 1)};
            }
            return QList<InstallerItem>{installer("~/Downloads", "new.dmg", 2)};
        };
        model = std::make_unique<AppModel>(Prefs(rig->store), std::move(seams));
        model->scanInstallers();
        // Waits until the first scan is running and parked on the gate before starting the second.
        QTRY_COMPARE(calls->load(), 1);
        model->scanInstallers();
        QTRY_VERIFY(model->installerState().isLoaded());
        QCOMPARE(model->installerList().size(), 1);
        QCOMPARE(model->installerList().at(0).name, QStringLiteral("new.dmg"));

        // Releasing the stale scan must not touch the list: no change signal within 100 ms, and
        // new.dmg stays shown.
        QSignalSpy list(model.get(), &AppModel::installerListChanged);
        gate->release();
        QTest::qWait(100);
        QCOMPARE(list.count(), 0);
        QCOMPARE(model->installerList().at(0).name, QStringLiteral("new.dmg"));
    }

    void sortKeysAndQueries()
    {
        QCOMPARE(model->sortKeyText("purge"), QStringLiteral("Largest first"));
        QSignalSpy sort(model.get(), &AppModel::sortChanged);
        model->setSortKey("purge", QStringLiteral("Oldest first"));
        // Names are matched case-sensitively, so the lowercase text is ignored and only one
        // sortChanged fires.
        model->setSortKey("purge", QStringLiteral("oldest first")); // not a key
        // "Oldest first" maps to ageDesc.
        QCOMPARE(model->sortKey("purge"), AppModel::SortKey::ageDesc);
        QCOMPARE(sort.count(), 1);
        QCOMPARE(AppModel::allSortKeyNames(),
                 (QStringList{"Largest first", "Smallest first", "Name", "Oldest first", "Newest first"}));

        QSignalSpy query(model.get(), &AppModel::queryChanged);
        model->setQuery("uninstall", "sla");
        // Setting the same query again emits nothing, so queryChanged fires once.
        model->setQuery("uninstall", "sla");
        QCOMPARE(model->queryText("uninstall"), QStringLiteral("sla"));
        QCOMPARE(query.count(), 1);
    }

    void reclaimRowsBeforeAnyScan()
    {
        const QList<ReclaimRow> rows = model->reclaimRows();
        // One row per reclaim source, in the fixed order checked below.
        QCOMPARE(rows.size(), 4);
        QStringList ids;
        for (const ReclaimRow &row : rows) {
            ids.append(row.id);
            // The trash row is left out of the zero checks; every other row is empty before any
            // scan.
            if (row.id != "trash") {
                QCOMPARE(row.bytes, 0);
                QCOMPARE(row.count, 0);
            }
        }
        QCOMPARE(ids, (QStringList{"clean", "purge", "installer", "trash"}));
        // Nothing is reclaimable before any scan.
        QCOMPARE(model->reclaimableBytes(), 0);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestAppModelSelection)
#include "tst_appmodelselection.moc"
