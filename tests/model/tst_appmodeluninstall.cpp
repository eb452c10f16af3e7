/*
 * Tests AppModel's uninstall run against a sandboxed home. Checked apps leave the list at once and
 * are moved away on a pool thread, and each run ends in toast notices. Apps whose move fails come
 * back at the end of the list with an "Authenticate…" action that retries through the
 * privilegedMove seam. FaultyFileOps injects errors and runs hooks after calls, Hold parks a move
 * so a test can watch the Trash mid-run, and m_slept advances the model's boot clock to end the
 * Trash quiet period without waiting. SentinelHome supplies home() paths and a sentinel that
 * cleanup checks is still intact.
 */
#include "core/livedata.h"
#include "model/appmodel.h"
#include "platform/privilegedmover.h"
#include "platform/trashbin.h"

#include "support/faultyfileops.h"
#include "support/modelfakes.h"
#include "support/scanned.h"
#include "support/sentinelhome.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QTest>

#include <csignal>

using namespace tovik::test;

namespace {
// Defaulted equality lets QCOMPARE compare notice lists, and the toString specialization below
// prints them when a comparison fails.
struct Notice
{
    BannerKind kind;
    QString text;
    std::optional<QString> actionTitle;
    bool operator==(const Notice &) const = default;
};

// Every notice: the uninstall's own moves raise none of the Trash watch's.
QList<Notice> noticesOf(const AppModel &model)
{
    QList<Notice> notices;
    for (const Toast &toast : model.toasts())
        notices.append({toast.kind, toast.text, toast.actionTitle});
    return notices;
}

// Returns the id of the first toast offering Authenticate…, or an empty string when there is none.
// Tests use it both to wait for the offer and to trigger it.
QString authenticateNotice(const AppModel &model)
{
    for (const Toast &toast : model.toasts()) {
        if (toast.actionTitle == QStringLiteral("Authenticate…"))
            return toast.id.toString();
    }
    return {};
}

const QString newItemsText = QStringLiteral("New items in the Trash, empty it to reclaim the space.");

// Counts only the Trash watch's new-items notices, leaving out the uninstall's own.
qsizetype newItemsNotices(const AppModel &model)
{
    return std::count_if(model.toasts().cbegin(), model.toasts().cend(),
                         [](const Toast &toast) { return toast.text == newItemsText; });
}

// The leftovers scan's answer in these tests: the bundle and the places named after the
// application that exist, none shared.
QList<ResidueRow> ownRows(const UninstallApp &app, const QList<UninstallApp> &)
{
    QList<ResidueRow> rows;
    for (const QString &path : {app.path(), QDir::homePath() + QStringLiteral("/.cache/") + app.bundleID,
                                QDir::homePath() + QStringLiteral("/.config/") + app.name}) {
        // Only paths that exist get a row, so an app without leftovers yields just its bundle.
        if (QFileInfo::exists(path))
            rows.append(ResidueRow{QUuid::createUuid(), {}, 1, 1, foundNow(path), false, {}, {}});
    }
    return rows;
}

// Holds a move on its pool thread once it has landed, until the test lets it go.
struct Hold
{
    std::shared_ptr<QSemaphore> landed = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> resume = std::make_shared<QSemaphore>();

    // Signals that the move has landed, then blocks the pool thread until resume is released.
    // After 60 seconds it gives up waiting.
    void wait() const
    {
        landed->release();
        resume->tryAcquire(1, 60'000);
    }
};

QStringList idsOf(const QList<UninstallApp> &apps)
{
    QStringList ids;
    for (const UninstallApp &app : apps)
        ids.append(app.id());
    return ids;
}
} // namespace

namespace QTest {
// Formats a failing Notice as kind, text and action title, or "-" when there is no action.
template<>
char *toString(const Notice &notice)
{
    return QTest::toString(QStringLiteral("%1: %2 [%3]")
                               .arg(bannerKindName(notice.kind), notice.text, notice.actionTitle.value_or("-")));
}
} // namespace QTest

class TestAppModelUninstall : public QObject, private SentinelHome
{
    Q_OBJECT

    std::unique_ptr<ModelRig> m_rig;
    // Shared with each model through its seams, so failures and after-hooks set by a test reach
    // the model's file operations.
    std::shared_ptr<FaultyFileOps> m_ops;
    // The apps each new model is seeded with, in list order Alpha, Beta, Gamma.
    QList<UninstallApp> m_apps;
    // How far the models' boot clock runs ahead of the real one: the Trash's quiet
    // period ends when a test moves it on, however slowly a busy machine runs the moves.
    std::shared_ptr<std::chrono::milliseconds> m_slept;


    // A 4000-byte Info.plist makes the bundle exist on disk. The bundle id is the lowercased name
    // under com.example.
    UninstallApp makeApp(const QString &name)
    {
        const QString path = home(QStringLiteral("Applications/") + name + QStringLiteral(".app"));
        UninstallApp app;
        app.name = name;
        app.bundleID = QStringLiteral("com.example.") + name.toLower();
        app.size = QStringLiteral("1 MB");
        writeFile(path + QStringLiteral("/Contents/Info.plist"), QByteArray(4000, 'x'));
        app.found = foundNow(path);
        return app;
    }

    std::unique_ptr<AppModel> makeModel(std::function<bool(const QByteArray &, const ScanId &)> privilegedMove = {})
    {
        AppModelSeams seams = m_rig->seams();
        // The noticeCheck and appQuitPoll intervals are shortened to 20 ms.
        seams.timings.noticeLife = std::chrono::minutes(5); // the test reads them
        seams.timings.appQuitPoll = std::chrono::milliseconds(20);
        // At 12 minutes the quiet period outlasts any test, unless the test advances m_slept past
        // it.
        seams.timings.trashQuietPeriod = std::chrono::minutes(12);
        seams.timings.noticeCheck = std::chrono::milliseconds(20);
        // *slept is read on every call, so a later change to m_slept takes effect immediately.
        seams.bootClock = [slept = m_slept, base = bootClock()] { return base() + *slept; };
        seams.fileOps = m_ops;
        seams.privilegedMove = std::move(privilegedMove);
        seams.residueRows = &ownRows;
        auto model = std::make_unique<AppModel>(Prefs(m_rig->store), seams);
        // The apps are loaded directly, with no scan.
        model->live()->setApps(Loadable<QList<UninstallApp>>::loaded(m_apps));
        return model;
    }

    void check(AppModel &model, const QList<UninstallApp> &apps)
    {
        const QStringList ids = idsOf(apps);
        // Replaces the checked set with exactly these apps' ids.
        model.live()->setCheckedApps(QSet<QString>(ids.cbegin(), ids.cend()));
    }

private slots:
    void init()
    {
        resetHome();
        m_rig = std::make_unique<ModelRig>();
        m_ops = std::make_shared<FaultyFileOps>();
        m_slept = std::make_shared<std::chrono::milliseconds>(0);
        m_apps = {makeApp("Alpha"), makeApp("Beta"), makeApp("Gamma")};
        // A link inside Alpha.app points at the sentinel, and cleanup checks the sentinel is
        // intact after Alpha has been removed.
        makeLink(m_sentinel->path(), home("Applications/Alpha.app/Contents/elsewhere"));
    }

    void cleanup() { QVERIFY(m_sentinel->intact()); }

    void giveLeftovers(const UninstallApp &app)
    {
        // These match the paths ownRows looks for: 500 bytes under .cache/<bundleID> and 50 under
        // .config/<name>.
        writeFile(home(QStringLiteral(".cache/") + app.bundleID + QStringLiteral("/cache.db")), QByteArray(500, 'c'));
        writeFile(home(QStringLiteral(".config/") + app.name + QStringLiteral("/state.json")), QByteArray(50, 's'));
    }

    void trashStrangers(const QString &name)
    {
        // The file goes to the Trash through TrashBin directly, outside any model run, so the
        // watch sees an item that is not the model's own.
        writeFile(home(name));
        QCOMPARE(TrashBin().moveToTrash(QFile::encodeName(home(name))).status, TrashMove::Status::Moved);
    }

    void nothingToUninstall()
    {
        auto model = makeModel();
        // An id matching no app starts nothing: the list is unchanged and no app is selected.
        model->live()->setCheckedApps({QStringLiteral("com.example.gonenowhere")});
        model->startUninstall();
        QCOMPARE(idsOf(model->live()->apps().value()), idsOf(m_apps));
        QVERIFY(model->selectedApps().isEmpty());

        // With no app list loaded, uninstalling does nothing: the bundle stays and no notice
        // appears.
        model->live()->setApps(Loadable<QList<UninstallApp>>::idle());
        check(*model, {m_apps.at(0)});
        model->startUninstall();
        QVERIFY(model->live()->apps().isIdle());
        QVERIFY(QFileInfo::exists(m_apps.at(0).path()));
        QVERIFY(noticesOf(*model).isEmpty());
    }

    void checkedAppsLeaveAtOnceAndAreUninstalled()
    {
        auto model = makeModel();
        check(*model, {m_apps.at(2), m_apps.at(0)});
        model->live()->setSelectedAppID(m_apps.at(0).id());
        // Selected apps follow list order, not the order in which they were checked.
        QCOMPARE(idsOf(model->selectedApps()), idsOf({m_apps.at(0), m_apps.at(2)})); // list order

        // The apps leave the list at once, the checks are cleared, and the selection moves to the
        // remaining Beta.
        model->startUninstall();
        QCOMPARE(idsOf(model->live()->apps().value()), QStringList{m_apps.at(1).id()});
        QVERIFY(model->live()->checkedApps().isEmpty());
        QCOMPARE(model->live()->selectedAppID(), std::optional<QString>(m_apps.at(1).id()));

        // A single success notice covers both apps.
        QTRY_COMPARE(noticesOf(*model), (QList<Notice>{{BannerKind::success, "Uninstalled 2 apps", {}}}));
        QVERIFY(!QFileInfo::exists(m_apps.at(0).path()));
        QVERIFY(!QFileInfo::exists(m_apps.at(2).path()));
        QVERIFY(QFileInfo::exists(m_apps.at(1).path()));
        QCOMPARE(idsOf(model->live()->apps().value()), QStringList{m_apps.at(1).id()});
    }

    void lastShownAppGoneClearsTheDetailPane()
    {
        m_apps = {m_apps.at(0)};
        auto model = makeModel();
        check(*model, m_apps);
        model->live()->setSelectedAppID(m_apps.at(0).id());
        // Once the last app is gone, the selection is cleared and the leftovers view is idle.
        model->startUninstall();
        QCOMPARE(model->live()->selectedAppID(), std::nullopt);
        QVERIFY(model->live()->residue().isIdle());
        QTRY_COMPARE(noticesOf(*model).size(), 1);
    }

    // An excluded bundle stays, is offered for the administrator retry, and the retry
    // sets it aside again.
    void excludedBundleIsOfferedForRetry()
    {
        QStringList prompted;
        // Records each call to the privileged move. The empty list checked later shows the
        // excluded bundle was never passed to it.
        auto model = makeModel([&prompted](const QByteArray &source, const ScanId &) {
            prompted.append(QString::fromUtf8(source));
            return false;
        });
        model->setWhitelist({QStringLiteral("~/Applications/Beta.app")});
        check(*model, {m_apps.at(1)});
        model->startUninstall();

        const QList<Notice> offered{
            {BannerKind::warning, "Couldn't uninstall 1 app. It may need an administrator password.", "Authenticate…"}};
        QTRY_COMPARE(noticesOf(*model), offered);
        // It came back, at the end of the list.
        QCOMPARE(idsOf(model->live()->apps().value()), idsOf({m_apps.at(0), m_apps.at(2), m_apps.at(1)}));

        // The retry still leaves the excluded bundle in place, so it reports that authentication
        // may have been canceled.
        model->runToastAction(authenticateNotice(*model));
        QTRY_COMPARE(noticesOf(*model).size(), 2);
        QCOMPARE(noticesOf(*model).last(),
                 (Notice{BannerKind::warning, "Still couldn't uninstall 1 app. The authentication may have been canceled.",
                         {}}));
        QVERIFY(prompted.isEmpty());
        QVERIFY(QFileInfo::exists(m_apps.at(1).path()));
        QCOMPARE(idsOf(model->live()->apps().value()), idsOf({m_apps.at(0), m_apps.at(2), m_apps.at(1)}));
    }

    void threeFailuresAreAllRetried()
    {
        // Every bundle's rename fails with EACCES, so all three come back for the retry.
        for (const char *name : {"Alpha.app", "Beta.app", "Gamma.app"})
            m_ops->failOn(FaultyFileOps::Call::Rename, name, EACCES);
        // Points the fake pkexec helper at a log file inside the test home.
        qputenv("FAKE_PKEXEC_LOG", QFile::encodeName(home("runner.log")));
        qunsetenv("FAKE_PKEXEC_MODE");
        // The mover runs the fake helper found in the support directory, with TrashBin doing the
        // move.
        const PrivilegedMover mover(TrashBin(), supportDir() + QStringLiteral("/fake-pkexec"));
        auto model = makeModel(
            [mover](const QByteArray &source, const ScanId &scanned) { return mover.moveToTrash(source, scanned); });
        check(*model, m_apps);
        model->startUninstall();
        // All three leave the list at once, before any failure is known.
        QVERIFY(model->live()->apps().value().isEmpty());

        QTRY_COMPARE(
            noticesOf(*model),
            (QList<Notice>{{BannerKind::warning, "Couldn't uninstall 3 apps. It may need an administrator password.",
                            "Authenticate…"}}));
        // After failing, they come back in their original order.
        QCOMPARE(idsOf(model->live()->apps().value()), idsOf(m_apps));

        model->runToastAction(authenticateNotice(*model));
        QTRY_COMPARE(noticesOf(*model).size(), 2);
        QCOMPARE(noticesOf(*model).last(), (Notice{BannerKind::success, "Uninstalled 3 apps", {}}));
        QVERIFY(model->live()->apps().value().isEmpty());
        for (const UninstallApp &app : m_apps)
            QVERIFY(!QFileInfo::exists(app.path()));
    }

    // The Trash already holds a stranger's item, so the watch sees each of the run's own
    // items land, the bundle while the leftovers are still to move. None of them is
    // announced; a stranger's item after the quiet period is.
    void ownMovesRaiseNoTrashNotice_data()
    {
        QTest::addColumn<bool>("keepInTrash");
        QTest::addRow("kept in the Trash") << true;
        QTest::addRow("deleted for good") << false;
    }

    void ownMovesRaiseNoTrashNotice()
    {
        QFETCH(bool, keepInTrash);
        trashStrangers("old.txt");
        const UninstallApp &alpha = m_apps.at(0);
        giveLeftovers(alpha);
        const Hold hold;
        // Parks the pool thread just after Alpha's bundle is renamed, so the watch can count it
        // before the run learns its result.
        m_ops->after = [hold](FaultyFileOps::Call call, const QByteArray &name) {
            if (call == FaultyFileOps::Call::Rename && name == "Alpha.app")
                hold.wait();
        };
        auto model = makeModel();
        model->setKeepInTrash(keepInTrash);
        // Waits until the watch has counted the stranger's item.
        QTRY_COMPARE(model->trashCount(), 1);
        check(*model, {alpha});
        model->startUninstall();
        // The watch has counted the bundle before its move's result is back.
        QTRY_VERIFY(hold.landed->available() == 1 && model->trashCount() == 2);
        hold.resume->release();
        QTRY_COMPARE(noticesOf(*model), (QList<Notice>{{BannerKind::success, "Uninstalled 1 app", {}}}));
        // Kept in the Trash, the count is the stranger plus the bundle and its two leftover
        // folders, so 4. Deleted for good, the three are removed again, leaving 1.
        QTRY_COMPARE(model->trashCount(), keepInTrash ? 4 : 1);
        QVERIFY(!QFileInfo::exists(home(".cache/") + alpha.bundleID));
        QCOMPARE(newItemsNotices(*model), 0);

        // The run's last changes (the deletions from the Trash) may still be held for a
        // listing. A stranger's item arriving at the wake from a sleep merges with them
        // and counts as ours: let them be listed before the sleep ends the quiet period.
        QTRY_VERIFY(!model->status()->trashListPending());
        *m_slept = std::chrono::minutes(13);
        // Waits until the model no longer counts itself as having just trashed, so the next
        // arrival is judged a stranger's.
        QTRY_VERIFY(!model->didJustTrash());
        trashStrangers("later.txt");
        // The watch, the quiet period and a listing in the pool: slow on a loaded machine.
        QTRY_COMPARE(newItemsNotices(*model), 1);
    }

    // The same for the administrator retry, whose moves are ours too.
    void adminRetryRaisesNoTrashNotice()
    {
        trashStrangers("old.txt");
        const UninstallApp &alpha = m_apps.at(0);
        // The bundle's plain move fails, so it must go through the administrator retry, whose move
        // is held after landing.
        m_ops->failOn(FaultyFileOps::Call::Rename, "Alpha.app", EACCES);
        const Hold hold;
        auto model = makeModel([hold](const QByteArray &source, const ScanId &scanned) {
            const bool moved = TrashBin().moveToTrash(source, scanned).status == TrashMove::Status::Moved;
            hold.wait();
            return moved;
        });
        QTRY_COMPARE(model->trashCount(), 1);
        check(*model, {alpha});
        model->startUninstall();
        QTRY_VERIFY(!authenticateNotice(*model).isEmpty());

        model->runToastAction(authenticateNotice(*model));
        // The watch counts the retried bundle while its move is still held.
        QTRY_VERIFY(hold.landed->available() == 1 && model->trashCount() == 2);
        hold.resume->release();
        QTRY_COMPARE(noticesOf(*model).size(), 2);
        QCOMPARE(noticesOf(*model).last(), (Notice{BannerKind::success, "Uninstalled 1 app", {}}));
        QCOMPARE(newItemsNotices(*model), 0);

        QTRY_VERIFY(!model->status()->trashListPending());
        *m_slept = std::chrono::minutes(13);
        QTRY_VERIFY(!model->didJustTrash());
        trashStrangers("later.txt");
        QTRY_COMPARE(newItemsNotices(*model), 1);
    }

    // Quitting stops an uninstall between applications: the one whose removal started is
    // finished, leftovers included; those not started stay installed and come back to
    // the list, without a word.
    void stopAllRunsStopsAnUninstall()
    {
        const UninstallApp &alpha = m_apps.at(0);
        giveLeftovers(alpha);
        std::unique_ptr<AppModel> model;
        bool activeAtStop = false;
        // After Alpha's bundle is renamed, the hook runs stopAllRuns on the model's thread. The
        // blocking connection keeps the pool thread waiting until the stop has been applied.
        m_ops->after = [&](FaultyFileOps::Call call, const QByteArray &name) {
            if (call != FaultyFileOps::Call::Rename || name != "Alpha.app")
                return;
            QMetaObject::invokeMethod(
                model.get(),
                [&] {
                    // Records that the run was still active at the moment it was stopped.
                    activeAtStop = model->anyRunActive();
                    model->stopAllRuns();
                },
                Qt::BlockingQueuedConnection);
        };
        // The hook captured model by reference and reads it only when called, so assigning it here
        // is early enough.
        model = makeModel();
        check(*model, {alpha, m_apps.at(1)});
        model->startUninstall();
        QVERIFY(model->anyRunActive());
        QTRY_VERIFY(!model->anyRunActive());
        QVERIFY(activeAtStop);
        QTRY_COMPARE(noticesOf(*model), (QList<Notice>{{BannerKind::success, "Uninstalled 1 app", {}}}));
        QVERIFY(!QFileInfo::exists(alpha.path()));
        QVERIFY(!QFileInfo::exists(home(".cache/") + alpha.bundleID));
        QVERIFY(QFileInfo::exists(m_apps.at(1).path()));
        // Beta was never started, so it returns after Gamma, and only Alpha's success is reported.
        QCOMPARE(idsOf(model->live()->apps().value()), idsOf({m_apps.at(2), m_apps.at(1)}));
    }

    // One application keeps running and keeps its bundle, the other goes: the quit
    // notice comes first, then the success.
    void appThatWillNotQuit()
    {
        TOVIK_SKIP_UNLESS_TEMPORARY_FOLDER_RUNS_PROGRAMS();
        const UninstallApp &alpha = m_apps.at(0);
        const QString exe = alpha.path() + QStringLiteral("/Contents/MacOS/alpha");
        QDir().mkpath(QFileInfo(exe).path());
        // Copies the system sleep binary in as the app's executable, so a real process runs from
        // inside the bundle.
        QFile::copy(QStringLiteral("/usr/bin/sleep"), exe);
        QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcess stubborn;
        stubborn.setProgram(exe);
        stubborn.setArguments({QStringLiteral("60")});
        // The child ignores SIGTERM, so a polite quit request does not end it.
        stubborn.setChildProcessModifier([] { ::signal(SIGTERM, SIG_IGN); });
        stubborn.start();
        QVERIFY(stubborn.waitForStarted(tovik::test::patience));
        // While it runs, the bundle's rename fails with EBUSY.
        m_ops->failOn(FaultyFileOps::Call::Rename, "Alpha.app", EBUSY);

        auto model = makeModel();
        check(*model, {m_apps.at(0), m_apps.at(1)});
        model->startUninstall();
        QTRY_COMPARE(
            noticesOf(*model),
            (QList<Notice>{
                {BannerKind::warning, "Couldn't quit 1 app to uninstall it. Quit it manually and try again.", {}},
                {BannerKind::success, "Uninstalled 1 app", {}}}));
        // Alpha stays installed and returns at the end of the list.
        QCOMPARE(idsOf(model->live()->apps().value()), idsOf({m_apps.at(2), m_apps.at(0)}));
        // Kills the process so it does not outlive the test.
        stubborn.kill();
        stubborn.waitForFinished(tovik::test::patience);
    }
};

TOVIK_TEST_MAIN(TestAppModelUninstall)
#include "tst_appmodeluninstall.moc"
