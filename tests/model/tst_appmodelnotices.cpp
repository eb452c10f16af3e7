/*
 * Checks the model's timed notices (toasts) and its watch on the Trash, using the fake seams from
 * ModelRig and a fresh home folder for each test. Notices are posted, dismissed, expire or run
 * their actions through the model, while a QAbstractItemModelTester checks the toast list model on
 * every change. An unfinished-run marker on disk becomes a lasting warning when a model is built.
 * Trash listings run off the GUI thread and feed trashCount, trashBytes and a "new items" notice.
 * That notice is held back during the quiet period after markJustTrashed and while a bulk run is
 * in progress. Several tests replace the boot clock, listing or sizing seams to control time and
 * order.
 */
#include "model/appmodel.h"

#include "core/runmarker.h"
#include "platform/paths.h"
#include "platform/trashbin.h"
#include "support/modelfakes.h"
#include "support/testhome.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QTest>

using namespace tovik::test;

namespace {
// Creates missing parent folders, then writes the given number of 'x' bytes, so a file's size in
// the Trash equals bytes. QVERIFY in a void helper only returns from the helper on failure.
void writeFile(const QString &path, int bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
}

// The notice expected whenever the Trash grows by means other than the model's own moves.
const QString newItemsText = QStringLiteral("New items in the Trash, empty it to reclaim the space.");
} // namespace

class TestAppModelNotices : public QObject
{
    Q_OBJECT

    std::unique_ptr<ModelRig> rig;
    QString home;

    std::unique_ptr<AppModel> makeModel(AppModelSeams seams)
    {
        auto model = std::make_unique<AppModel>(Prefs(rig->store), std::move(seams));
        // The tester is parented to the model, so it is destroyed with it and checks every later
        // change to the toast list, failing the running test on any breach.
        new QAbstractItemModelTester(model->toastModel(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     model.get());
        return model;
    }
    // Uses the rig's default seams; tests that need other timings or listings pass their own.
    std::unique_ptr<AppModel> makeModel() { return makeModel(rig->seams()); }

    QStringList toastTexts(const AppModel &model)
    {
        QStringList texts;
        for (const Toast &toast : model.toasts())
            texts.append(toast.text);
        return texts;
    }

private slots:
    void init()
    {
        home = freshHome();
        rig = std::make_unique<ModelRig>();
        // Stored before every model is built, so each model starts with the access intro already
        // marked as seen.
        rig->store.values.insert(Prefs::seenAccessIntroKey, true);
    }

    void noticesGoAfterTheirLife()
    {
        auto model = makeModel();
        // Counts row removals: one for the dismissal and one for the expiry of "two", for two in
        // all.
        QSignalSpy rows(model->toastModel(), &QAbstractItemModel::rowsRemoved);
        const QUuid first = model->postToast(BannerKind::info, QStringLiteral("one"));
        model->postToast(BannerKind::warning, QStringLiteral("two"));
        QCOMPARE(toastTexts(*model), (QStringList{"one", "two"}));
        QCOMPARE(model->toasts().at(1).kind, BannerKind::warning);

        // Closed by the user first: its timer later finds nothing.
        model->dismissToast(first);
        // The second dismissal of the same id removes nothing more; rows.count() below would be
        // higher otherwise.
        model->dismissToast(first);
        QCOMPARE(toastTexts(*model), QStringList{"two"});
        // Waits for "two" to expire on its own life timer.
        QTRY_COMPARE(model->toastModel()->count(), 0);
        QCOMPARE(rows.count(), 2);
    }

    void actionRunsThroughTheModel()
    {
        auto model = makeModel();
        int runs = 0;
        const QUuid id = model->postToast(BannerKind::success, QStringLiteral("done"), QStringLiteral("Undo"),
                                          [&runs] { ++runs; });
        const QModelIndex row = model->toastModel()->index(0);
        QCOMPARE(row.data(ToastModel::ActionTitleRole).toString(), QStringLiteral("Undo"));
        QCOMPARE(row.data(ToastModel::KindRole).toString(), QStringLiteral("success"));
        QVERIFY(row.data(ToastModel::HasActionRole).toBool());
        // The id comes back as a string from IdRole, and dismissToast below takes the braceless
        // form, so both string forms find the toast.
        model->runToastAction(row.data(ToastModel::IdRole).toString());
        QCOMPARE(runs, 1);
        model->dismissToast(id.toString(QUuid::WithoutBraces));
        QCOMPARE(model->toastModel()->count(), 0);
    }

    // One row writes a marker carrying the run kind "clean"; the other writes a marker with only a
    // timestamp line, and the text falls back to "removal run".
    void interruptedRunIsReportedAndStays_data()
    {
        QTest::addColumn<bool>("withKind");
        QTest::addColumn<QString>("text");
        QTest::addRow("clean run") << true
                                   << "A previous clean run didn't finish. Some items may have been removed and others not.";
        QTest::addRow("no kind field")
            << false << "A previous removal run didn't finish. Some items may have been removed and others not.";
    }

    void interruptedRunIsReportedAndStays()
    {
        QFETCH(bool, withKind);
        QFETCH(QString, text);
        const QString marker = logsDir() + QStringLiteral("/in-progress.txt");
        if (withKind) {
            // Writes the in-progress marker for a run of kind "clean" with 3 items, the way a real
            // run does.
            markRunStarted(QStringLiteral("clean"), 3);
        } else {
            QDir().mkpath(logsDir());
            QFile file(marker);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("2026-01-01T00:00:00Z\n");
        }
        QVERIFY(QFile::exists(marker));
        auto model = makeModel();
        // Building the model reads and deletes the marker, so the warning is raised once rather
        // than at every start.
        QVERIFY(!QFile::exists(marker));
        QCOMPARE(toastTexts(*model), QStringList{text});
        QCOMPARE(model->toasts().at(0).kind, BannerKind::warning);
        QCOMPARE(model->toasts().at(0).actionTitle, std::optional<QString>(QStringLiteral("Show log")));

        // Outlives every timed notice.
        model->postToast(BannerKind::info, QStringLiteral("short"));
        // The short notice expires, and the run warning is still there afterwards.
        QTRY_COMPARE(model->toastModel()->count(), 1);
        QCOMPARE(toastTexts(*model), QStringList{text});
        // The action opens the logs folder through the rig's fake desktop.
        model->runToastAction(model->toasts().at(0).id.toString());
        QCOMPARE(rig->desktop.openedFolders, QStringList{logsDir()});
    }

    void noMarkerNoNotice()
    {
        auto model = makeModel();
        QCOMPARE(model->toastModel()->count(), 0);
    }

    void missingTrashReadsEmptyAndIsWatchedOnceItAppears()
    {
        QVERIFY(!QFileInfo::exists(trashDir()));
        auto model = makeModel();
        QCOMPARE(model->trashCount(), 0);
        QCOMPARE(model->trashBytes(), 0);
        QVERIFY(!model->trashUnreadable());
        // These figures come from the rig's fake capacity, not from the real disk.
        QCOMPARE(model->freeSpace(), 1000);
        QCOMPARE(model->volumeTotal(), 5000);
        // The first listing, in the pool, gives the figures that new items are told from.
        QTRY_COMPARE(model->trashGen(), quint64(1));

        // Trashed from outside: the watch sees the folder appear and the new item.
        writeFile(home + QStringLiteral("/doc.txt"), 5000);
        // A real move into the Trash under the fresh home, done outside the model, so the notice
        // must come from the watch.
        QVERIFY(TrashBin().moveToTrash(QFile::encodeName(home + QStringLiteral("/doc.txt"))).status == TrashMove::Status::Moved);
        QTRY_COMPARE(model->trashCount(), 1);
        QTRY_COMPARE(model->trashBytes(), 5000);
        QTRY_COMPARE(toastTexts(*model), QStringList{newItemsText});
        QCOMPARE(model->toasts().at(0).actionTitle, std::optional<QString>(QStringLiteral("Empty Trash")));

        // The notice's action opens the "emptytrash" sheet and the notice then goes.
        model->runToastAction(model->toasts().at(0).id.toString());
        QCOMPARE(model->sheet(), std::optional<QString>(QStringLiteral("emptytrash")));
        QTRY_COMPARE(model->toastModel()->count(), 0);
    }

    // The computer sleeps: the boot clock jumps ahead while ordinary timers stand still.
    // Notices and the quiet period end soon after the wake, not a whole life later.
    void noticeLifeAndQuietPeriodCountThroughSleep()
    {
        // slept is shared with the clock lambda, so setting it moves the model's boot clock
        // forward without waiting, as a sleep would.
        auto slept = std::make_shared<std::chrono::milliseconds>(0);
        AppModelSeams seams = rig->seams();
        seams.timings.noticeLife = std::chrono::minutes(10);
        seams.timings.trashQuietPeriod = std::chrono::minutes(12);
        // How often the model compares the boot clock with notice and quiet-period deadlines; kept
        // short so QTRY sees the expiry quickly.
        seams.timings.noticeCheck = std::chrono::milliseconds(20);
        seams.bootClock = [slept, base = bootClock()] { return base() + *slept; };
        auto model = makeModel(std::move(seams));

        model->postToast(BannerKind::info, QStringLiteral("asleep"));
        model->markJustTrashed();
        // 100 ms is far below the 10-minute life, so the notice and the quiet period must both
        // still hold.
        QTest::qWait(100);
        QCOMPARE(model->toastModel()->count(), 1);
        QVERIFY(model->didJustTrash());

        *slept = std::chrono::minutes(11); // past the notice's life, inside the quiet period
        QTRY_COMPARE(model->toastModel()->count(), 0);
        QVERIFY(model->didJustTrash());
        *slept = std::chrono::minutes(13);
        QTRY_VERIFY(!model->didJustTrash());
    }

    void ourOwnMovesStayQuiet()
    {
        // The quiet period ends when the test moves the boot clock on, not when a busy
        // machine gets round to noticing the move.
        auto slept = std::make_shared<std::chrono::milliseconds>(0);
        AppModelSeams seams = rig->seams();
        seams.timings.trashQuietPeriod = std::chrono::minutes(12);
        seams.timings.noticeCheck = std::chrono::milliseconds(20);
        seams.bootClock = [slept, base = bootClock()] { return base() + *slept; };
        auto model = makeModel(std::move(seams));
        writeFile(home + QStringLiteral("/a.txt"), 10);
        writeFile(home + QStringLiteral("/b.txt"), 10);
        // Starts the quiet period before the move, so the model treats the new Trash item as its
        // own and raises no notice.
        model->markJustTrashed();
        QVERIFY(model->didJustTrash());
        QVERIFY(TrashBin().moveToTrash(QFile::encodeName(home + QStringLiteral("/a.txt"))).status == TrashMove::Status::Moved);
        QTRY_COMPARE(model->trashCount(), 1);
        // Gives a notice time to appear, so its absence below means something.
        QTest::qWait(50);
        QCOMPARE(model->toastModel()->count(), 0);

        // After the quiet period a move from outside is announced again.
        QVERIFY(model->didJustTrash());
        *slept = std::chrono::minutes(13);
        QTRY_VERIFY(!model->didJustTrash());
        QVERIFY(TrashBin().moveToTrash(QFile::encodeName(home + QStringLiteral("/b.txt"))).status == TrashMove::Status::Moved);
        QTRY_COMPARE(model->trashCount(), 2);
        QTRY_COMPARE(toastTexts(*model), QStringList{newItemsText});

        // A Trash that shrinks raises nothing.
        model->dismissToast(model->toasts().at(0).id);
        // Deleting the files folder drops the count to 0; a shrinking Trash must not raise the
        // "new items" notice.
        QDir(TrashBin().filesDir()).removeRecursively();
        QTRY_COMPARE(model->trashCount(), 0);
        QTest::qWait(50);
        QCOMPARE(model->toastModel()->count(), 0);
    }

    void emptyTrashActionWithEmptyTrashDoesNothing()
    {
        auto model = makeModel();
        // With nothing in the Trash, asking to empty it opens no sheet.
        model->askEmptyTrash();
        QVERIFY(!model->sheet());
    }

    void unreadableTrashCountsNothing()
    {
        AppModelSeams seams = rig->seams();
        // A listing that returns no value marks the Trash unreadable and makes every figure read
        // as zero.
        seams.listTrash = [] { return std::optional<QStringList>(); };
        auto model = makeModel(std::move(seams));
        QTRY_VERIFY(model->trashUnreadable());
        QCOMPARE(model->trashCount(), 0);
        QCOMPARE(model->trashBytes(), 0);
        const QList<ReclaimRow> rows = model->reclaimRows();
        // Row 3 of the reclaim rows is the Trash row; when the Trash is unreadable it shows 0
        // bytes and offers no screen to open.
        QCOMPARE(rows.at(3).id, QStringLiteral("trash"));
        QCOMPARE(rows.at(3).bytes, 0);
        QVERIFY(!rows.at(3).screen);
    }

    void staleTrashSumIsDropped()
    {
        // The first listing's sum blocks until the second one has been published.
        auto gate = std::make_shared<QSemaphore>();
        auto calls = std::make_shared<std::atomic<int>>(0);
        auto listing = std::make_shared<QStringList>(QStringList{"/first"});
        AppModelSeams seams = rig->seams();
        seams.listTrash = [listing] { return std::optional<QStringList>(*listing); };
        seams.entryBytes = [gate, calls](const QString &path) -> qint64 {
            if (path == QLatin1String("/first")) {
                ++*calls;
                gate->acquire();
                return 111;
            }
            return 222;
        };
        auto model = makeModel(std::move(seams));
        // Waits until the first sum is running and blocked before the listing is changed.
        QTRY_COMPARE(calls->load(), 1);
        *listing = QStringList{"/second"};
        model->refreshTrash();
        // The second listing's 222 is published while the first sum is still held.
        QTRY_COMPARE(model->trashBytes(), 222);
        QSignalSpy bytes(model.get(), &AppModel::trashBytesChanged);
        // Releasing the gate lets the stale 111 finish; the model drops it, so no change signal
        // fires and 222 stays.
        gate->release();
        QTest::qWait(100);
        QCOMPARE(bytes.count(), 0);
        QCOMPARE(model->trashBytes(), 222);
    }

    // The listing runs in the pool; changes that come during a run are folded into one
    // listing once it ends, not one per landed item.
    void listingIsOffTheGuiThreadAndFoldedDuringRuns()
    {
        auto listings = std::make_shared<std::atomic<int>>(0);
        auto onGuiThread = std::make_shared<std::atomic<bool>>(false);
        AppModelSeams seams = rig->seams();
        // An hour-long interval keeps periodic refreshes from adding listings, so the counter
        // counts only the ones the test provokes.
        seams.timings.trashRefreshInterval = std::chrono::hours(1);
        seams.listTrash = [listings, onGuiThread, gui = QThread::currentThread()]() -> std::optional<QStringList> {
            ++*listings;
            // Records any call on the GUI thread; the test later asserts that none happened.
            if (QThread::currentThread() == gui)
                *onGuiThread = true;
            QStringList paths;
            for (const TrashEntry &entry : TrashBin().list().value_or(QList<TrashEntry>()))
                paths.append(QFile::decodeName(entry.path));
            return paths;
        };
        auto model = makeModel(std::move(seams));
        QTRY_COMPARE(listings->load(), 1);

        // A bulk progress marks a run in progress; Trash changes during it are held until
        // setBulk(std::nullopt).
        model->runs()->setBulk(BulkProgress{QStringLiteral("Removing caches"), 5, 0, QString()});
        model->markJustTrashed();
        // Five files of 10 bytes each, giving 50 bytes in all once listed.
        for (int i = 0; i < 5; ++i) {
            const QString item = home + QStringLiteral("/item%1").arg(i);
            writeFile(item, 10);
            QVERIFY(TrashBin().moveToTrash(QFile::encodeName(item)).status == TrashMove::Status::Moved);
            QTest::qWait(30); // each lands on its own, as a run's items do
        }
        // Still only the first listing and a count of 0: no item landed during the run was listed
        // on its own.
        QCOMPARE(listings->load(), 1);
        QCOMPARE(model->trashCount(), 0);

        model->runs()->setBulk(std::nullopt);
        QTRY_COMPARE(model->trashCount(), 5);
        QTRY_COMPARE(model->trashBytes(), 50);
        // Ending the run folds all five changes into exactly one more listing.
        QCOMPARE(listings->load(), 2);
        QVERIFY(!*onGuiThread);
        // The quiet period from markJustTrashed keeps the new items from raising a notice.
        QCOMPARE(model->toastModel()->count(), 0);
    }

    void freeSpaceIsReadAgainAndAgain()
    {
        auto model = makeModel();
        // The fake capacity changes after the model exists; it must pick up 2000 on a later read.
        rig->capacity = {2000, 5000};
        QTRY_COMPARE(model->freeSpace(), 2000);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestAppModelNotices)
#include "tst_appmodelnotices.moc"
