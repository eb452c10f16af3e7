/*
 * Runs AppModel's bulk removals end to end in a throwaway home, steering file operations through
 * the m_ops hooks (before, after, failOn) to force races and failures. The run helper starts a run
 * with runBulk, waits for its completion callback and hands the result to reportBulkResult so
 * notices appear. Tests then compare outcome kinds, the Trash's file and info entries, notice
 * texts and log lines. tuneSeams adjusts the seams the model is built from. Every test ends by
 * checking that the sentinel outside the removal paths is intact and that no interrupted-run
 * marker is left.
 */
#include "model/appmodel.h"

#include "core/log.h"
#include "core/runmarker.h"
#include "platform/trashbin.h"
#include "support/removalmodelfixture.h"
#include "support/scanned.h"
#include "support/testhome.h"

#include <QDir>
#include <QFileInfo>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>

#include <unistd.h>

using namespace tovik::test;
using Kind = TrashOutcome::Kind;

// Lets BulkResult serve as a QFETCH column in summaryNotices.
Q_DECLARE_METATYPE(BulkResult)

// The removal runs of Clean, Purge and Installers, and the confirmation that starts them.
class TestRemovalRuns : public QObject, private RemovalModelFixture
{
    Q_OBJECT

    QString cache(const QString &rel) const { return home("Library/Caches/" + rel); }

    // What the clean scan finds, when a test sets it; else the real scan of the test home.
    std::optional<QList<Category>> m_cleanFinds;

    // When m_cleanFinds holds a list, the clean scanner returns that fixed list instead of
    // scanning the test home.
    void tuneSeams(AppModelSeams &seams) override
    {
        seams.timings.trashQuietPeriod = std::chrono::hours(1); // only the run's own notices
        if (m_cleanFinds)
            seams.live.scanners.clean = [found = *m_cleanFinds] { return found; };
    }

    // Runs to the end and gives the result.
    BulkResult run(AppModel &model, const QStringList &paths, const QString &kind = QStringLiteral("clean"))
    {
        std::optional<BulkResult> result;
        // The 123 is the byte total handed to the run and reappears in the starting log line; the
        // callback reports the result as the screen would, so notices exist to check.
        bool started = model.runBulk(kind, QStringLiteral("Removing caches"), offeredNow(paths), 123,
                                     [&result, &model](const BulkResult &r) {
                                         result = r;
                                         model.reportBulkResult(r);
                                     });
        // A run that does not start yields an empty BulkResult.
        if (!started)
            return {};
        // QTRY_VERIFY returns from the enclosing function on failure, so it sits in a void lambda
        // here; after a timeout value_or gives an empty result and the comparisons that follow
        // fail.
        [&] { QTRY_VERIFY(result.has_value()); }();
        return result.value_or(BulkResult());
    }
    QList<Kind> kinds(const BulkResult &result) const
    {
        QList<Kind> all;
        for (const TrashOutcome &o : result.outcomes)
            all.append(o.kind);
        return all;
    }
    QStringList trashNames() const
    {
        QStringList names;
        // An unreadable Trash counts as empty; names are decoded and sorted so comparisons do not
        // depend on listing order.
        for (const TrashEntry &e : TrashBin().list().value_or(QList<TrashEntry>()))
            names.append(QFile::decodeName(e.name));
        names.sort();
        return names;
    }
    QStringList infoNames() const
    {
        // Info entries sorted by name, hidden ones included, show whether a move left its record
        // behind.
        return QDir(TrashBin().infoDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

private slots:
    // Log lines go to m_log for the whole case, and logged() searches them.
    void initTestCase() { Log::setSink(&m_log); }
    void cleanupTestCase() { Log::setSink(nullptr); }
    void init()
    {
        resetFixture();
        // Each test starts with the real clean scan unless it sets its own.
        m_cleanFinds.reset();
    }
    void cleanup()
    {
        // Whatever a test removed, the sentinel must be untouched and the run must have cleared
        // its interrupted-run marker.
        QVERIFY(m_sentinel->intact());
        QVERIFY(!readInterruptedRun());
    }

    void safetyMatrixInOneRun()
    {
        writeFile(cache("app/file.bin"), QByteArray(3000, 'f'));
        writeFile(cache("app/folder/a/b"));
        makeLink(m_sentinel->path(), cache("app/folder/out"));
        writeFile(cache("app/excluded/keep"));
        makeLink(m_sentinel->path(), cache("app/linked"));
        makeLink(cache("app/nowhere"), cache("app/dangling"));
        auto model = makeModel();
        model->setWhitelist({QStringLiteral("~/Library/Caches/app/excluded")});
        // Nine paths: the tilde form, a folder holding a link out, an excluded folder, the Caches
        // root, a sentinel file, a path with "..", a file reached through a link, a dangling link
        // and a missing entry. The excluded one is dropped before the run, so eight outcomes come
        // back in order and the log speaks of 8 paths.
        const QStringList paths{
            QStringLiteral("~/Library/Caches/app/file.bin"),
            cache("app/folder"),
            cache("app/excluded"),
            home("Library/Caches"),
            m_sentinel->path() + "/precious.txt",
            cache("app/../app/file.bin"),
            cache("app/linked/precious.txt"),
            cache("app/dangling"),
            cache("app/missing"),
        };
        // System is included so the dangling link is counted.
        const auto before = QDir(cache("app")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);

        const BulkResult result = run(*model, paths);
        // Two moved, three refused and one failed; the four refused or failed make the notice's
        // four skipped items, while the two already-absent items are not counted.
        QCOMPARE(kinds(result), (QList<Kind>{Kind::moved, Kind::moved, Kind::refused, Kind::refused, Kind::refused,
                                             Kind::failed, Kind::alreadyAbsent, Kind::alreadyAbsent}));
        QCOMPARE(trashNames(), (QStringList{"file.bin", "folder"}));
        QCOMPARE(infoNames(), (QStringList{"file.bin.trashinfo", "folder.trashinfo"}));
        QVERIFY(present(cache("app/excluded/keep")));
        QVERIFY(present(cache("app/linked")));
        QVERIFY(present(cache("app/dangling")));
        QVERIFY(present(home("Library/Caches")));
        // Only file.bin and folder leave the app folder; the excluded folder and both links stay.
        QCOMPARE(QDir(cache("app")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(),
                 before.size() - 2);
        QVERIFY(logged(QStringLiteral("refused %1: excluded in Settings").arg(cache("app/excluded"))));
        QVERIFY(logged(QStringLiteral("clean starting: 8 paths, 123 bytes")));
        QVERIFY(logged(QStringLiteral("clean finished: 2 moved, 0 purged, 4 problems")));
        QCOMPARE(texts(*model).at(1), QStringLiteral("Skipped 4 items: 4 paths couldn't be removed"));
        QVERIFY(texts(*model).first().startsWith("Moved "));
        // A notice about moved items carries an action to open the Trash.
        QCOMPARE(model->toasts().first().actionTitle, std::optional<QString>("Open Trash"));
        QVERIFY(!model->bulk());
    }

    void trashOffDeletesOnlyWhatLanded()
    {
        writeFile(home("Library/Caches/others/theirs"));
        // Someone else's item sits in the Trash before the run; the deletion phase must leave it.
        QCOMPARE(TrashBin().moveToTrash(QFile::encodeName(home("Library/Caches/others/theirs"))).status, TrashMove::Status::Moved);
        writeFile(cache("one/file"));
        writeFile(cache("two/folder/own"));
        makeLink(m_sentinel->path() + "/folder", cache("two/folder/link-out"));
        writeFile(cache("three/file"));
        // While the third item moves, the first one in the Trash is swapped for another
        // item of the same name: that one is not ours to delete.
        m_ops->before = [this](FaultyFileOps::Call call, const QByteArray &name) {
            // Fires just before "three" is renamed, after "one" has landed. The landed folder
            // moves out to kept-alive, and a new "one" holding a stranger file takes its place.
            if (call == FaultyFileOps::Call::Rename && name == "three") {
                const QString landed = TrashBin().filesDir() + "/one";
                QFile::rename(landed, home("kept-alive"));
                writeFile(landed + "/stranger");
            }
        };
        auto model = makeModel();
        model->setKeepInTrash(false);
        const BulkResult result = run(*model, {cache("one"), cache("two"), cache("three")});
        QVERIFY(result.purgePhaseRan);
        // two and three are deleted; the swapped "one" is reported and left, and together with
        // "theirs" makes up what remains.
        QCOMPARE(result.purged, 2);
        QCOMPARE(result.problems, QStringList{"one was not in the Trash"});
        QCOMPARE(trashNames(), (QStringList{"one", "theirs"}));
        QCOMPARE(infoNames(), (QStringList{"one.trashinfo", "theirs.trashinfo"}));
        QVERIFY(present(TrashBin().filesDir() + "/one/stranger"));
        // One summary notice, and one listing what was left.
        QCOMPARE(texts(*model).size(), 2);
        QVERIFY(texts(*model).at(0).startsWith("Cleaned "));
        QVERIFY(texts(*model).at(0).endsWith(", 1 item left in the Trash"));
        QCOMPARE(texts(*model).at(1), QStringLiteral("Left in the Trash: one was not in the Trash"));
    }

    void settingFlippedMidRun_data()
    {
        QTest::addColumn<bool>("keepAtLaunch");
        QTest::addRow("off at launch, on midway: kept") << false;
        QTest::addRow("on at launch, off midway: kept") << true;
    }
    // The setting flips when the first item is done, in either direction. Both rows expect no
    // deletion phase and all three items in the Trash, so a change midway keeps the items.
    void settingFlippedMidRun()
    {
        QFETCH(bool, keepAtLaunch);
        for (const char *name : {"a", "b", "c"})
            writeFile(cache(name));
        auto model = makeModel();
        model->setKeepInTrash(keepAtLaunch);
        // The handler sets a fixed value, so repeated signals while done is 1 change nothing
        // further.
        connect(model.get(), &AppModel::bulkChanged, model.get(), [&] {
            if (model->bulk() && model->bulk()->done == 1)
                model->setKeepInTrash(!keepAtLaunch);
        });
        const BulkResult result = run(*model, {cache("a"), cache("b"), cache("c")});
        QVERIFY(!result.purgePhaseRan);
        QCOMPARE(trashNames(), (QStringList{"a", "b", "c"}));
        QVERIFY(texts(*model).first().startsWith("Moved "));
        QVERIFY(texts(*model).first().endsWith(" to the Trash"));
    }

    // The same with a Trash that takes nothing, where a run that deletes for good deletes
    // each item where it is: only while the setting was off at launch and still is.
    void settingFlippedMidRunWithARefusingTrash_data()
    {
        QTest::addColumn<bool>("keepAtLaunch");
        QTest::addRow("off at launch, on midway: the rest kept") << false;
        QTest::addRow("on at launch, off midway: all kept") << true;
    }
    void settingFlippedMidRunWithARefusingTrash()
    {
        QFETCH(bool, keepAtLaunch);
        const QStringList paths{cache("a"), cache("b"), cache("c")};
        for (const QString &path : paths)
            writeFile(path, "cached");
        // Every open of "files" fails with EACCES, so nothing can land in the Trash.
        m_ops->failOn(FaultyFileOps::Call::Open, "files", EACCES);
        auto model = makeModel();
        model->setKeepInTrash(keepAtLaunch);
        connect(model.get(), &AppModel::bulkChanged, model.get(), [&] {
            if (model->bulk() && model->bulk()->done == 1)
                model->setKeepInTrash(!keepAtLaunch);
        });
        const BulkResult result = run(*model, paths);
        // Off at launch, the first item is deleted where it is and counts as purged; after the
        // flip, b and c fail with their content intact. On at launch, all three fail and nothing
        // is deleted.
        const QList<Kind> first{keepAtLaunch ? Kind::failed : Kind::deleted};
        QCOMPARE(kinds(result), first + QList<Kind>(2, Kind::failed));
        QCOMPARE(present(cache("a")), keepAtLaunch);
        QCOMPARE(readFile(cache("b")), QByteArray("cached"));
        QCOMPARE(readFile(cache("c")), QByteArray("cached"));
        QCOMPARE(result.purged, keepAtLaunch ? 0 : 1);
        QVERIFY(trashNames().isEmpty());
    }

    // After the scan the item's folder goes aside and a new one takes its name, holding
    // the scanned item itself (moved there, or a hard link: another name of the file).
    // The item checks out, its folder does not: it is left alone, and the run says it
    // changed.
    void theScannedItemInAnotherFolderIsLeftAlone_data()
    {
        QTest::addColumn<bool>("keepInTrash");
        QTest::addColumn<bool>("hardLink");
        QTest::addRow("Trash on, moved into the new folder") << true << false;
        QTest::addRow("Trash off, a hard link in the new folder") << false << true;
    }
    void theScannedItemInAnotherFolderIsLeftAlone()
    {
        QFETCH(bool, keepInTrash);
        QFETCH(bool, hardLink);
        const QString item = cache("app/data.bin");
        writeFile(item, "scanned");
        // The offer is taken before the swap, so it describes the folder as scanned.
        const QList<RemovalItem> offered = offeredNow({item});
        QVERIFY(QDir().rename(cache("app"), cache("app.scanned")));
        QVERIFY(QDir().mkpath(cache("app")));
        const QByteArray aside = QFile::encodeName(cache("app.scanned/data.bin"));
        const QByteArray path = QFile::encodeName(item);
        // The new folder gets the scanned file itself, by hard link or by rename, so only the
        // folder differs from the scan.
        QCOMPARE(hardLink ? ::link(aside.constData(), path.constData()) : ::rename(aside.constData(), path.constData()), 0);
        auto model = makeModel();
        model->setKeepInTrash(keepInTrash);

        std::optional<BulkResult> result;
        QVERIFY(model->runBulk(QStringLiteral("clean"), QStringLiteral("Removing caches"), offered, 0,
                               [&](const BulkResult &r) {
                                   result = r;
                                   model->reportBulkResult(r);
                               }));
        QTRY_VERIFY(result.has_value());
        QCOMPARE(kinds(*result), QList<Kind>{Kind::changed});
        QCOMPARE(readFile(item), QByteArray("scanned"));
        // A hard link leaves the original name in the folder set aside; a rename takes it away.
        QCOMPARE(present(QFile::decodeName(aside)), hardLink);
        QVERIFY(trashNames().isEmpty());
        QVERIFY(infoNames().isEmpty());
        QCOMPARE(texts(*model), QStringList{QStringLiteral("Skipped 1 item: %1 changed since the scan").arg(item)});
    }

    void stopBetweenItems()
    {
        QStringList paths;
        for (int i = 1; i <= 5; ++i) {
            writeFile(cache(QStringLiteral("item%1").arg(i)));
            paths.append(cache(QStringLiteral("item%1").arg(i)));
        }
        auto model = makeModel();
        model->setKeepInTrash(false);
        QStringList titles;
        bool asked = false;
        connect(model.get(), &AppModel::bulkChanged, model.get(), [&] {
            if (!model->bulk())
                return;
            titles.append(model->bulk()->title);
            // The stop comes while item3 is under way with two done: item3 finishes, item4 and
            // item5 are left. The second call checks that a repeated stop alters no count.
            if (!asked && model->bulk()->current.endsWith("item3") && model->bulk()->done == 2) {
                asked = true;
                model->cancelRun();
                model->cancelRun();
            }
        });
        const BulkResult result = run(*model, paths);
        QCOMPARE(result.outcomes.size(), 3);
        QCOMPARE(result.purged, 3); // what moved before the stop still goes for good
        // While the current item finishes, the progress title reads "Stopping…".
        QVERIFY(titles.contains(QStringLiteral("Stopping…")));
        QVERIFY(present(paths.at(3)));
        QVERIFY(present(paths.at(4)));
        QCOMPARE(texts(*model).first(), QStringLiteral("Stopped. 3 items already removed, 2 left alone."));
        QVERIFY(logged(QStringLiteral("clean stopped by the user: 3 removed, 2 left alone")));
        // The stop request is cleared once the run ends.
        QVERIFY(!model->cancelRequested());
        QVERIFY(trashNames().isEmpty());
    }

    // The deletion phase stops between its items too: what was deleted stays deleted,
    // the rest stays in the Trash, and the notices say what happened.
    void stopBetweenItemsOfTheDeletionPhase()
    {
        QStringList paths;
        for (const char *name : {"a", "b", "c"}) {
            writeFile(cache(name));
            paths.append(cache(name));
        }
        auto model = makeModel();
        model->setKeepInTrash(false);
        bool asked = false;
        connect(model.get(), &AppModel::bulkChanged, model.get(), [&] {
            const auto bulk = model->bulk();
            // Cancels during the deletion phase, once one of the three moved items has been
            // deleted.
            if (!asked && bulk && bulk->title == QStringLiteral("Emptying the Trash") && bulk->done == 1) {
                asked = true;
                model->cancelRun();
            }
        });
        const BulkResult result = run(*model, paths);
        QVERIFY(asked);
        QVERIFY(result.purgePhaseRan);
        QCOMPARE(result.movedCount(), 3);
        QCOMPARE(result.purged, 1);
        QCOMPARE(trashNames(), (QStringList{"b", "c"}));
        QCOMPARE(infoNames(), (QStringList{"b.trashinfo", "c.trashinfo"}));
        const QStringList notices = texts(*model);
        QCOMPARE(notices.size(), 2);
        // The move phase had finished all three, so the stop notice reports none left alone, and
        // the log still reads finished rather than stopped.
        QCOMPARE(notices.first(), QStringLiteral("Stopped. 3 items already removed, 0 left alone."));
        QVERIFY2(notices.last().startsWith("Cleaned ") && notices.last().endsWith(", 2 items left in the Trash"),
                 qPrintable(notices.last()));
        QVERIFY(logged(QStringLiteral("clean finished: 3 moved, 1 purged, 0 problems")));
        QVERIFY(!model->cancelRequested());
    }

    void stopDuringTheLastItemFinishesNormally()
    {
        writeFile(cache("only"));
        auto model = makeModel();
        bool asked = false;
        connect(model.get(), &AppModel::bulkChanged, model.get(), [&] {
            // A current path with nothing done means the only item is under way.
            if (!asked && model->bulk() && !model->bulk()->current.isEmpty() && model->bulk()->done == 0) {
                asked = true;
                model->cancelRun();
            }
        });
        const BulkResult result = run(*model, {cache("only")});
        QCOMPARE(kinds(result), QList<Kind>{Kind::moved});
        // With nothing left to skip, the stop produces no Stopped notice.
        QVERIFY(!texts(*model).join('\n').contains("Stopped."));
        QVERIFY(!model->cancelRequested());
    }

    void oneRunAtATime()
    {
        writeFile(cache("a"));
        writeFile(cache("b"));
        auto model = makeModel();
        std::optional<BulkResult> first;
        QVERIFY(model->runBulk("clean", "Removing caches", offeredNow({cache("a"), cache("b")}), 1,
                               [&](const BulkResult &r) { first = r; }));
        QVERIFY(model->bulk());
        // Refused while the first run is active; the empty callback never runs.
        QVERIFY(!model->runBulk("purge", "Removing build artifacts", offeredNow({cache("b")}), 1, {}));
        model->cancelRun(); // the first item is under way and finishes; the second is left
        QTRY_VERIFY(first.has_value());
        QCOMPARE(first->outcomes.size(), 1);
        QVERIFY(!present(cache("a")));
        QVERIFY(present(cache("b")));
        // The stop notice appears even though the callback reported nothing.
        QCOMPARE(texts(*model), QStringList{"Stopped. 1 item already removed, 1 left alone."});
    }

    // The watch may report an item of ours landing before the move's result gets back
    // here; it is still not someone else's item.
    void ownItemSeenByTheWatchFirst()
    {
        writeFile(cache("a"));
        // Shared, so that a failing check cannot leave the pool thread on a dead semaphore.
        auto landed = std::make_shared<QSemaphore>();
        auto resume = std::make_shared<QSemaphore>();
        // Fires after "a" has been renamed into the Trash. It signals the landing and holds the
        // worker up to 60 s until resumed, so the watch can see the item before the run learns its
        // result.
        m_ops->after = [landed, resume](FaultyFileOps::Call call, const QByteArray &name) {
            if (call != FaultyFileOps::Call::Rename || name != "a")
                return;
            landed->release();
            resume->tryAcquire(1, 60000);
        };
        auto model = makeModel();
        std::optional<BulkResult> result;
        QVERIFY(model->runBulk("clean", "Removing caches", offeredNow({cache("a")}), 1, [&](const BulkResult &r) { result = r; }));
        // The file has landed and the model's Trash count already sees it while the run is still
        // held.
        QTRY_VERIFY(landed->available() == 1 && model->trashCount() == 1);
        resume->release();
        QTRY_VERIFY(result.has_value());
        QCOMPARE(kinds(*result), QList<Kind>{Kind::moved});
        // Neither a move problem nor a warning about a foreign item appears.
        QVERIFY(texts(*model).isEmpty());
    }

    void everythingExcluded()
    {
        auto model = makeModel();
        model->setWhitelist({QStringLiteral("~/Library/Caches")});
        model->setKeepInTrash(false);
        bool markerSeen = false;
        QStringList titles;
        connect(model.get(), &AppModel::bulkChanged, model.get(), [&] {
            // Records whether the interrupted-run marker existed at any change during the run.
            markerSeen = markerSeen || readInterruptedRun().has_value();
            if (model->bulk())
                titles.append(model->bulk()->title);
        });
        // Both paths are excluded, yet with the setting off the deletion phase still starts; the
        // result has no outcomes and no notice is shown.
        const BulkResult result = run(*model, {cache("a"), cache("b")});
        QVERIFY(result.outcomes.isEmpty());
        QVERIFY(markerSeen);
        QVERIFY(titles.contains(QStringLiteral("Emptying the Trash")));
        QVERIFY(logged(QStringLiteral("refused %1: excluded in Settings").arg(cache("b"))));
        QVERIFY(texts(*model).isEmpty());
    }

    void injectedMoveFailure()
    {
        writeFile(cache("locked"));
        // The rename of "locked" fails with EACCES; the outcome carries that error's text and no
        // info entry is left behind.
        m_ops->failOn(FaultyFileOps::Call::Rename, "locked", EACCES);
        auto model = makeModel();
        const BulkResult result = run(*model, {cache("locked")});
        QCOMPARE(result.outcomes, QList<TrashOutcome>{TrashOutcome::failed(FileResult{EACCES}.text())});
        QCOMPARE(texts(*model), QStringList{"Skipped 1 item: " + FileResult{EACCES}.text()});
        QVERIFY(present(cache("locked")));
        QVERIFY(infoNames().isEmpty());
    }

    void summaryNotices_data()
    {
        QTest::addColumn<BulkResult>("result");
        QTest::addColumn<QStringList>("expected");
        const auto moved = TrashOutcome::moved(1500);
        // Fields in order: outcomes, purged count, problems, bytes, and whether the deletion phase
        // ran; 3000 bytes read as 3 KB.
        QTest::addRow("kept") << BulkResult{{moved, moved}, 0, {}, 3000, false}
                              << QStringList{"Moved 3 KB to the Trash"};
        // 1500 bytes show as 2 KB.
        QTest::addRow("deleted") << BulkResult{{moved}, 1, {}, 1500, true} << QStringList{"Deleted 2 KB permanently"};
        // Two moved and one purged leave 1 item in the Trash, with the problem listed in a second
        // notice.
        QTest::addRow("partly deleted")
            << BulkResult{{moved, moved}, 1, {"x was not in the Trash"}, 3000, true}
            << QStringList{"Cleaned 3 KB, 1 item left in the Trash", "Left in the Trash: x was not in the Trash"};
        // Two problems are summarised as a count instead of being listed.
        QTest::addRow("none deleted")
            << BulkResult{{moved, moved}, 0, {"p1", "p2"}, 3000, true}
            << QStringList{"Cleaned 3 KB, 2 items left in the Trash", "Left in the Trash: 2 items couldn't be emptied"};
        QTest::addRow("one skipped") << BulkResult{{TrashOutcome::refused("path traversal")}, 0, {}, 0, false}
                                     << QStringList{"Skipped 1 item: path traversal"};
        // Refused and failed count as skipped; the already-absent item does not.
        QTest::addRow("two skipped")
            << BulkResult{{TrashOutcome::refused("r"), TrashOutcome::failed("f"), TrashOutcome::alreadyAbsent()}, 0, {}, 0, false}
            << QStringList{"Skipped 2 items: 2 paths couldn't be removed"};
        // When every item was already absent, that gets its own notice.
        QTest::addRow("all gone") << BulkResult{{TrashOutcome::alreadyAbsent()}, 0, {}, 0, false}
                                  << QStringList{"Nothing to remove, those items were already gone"};
        // An empty result gives no notice.
        QTest::addRow("no attempts") << BulkResult{} << QStringList{};
    }
    void summaryNotices()
    {
        QFETCH(BulkResult, result);
        QFETCH(QStringList, expected);
        auto model = makeModel();
        model->reportBulkResult(result);
        QCOMPARE(texts(*model), expected);
    }

    void openTrashAction()
    {
        auto model = makeModel();
        model->reportBulkResult(BulkResult{{TrashOutcome::moved(1)}, 0, {}, 1, false});
        model->runToastAction(model->toasts().first().id.toString());
        // The action of the moved-items notice opens the Trash through the desktop rig.
        QCOMPARE(m_rig->desktop.openedUrls, QList<QUrl>{QUrl("trash:///")});
    }

    void askAndConfirm()
    {
        writeFile(cache("c1/x"));
        // A category of zero bytes and one of 2,000,000 bytes; only the second has anything to
        // remove.
        CatPath zero{QUuid::createUuid(), ScannedPath("~/Library/Caches/c0"), 0, false, false};
        CatPath real{QUuid::createUuid(), foundNow("~/Library/Caches/c1"), 2'000'000, false, false};
        m_cleanFinds = QList<Category>{{"Empty", "Empty", "", 1, false, {zero}}, {"Real", "Real", "", 1, false, {real}}};
        auto model = makeModel();
        QVERIFY(scanAsTheScreenDoes(*model, QStringLiteral("clean"), {}));
        model->setSel({{"Empty", true}});
        model->ask("erase");
        QCOMPARE(model->sheet(), std::nullopt); // sums to 0 bytes
        // Nothing is picked for Purge or Installers, so neither asks.
        model->ask("purge");
        model->ask("installer");
        QCOMPARE(model->sheet(), std::nullopt);
        // Emptying the Trash asks whatever is selected.
        model->ask("emptytrash");
        QCOMPARE(model->sheet(), std::optional<QString>("emptytrash"));
        model->setSel({{"Real", true}});
        model->ask("erase");
        QCOMPARE(model->sheet(), std::optional<QString>("erase"));

        // Confirming closes the card and starts the clean run under its own title.
        model->confirm();
        QCOMPARE(model->sheet(), std::nullopt);
        QVERIFY(model->bulk());
        QCOMPARE(model->bulk()->title, QStringLiteral("Removing caches"));
        // A second confirmation while the run works closes the card and starts nothing.
        model->ask("erase");
        model->confirm();
        QCOMPARE(model->sheet(), std::nullopt);
        QTRY_VERIFY(!model->bulk());
        QCOMPARE(trashNames(), QStringList{"c1"});
        model->cancelRun(); // without a run: nothing
        QVERIFY(!model->cancelRequested());
    }

    void installersLeaveTheListFirst()
    {
        writeFile(home("Downloads/a.dmg"));
        writeFile(home("Downloads/b.pkg"));
        writeFile(home("Downloads/c.zip"));
        auto model = makeModel();
        const InstallerItem a{QUuid::createUuid(), "a.dmg", "Downloads", 10, 1, foundNow("~/Downloads/a.dmg")};
        const InstallerItem b{QUuid::createUuid(), "b.pkg", "Downloads", 20, 1, foundNow("~/Downloads/b.pkg")};
        const InstallerItem c{QUuid::createUuid(), "c.zip", "Downloads", 30, 1, foundNow("~/Downloads/c.zip")};
        model->setInstallerList({a, b, c});
        // a and c are picked; b is not.
        model->setInstPicked({a.p(), c.p()});
        model->ask("installer");
        model->confirm();
        // The confirmed items leave the list at confirmation, before the run ends, and the picks
        // are cleared.
        QCOMPARE(model->installerList(), QList<InstallerItem>{b});
        QVERIFY(model->instPicked().isEmpty());
        QTRY_VERIFY(!model->bulk());

        model->setKeepInTrash(false); // a single removal has no card and follows the setting
        // The row's removal takes b out of the list at once and runs under its own title; with the
        // setting off it is deleted, not moved.
        model->removeInstaller(b.p());
        QVERIFY(model->installerList().isEmpty());
        QCOMPARE(model->bulk()->title, QStringLiteral("Removing installer"));
        QTRY_VERIFY(!model->bulk());
        // The Trash holds only the two items from the earlier confirmed run.
        QCOMPARE(trashNames(), (QStringList{"a.dmg", "c.zip"}));
        QVERIFY(!present(home("Downloads/b.pkg")));
        QVERIFY(texts(*model).last().startsWith("Deleted "));
    }

    // The row's own "Remove" hands its item to the run after the item has left the list:
    // the run must read its own copy (the list's was freed), move that file and no other.
    void installerRowRemoveTakesItsOwnFile()
    {
        writeFile(home("Downloads/a.dmg"), "first");
        writeFile(home("Downloads/b.pkg"), "second");
        auto model = makeModel();
        QList<InstallerItem> listed;
        for (const char *name : {"a.dmg", "b.pkg"}) {
            const QString p = QStringLiteral("~/Downloads/") + name;
            listed.append({QUuid::createUuid(), name, "Downloads", 10, 1, foundNow(p)});
        }
        model->setInstallerList(listed);
        listed.detach(); // the model's list is its own, as after a scan: nothing here keeps its rows alive
        model->setInstPicked({listed.at(1).p()});
        // Removing a leaves b's pick in place.
        model->removeInstaller(QStringLiteral("~/Downloads/a.dmg"));
        QCOMPARE(model->installerList(), QList<InstallerItem>{listed.at(1)});
        QCOMPARE(model->instPicked(), QSet<QString>{listed.at(1).p()});
        QTRY_VERIFY(!model->bulk());
        QCOMPARE(trashNames(), QStringList{"a.dmg"});
        // The Trash copy holds a's own content, so the run moved the right file.
        QCOMPARE(readFile(TrashBin().filesDir() + "/a.dmg"), QByteArray("first"));
        QCOMPARE(readFile(home("Downloads/b.pkg")), QByteArray("second"));
        QCOMPARE(texts(*model).size(), 1);
        QVERIFY(texts(*model).first().startsWith("Moved "));
    }

    // A picked installer on the "Never touch these" list is neither confirmed, nor
    // removed, nor taken out of the list: it stays on disk, so it stays listed.
    void excludedInstallerPickStaysListed()
    {
        writeFile(home("Downloads/a.dmg"));
        writeFile(home("Downloads/keep.pkg"));
        auto model = makeModel();
        const InstallerItem a{QUuid::createUuid(), "a.dmg", "Downloads", 10, 1, foundNow("~/Downloads/a.dmg")};
        const InstallerItem keep{QUuid::createUuid(), "keep.pkg", "Downloads", 20, 1, foundNow("~/Downloads/keep.pkg")};
        model->setInstallerList({a, keep});
        model->setWhitelist({QStringLiteral("~/Downloads/keep.pkg")});
        model->setInstPicked({keep.p()});
        model->ask("installer");
        QCOMPARE(model->sheet(), std::nullopt); // nothing removable is picked

        model->setInstPicked({a.p(), keep.p()});
        // The excluded pick is filtered out of the picked list and its bytes, so only a's 10
        // count.
        QCOMPARE(model->pickedInstallers(), QList<InstallerItem>{a});
        QCOMPARE(model->pickedInstallerBytes(), 10);
        model->ask("installer");
        model->confirm();
        // Only a is taken out of the list; keep stays listed, being still on disk.
        QCOMPARE(model->installerList(), QList<InstallerItem>{keep});
        QTRY_VERIFY(!model->bulk());
        QCOMPARE(trashNames(), QStringList{"a.dmg"});
        QVERIFY(present(home("Downloads/keep.pkg")));

        // Nor by the row's own "Remove", which starts no run and says why.
        const qsizetype noticesBefore = model->toasts().size();
        model->removeInstaller(keep.p());
        QVERIFY(!model->bulk());
        QCOMPARE(model->installerList(), QList<InstallerItem>{keep});
        QVERIFY(present(home("Downloads/keep.pkg")));
        // One warning notice is added and no run starts.
        QCOMPARE(model->toasts().size(), noticesBefore + 1);
        const Toast &notice = model->toasts().last();
        QCOMPARE(notice.kind, BannerKind::warning);
        QCOMPARE(notice.text, QStringLiteral("keep.pkg is in your \"Never touch these\" list."));
    }
};

TOVIK_TEST_MAIN(TestRemovalRuns)
#include "tst_removalruns.moc"
