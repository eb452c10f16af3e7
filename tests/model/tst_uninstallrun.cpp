/*
 * Drives UninstallRun and AdminRetry over a fresh test home holding two bundles, Alpha and Beta,
 * that share a bundle identifier, and checks what lands in the Trash, what is deleted for good and
 * what is left alone. Each test builds its Steps through steps(), which supplies scripted
 * Trash-setting answers, a whitelist, counters for the run's own moves and a leftovers rule
 * (fixtureRows or the real scan). run() then starts the run and waits for finished to read the
 * Outcome. FaultyFileOps makes chosen opens or renames fail, and its after hook lets a test cancel
 * partway through. init rebuilds the home and fixtures before every test, and cleanup checks that
 * the sentinel tree, reachable only through links, is intact.
 */
#include "core/leftoverscan.h"
#include "core/otherinstalls.h"
#include "core/log.h"
#include "platform/pathtext.h"
#include "core/pathsafety.h"
#include "model/adminretry.h"
#include "model/uninstallrun.h"
#include "platform/places.h"
#include "platform/capturinglogsink.h"
#include "platform/privilegedmover.h"

#include "support/appfixture.h"
#include "support/faultyfileops.h"
#include "support/filetree.h"
#include "support/scanned.h"
#include "support/sentinelhome.h"
#include "support/testhome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <utility>

using namespace tovik::test;

namespace {
// The leftovers scan's rules for the places these fixtures use: the bundle (never
// shared), the container named by bundle identifier and the support folder named by name.
QList<ResidueRow> fixtureRows(const UninstallApp &app, const QList<UninstallApp> &among)
{
    // True when some application in among, other than app itself (compared by id), matches the
    // given predicate; skipping app by id keeps an application from counting as sharing with
    // itself when it appears in among.
    auto sharer = [&](auto same) {
        return std::any_of(among.cbegin(), among.cend(),
                           [&](const UninstallApp &other) { return other.id() != app.id() && same(other); });
    };
    // For Alpha among {Beta}, both use com.example.shared, so byID is true and the container row
    // is marked shared.
    const bool byID = sharer([&](const UninstallApp &o) { return o.bundleID == app.bundleID; });
    const bool byName = sharer([&](const UninstallApp &o) { return o.name == app.name; });
    // The bundle row is always unshared; the container and support rows take the sharing computed
    // above.
    const QList<std::pair<QString, bool>> places{
        {app.path(), false},
        {Places::containers() + u'/' + app.bundleID, byID},
        {Places::applicationSupport() + u'/' + app.name, byName},
    };
    QList<ResidueRow> rows;
    // Rows are appended in the order of places: bundle, container, support folder.
    // stopsBetweenApplications relies on this order when it rotates the bundle row to the end.
    for (const auto &[path, shared] : places) {
        // Only places that exist become rows. Ghost, whose identifier has no container and whose
        // name has no support folder, gets at most its bundle row.
        if (QFileInfo::exists(path))
            rows.append(ResidueRow{QUuid::createUuid(), {}, 1, 1, foundNow(abbreviatingHome(pathBytesOf(path))), shared, {}, {}});
    }
    return rows;
}

QStringList trashNames(const TrashBin &trash)
{
    // Sorted by name and with hidden entries included, so the lists compared against, such as
    // {"Alpha", "Alpha.app"}, do not depend on directory order.
    return QDir(trash.filesDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}
} // namespace

// Together with qRegisterMetaType in initTestCase, this lets QSignalSpy store the finished
// arguments and lets value<>() read them back.
Q_DECLARE_METATYPE(UninstallRun::Outcome)
Q_DECLARE_METATYPE(AdminRetry::Outcome)

class TestUninstallRun : public QObject, private SentinelHome
{
    Q_OBJECT

    CapturingLogSink m_log;
    // Rebuilt by makeFixtures before each test, so changes one test makes to found do not carry
    // over to the next.
    UninstallApp m_alpha;
    UninstallApp m_beta;

    // Tests pass a FaultyFileOps to make chosen calls fail; the default uses real file operations.
    TrashBin trash(std::shared_ptr<const FileOps> ops = std::make_shared<FileOps>()) const
    {
        // The Trash sits inside the test home, so trashNames can read exactly what one run put
        // there.
        return TrashBin(QFile::encodeName(home(QStringLiteral(".local/share/Trash"))), std::move(ops));
    }

    // Alpha and Beta share a bundle identifier, so Alpha's cache (named by it) is
    // Beta's too; each has support files of its own. Alpha's support folder holds a
    // link to the sentinel tree outside the home.
    void makeFixtures()
    {
        m_alpha = appFixture("Alpha", "com.example.shared", home("Applications/Alpha.app"));
        m_beta = appFixture("Beta", "com.example.shared", home("Applications/Beta.app"));
        // Each bundle gets real contents, so a move that lands somewhere else can be told apart
        // from an empty folder.
        writeFile(home("Applications/Alpha.app/Contents/Info.plist"), QByteArray(3000, 'a'));
        writeFile(home("Applications/Beta.app/Contents/Info.plist"), QByteArray(3000, 'b'));
        // Named by the shared identifier, so this cache counts as shared whenever the other
        // application is passed among the others.
        writeFile(Places::containers() + "/com.example.shared/cache.db", QByteArray(5000, 'c'));
        writeFile(Places::applicationSupport() + "/Alpha/state.json", QByteArray(2000, 's'));
        writeFile(Places::applicationSupport() + "/Beta/state.json", QByteArray(2000, 't'));
        // A link out of the home: removing the support folder must take the link itself and never
        // walk into the sentinel tree, which cleanup checks.
        makeLink(m_sentinel->path(), Places::applicationSupport() + "/Alpha/elsewhere");
        // Recorded after the bundle's files are written, so the recorded state matches the bundle
        // as the run finds it.
        m_alpha.found = foundNow(m_alpha.path());
        m_beta.found = foundNow(m_beta.path());
    }

    // The run's own moves as the Trash watch is told of them.
    struct OwnMoves
    {
        // Counts ownMoveStarted calls; ended counts ownMoveEnded calls, and landed counts those
        // reported with true.
        int started = 0;
        int ended = 0;
        int landed = 0;
        // The defaulted comparison lets QCOMPARE check all three counts at once, as in {2, 2, 2}.
        bool operator==(const OwnMoves &) const = default;
    };

    // Defaults: nothing excluded, the Trash on for the whole run, and own moves not counted.
    UninstallRun::Steps steps(const TrashBin &bin, QStringList whitelist = {}, QList<bool> keep = {true},
                              OwnMoves *moves = nullptr)
    {
        UninstallRun::Steps s;
        // Short polls keep the quit waits brief. runningInstanceIsAskedToQuit expects at least 20
        // of them, so at least 400 ms.
        s.timings.appQuitPoll = std::chrono::milliseconds(20);
        // The first answer is the setting at the start, the last one holds from then on.
        auto answers = std::make_shared<QList<bool>>(keep);
        // With {false, true}, the first call takes false and leaves {true}, which every later call
        // reads without removing. A single answer is never removed.
        s.keepInTrash = [answers] { return answers->size() > 1 ? answers->takeFirst() : answers->first(); };
        s.whitelist = [whitelist] { return whitelist; };
        // The OwnMoves object is reached through a pointer, so the caller's object must outlive
        // the run. A null pointer means nothing is counted.
        s.ownMoveStarted = [moves] {
            if (moves)
                ++moves->started;
        };
        s.ownMoveEnded = [moves](bool landed) {
            if (moves) {
                ++moves->ended;
                moves->landed += landed ? 1 : 0;
            }
        };
        // Wraps the one bin in a Trashes object, so every item this run trashes goes to the same
        // folder that trashNames reads.
        s.trash = std::make_shared<const Trashes>(bin);
        // The default leftovers rule; some tests replace it with the real scan over chosen install
        // places.
        s.residueRows = &fixtureRows;
        return s;
    }

    UninstallRun::Outcome run(const QList<UninstallApp> &apps, const QList<UninstallApp> &others,
                              UninstallRun::Steps s)
    {
        // The run lives only inside this call, so the Outcome is returned by value.
        UninstallRun run(apps, others, std::move(s));
        QSignalSpy spy(&run, &UninstallRun::finished);
        run.start();
        // start() may emit finished before returning, so the spy is checked before waiting. On
        // timeout, a default Outcome is returned and the caller's comparisons fail.
        if (spy.isEmpty() && !spy.wait(tovik::test::patience))
            return {};
        // The Outcome is the first argument of the first finished signal.
        return spy.first().first().value<UninstallRun::Outcome>();
    }

    // Starts a copy of sleep(1) from inside the bundle, so the bundle has a running instance.
    void startInside(QProcess &process, const UninstallApp &app, bool ignoreTerm)
    {
        // The executable lives inside the bundle, so the run sees a running instance of that
        // application.
        const QString exe = app.path() + QStringLiteral("/Contents/MacOS/") + app.name;
        QDir().mkpath(QFileInfo(exe).path());
        // A copy of sleep serves as the instance; only the owner may read, write and run it.
        QFile::copy(QStringLiteral("/usr/bin/sleep"), exe);
        QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        process.setProgram(exe);
        // Sixty seconds outlasts any run here, so the process ends only when told to or killed.
        process.setArguments({QStringLiteral("60")});
        if (ignoreTerm)
            process.setChildProcessModifier([] { ::signal(SIGTERM, SIG_IGN); });
        process.start();
        // A failed QVERIFY here returns only from this helper; the calling test still goes on.
        QVERIFY(process.waitForStarted(tovik::test::patience));
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<UninstallRun::Outcome>();
        qRegisterMetaType<AdminRetry::Outcome>();
        // Captures log entries so tests can look for lines such as the refusal of an excluded
        // bundle.
        Log::setSink(&m_log);
    }
    // Detaches the sink before m_log is destroyed with the test object.
    void cleanupTestCase() { Log::setSink(nullptr); }

    void init()
    {
        // The home is reset first, so the fixtures written next start from an empty tree.
        resetHome();
        m_log.clear();
        makeFixtures();
    }

    // Runs after every test, including failing ones, and catches any removal that followed a link
    // out of the home.
    void cleanup() { QVERIFY(m_sentinel->intact()); }

    void sharedLeftoverStays()
    {
        OwnMoves moves;
        const TrashBin bin = trash();
        UninstallRun::Steps s = steps(bin, {}, {true}, &moves);
        // The real leftovers scan decides what is shared; no program is installed another way.
        s.residueRows = [](const UninstallApp &app, const QList<UninstallApp> &among) {
            // Empty install places: no program is installed any other way, so only Beta's shared
            // identifier marks the cache as shared.
            return residueRowsIn(app, among, InstallPlaces());
        };
        const UninstallRun::Outcome outcome = run({m_alpha}, {m_beta}, s);

        QCOMPARE(outcome.given, 1);
        QVERIFY(outcome.failed.isEmpty());
        // Two moves, the bundle and Alpha's support folder, each started, ended and landed. The
        // shared cache is never moved.
        QCOMPARE(moves, (OwnMoves{2, 2, 2}));
        QVERIFY(!QFileInfo::exists(m_alpha.path()));
        QVERIFY(!QFileInfo::exists(Places::applicationSupport() + "/Alpha"));
        QCOMPARE(trashNames(bin), (QStringList{"Alpha", "Alpha.app"}));
        // Beta's own files and the cache both applications use are untouched.
        QVERIFY(QFileInfo::exists(Places::containers() + "/com.example.shared/cache.db"));
        QVERIFY(QFileInfo::exists(Places::applicationSupport() + "/Beta/state.json"));
        QVERIFY(QFileInfo::exists(m_beta.path() + QStringLiteral("/Contents/Info.plist")));
    }

    // A home of this platform: nvim.appimage beside the distribution's nvim, whose
    // folders both use; Krita with its lower-case folders and the menu entry made for
    // it, beside an entry of another program. The run itself decides, from the real scan.
    void foldersAnotherInstallationUsesAreNeverRemoved_data()
    {
        QTest::addColumn<bool>("keepInTrash");
        QTest::addRow("Trash off") << false;
        QTest::addRow("Trash on") << true;
    }

    void foldersAnotherInstallationUsesAreNeverRemoved()
    {
        // This test runs programs from a temporary folder, so it is skipped where that is
        // impossible.
        TOVIK_SKIP_UNLESS_TEMPORARY_FOLDER_RUNS_PROGRAMS();
        QFETCH(bool, keepInTrash);
        QTemporaryDir system;
        const QString bin = system.path() + "/usr/bin";
        writeFile(bin + "/nvim", "#!/bin/sh\n");
        QVERIFY(QFile::setPermissions(bin + "/nvim", QFile::ReadOwner | QFile::ExeOwner));
        // PATH holds only the fake bin, so the only nvim found is the one written here.
        qputenv("PATH", QFile::encodeName(bin));
        InstallPlaces places = InstallPlaces::ofSystem();
        // Keeps only the temporary program folder and drops launchers and flatpaks, so the result
        // depends on nothing installed on the machine.
        places.programs = places.programs.filter(system.path()); // not what this machine has installed
        places.launchers.clear();
        places.flatpaks.clear();
        QCOMPARE(places.programs, QStringList{bin});

        UninstallApp nvim = appFixture("nvim", QString(), home("Applications/nvim.appimage"));
        // The application is named Krita while its folders are lower case, so matching must not
        // depend on letter case.
        UninstallApp krita = appFixture("Krita", QString(), home("Applications/Krita-5.2.2-x86_64.AppImage"));
        writeFile(nvim.path(), QByteArray(4000, 'n'));
        writeFile(krita.path(), QByteArray(4000, 'k'));
        nvim.found = foundNow(nvim.path());
        krita.found = foundNow(krita.path());
        const QStringList nvimFolders{home(".config/nvim"), home(".local/share/nvim"), home(".local/state/nvim")};
        writeFile(nvimFolders[0] + "/init.lua", "vim.o.number = true\n");
        writeFile(nvimFolders[1] + "/lazy/plugin/init.lua", QByteArray(3000, 'p'));
        writeFile(nvimFolders[2] + "/undo/%home%a%notes.txt", QByteArray(500, 'u'));
        writeFile(nvimFolders[2] + "/shada/main.shada", QByteArray(800, 's'));
        // A link to the sentinel inside a folder the run must leave untouched.
        makeLink(m_sentinel->path(), nvimFolders[1] + "/elsewhere");
        writeFile(home(".local/share/krita/brushes.bundle"), QByteArray(2000, 'b'));
        writeFile(home(".cache/krita/thumbs.db"), QByteArray(1000, 't'));
        makeLink(m_sentinel->path(), home(".local/share/krita/elsewhere"));
        const QString apps = Places::userLauncherFolder();
        const QString icon = Places::userIconFolders().first() + "/hicolor/64x64/apps/krita-appimage.png";
        writeFile(apps + "/appimagekit_krita.desktop",
                  "[Desktop Entry]\nName=Krita\nIcon=krita-appimage\nExec=" + krita.path().toUtf8() + " %F\n");
        writeFile(apps + "/gimp.desktop", "[Desktop Entry]\nName=GIMP\nExec=/usr/bin/gimp %U\nIcon=gimp\n");
        writeFile(icon, QByteArray(700, 'i'));
        // A snapshot of nvim's trees, compared line for line after the run.
        QStringList before;
        for (const QString &folder : nvimFolders)
            before << treeLines(folder);

        const TrashBin trashBin = trash();
        UninstallRun::Steps s = steps(trashBin, {}, {keepInTrash});
        // places is copied into the lambda, so the run can call it after this scope's copy
        // changes.
        s.residueRows = [places](const UninstallApp &app, const QList<UninstallApp> &among) {
            return residueRowsIn(app, among, places);
        };
        const UninstallRun::Outcome outcome = run({nvim, krita}, {}, s);

        QCOMPARE(outcome.given, 2);
        QVERIFY(outcome.failed.isEmpty());
        QVERIFY(!present(nvim.path()));
        QVERIFY(!present(krita.path()));
        QStringList after;
        for (const QString &folder : nvimFolders)
            after << treeLines(folder);
        QCOMPARE(after, before);
        for (const QString &gone : {home(".local/share/krita"), home(".cache/krita"),
                                    apps + "/appimagekit_krita.desktop", icon})
            QVERIFY2(!present(gone), qPrintable(gone));
        QVERIFY(present(apps + "/gimp.desktop"));
        // With the Trash on, six items land there: the two AppImages, the two krita folders, the
        // menu entry and the icon. With it off, all are deleted for good and the Trash stays
        // empty.
        QCOMPARE(trashNames(trashBin).size(), keepInTrash ? 6 : 0);
    }

    // The Trash is left only when it was off at the start and is still off.
    void trashSettingIsCapturedAtStart_data()
    {
        QTest::addColumn<QList<bool>>("keep");
        QTest::addColumn<bool>("deleted");
        QTest::addRow("kept in Trash") << QList<bool>{true} << false;
        QTest::addRow("Trash off throughout") << QList<bool>{false} << true;
        // Off at the start but on later: the items still go to the Trash.
        QTest::addRow("switched on during the run") << QList<bool>{false, true} << false;
        // On at the start: the Trash is used even though the setting turns off during the run.
        QTest::addRow("switched off during the run") << QList<bool>{true, false} << false;
    }

    void trashSettingIsCapturedAtStart()
    {
        QFETCH(QList<bool>, keep);
        QFETCH(bool, deleted);
        const TrashBin bin = trash();
        const UninstallRun::Outcome outcome = run({m_alpha}, {m_beta}, steps(bin, {}, keep));
        QVERIFY(outcome.failed.isEmpty());
        QVERIFY(!QFileInfo::exists(m_alpha.path()));
        // Deletion for good is the only case that leaves the Trash empty; the shared cache stays
        // in every row.
        QCOMPARE(trashNames(bin).isEmpty(), deleted);
        QVERIFY(QFileInfo::exists(Places::containers() + "/com.example.shared/cache.db"));
    }

    // The same with a Trash that takes nothing, where a run that deletes for good deletes
    // each item where it is: only with the Trash off at the start and still off.
    void trashSettingIsCapturedAtStartWithARefusingTrash_data() { trashSettingIsCapturedAtStart_data(); }

    void trashSettingIsCapturedAtStartWithARefusingTrash()
    {
        QFETCH(QList<bool>, keep);
        QFETCH(bool, deleted);
        auto ops = std::make_shared<FaultyFileOps>();
        // Opens of paths matching "files" fail with EACCES; the Trash's files folder matches, so
        // the Trash accepts nothing.
        ops->failOn(FaultyFileOps::Call::Open, "files", EACCES);
        const TrashBin bin = trash(ops);
        const auto trees = [this] { return treeLines(home("Applications")) + treeLines(Places::applicationSupport() + "/Alpha"); };
        const QStringList before = trees();
        const UninstallRun::Outcome outcome = run({m_alpha}, {m_beta}, steps(bin, {}, keep));
        // Only the rows that delete for good succeed. In every other row the item fails and the
        // trees stay exactly as they were.
        QCOMPARE(outcome.failed.isEmpty(), deleted);
        QCOMPARE(QFileInfo::exists(m_alpha.path()), !deleted);
        QCOMPARE(QFileInfo::exists(Places::applicationSupport() + "/Alpha/state.json"), !deleted);
        if (!deleted)
            QCOMPARE(trees(), before);
        // The refusing Trash holds nothing, whichever row runs.
        QVERIFY(trashNames(bin).isEmpty());
        QVERIFY(QFileInfo::exists(Places::containers() + "/com.example.shared/cache.db"));
    }

    void excludedBundleFailsAndTheRetrySetsItAsideAgain()
    {
        // The exclusion is written with a tilde, so matching must expand it against the home.
        const QStringList whitelist{QStringLiteral("~/Applications/Alpha.app")};
        const TrashBin bin = trash();
        const UninstallRun::Outcome outcome = run({m_alpha}, {m_beta}, steps(bin, whitelist));

        QCOMPARE(outcome.failed, QList<UninstallApp>{m_alpha});
        QVERIFY(outcome.notQuit.isEmpty()); // it was not running
        QVERIFY(QFileInfo::exists(m_alpha.path()));
        // Only the bundle is excluded, so Alpha's own support folder still goes to the Trash.
        QCOMPARE(trashNames(bin), QStringList{"Alpha"}); // its own support files went
        const CapturingLogSink::Entry refused{"remove", LogLevel::Error,
                                              "refused ~/Applications/Alpha.app: excluded in Settings"};
        QVERIFY(m_log.entries().contains(refused));

        m_log.clear();
        QStringList prompted;
        // The retry gets the same whitelist. Its mover only records what it is asked to move, so
        // any prompt would show up in prompted.
        AdminRetry retry({m_alpha}, {m_beta},
                         {[whitelist] { return whitelist; },
                          [&prompted](const QByteArray &source, const ScanId &) {
                              prompted.append(QString::fromUtf8(source));
                              return true;
                          },
                          &fixtureRows});
        QSignalSpy spy(&retry, &AdminRetry::finished);
        retry.start();
        QTRY_COMPARE(spy.count(), 1); // may finish inside start()
        QCOMPARE(spy.first().first().value<AdminRetry::Outcome>().stillFailed, QList<UninstallApp>{m_alpha});
        // An excluded bundle is refused again before any prompt, and the refusal is logged again.
        QVERIFY(prompted.isEmpty());
        QVERIFY(m_log.entries().contains(refused));
        QVERIFY(QFileInfo::exists(m_alpha.path()));
    }

    void runningInstanceIsAskedToQuit_data()
    {
        QTest::addColumn<bool>("ignoresTerm");
        QTest::addColumn<bool>("moveFails");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("notQuit");
        QTest::addRow("quits, bundle moved") << false << false << false << false;
        QTest::addRow("keeps running, bundle moved anyway") << true << false << false << false;
        QTest::addRow("keeps running, bundle stays") << true << true << true << true;
        QTest::addRow("quits, bundle stays") << false << true << true << false;
    }

    void runningInstanceIsAskedToQuit()
    {
        TOVIK_SKIP_UNLESS_TEMPORARY_FOLDER_RUNS_PROGRAMS();
        QFETCH(bool, ignoresTerm);
        QFETCH(bool, moveFails);
        QFETCH(bool, failed);
        QFETCH(bool, notQuit);

        QProcess process;
        startInside(process, m_alpha, ignoresTerm);
        auto ops = std::make_shared<FaultyFileOps>();
        if (moveFails)
            ops->failOn(FaultyFileOps::Call::Rename, "Alpha.app", EACCES);
        UninstallRun::Steps s = steps(trash(ops));

        QElapsedTimer clock;
        clock.start();
        const UninstallRun::Outcome outcome = run({m_alpha}, {m_beta}, s);
        // An instance that ignores SIGTERM keeps the run waiting for all twenty polls, at least 20
        // × 20 ms = 400 ms.
        if (ignoresTerm) // twenty waits before the run goes on
            QVERIFY(clock.elapsed() >= 20 * s.timings.appQuitPoll.count());
        else
            QCOMPARE(process.state(), QProcess::NotRunning);

        // An instance that kept running is reported as not quit only when its bundle also stayed.
        QCOMPARE(outcome.failed, failed ? QList<UninstallApp>{m_alpha} : QList<UninstallApp>{});
        QCOMPARE(outcome.notQuit, notQuit ? QList<UninstallApp>{m_alpha} : QList<UninstallApp>{});
        // Needed for instances that ignore SIGTERM; otherwise the sleep copy would outlive the
        // test.
        process.kill();
        process.waitForFinished(tovik::test::patience);
    }

    // A stop is seen between applications only. One asked to quit is left whole; one
    // whose removal started is finished, its leftovers and its bundle in whichever order
    // they come (and still deleted for good when the Trash is off); no other starts.
    void stopsBetweenApplications_data()
    {
        QTest::addColumn<bool>("whileQuitting");
        QTest::addColumn<bool>("bundleLast");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QStringList>("inTrash");
        QTest::addColumn<QStringList>("leftAlone");
        QTest::addRow("while asking to quit") << true << false << true << QStringList() << QStringList{"Alpha", "Beta"};
        // With no other application given, the container named by the shared identifier is Alpha's alone.
        const QStringList alphaWhole{"Alpha", "Alpha.app", "com.example.shared"};
        QTest::addRow("after the bundle") << false << false << true << alphaWhole << QStringList{"Beta"};
        QTest::addRow("during the leftovers, bundle last") << false << true << true << alphaWhole << QStringList{"Beta"};
        QTest::addRow("during the leftovers, Trash off") << false << true << false << QStringList() << QStringList{"Beta"};
    }

    void stopsBetweenApplications()
    {
        TOVIK_SKIP_UNLESS_TEMPORARY_FOLDER_RUNS_PROGRAMS();
        QFETCH(bool, whileQuitting);
        QFETCH(bool, bundleLast);
        QFETCH(bool, keep);
        QFETCH(QStringList, inTrash);
        QFETCH(QStringList, leftAlone);

        QProcess process;
        auto ops = std::make_shared<FaultyFileOps>();
        const TrashBin bin = trash(ops);
        UninstallRun::Steps s = steps(bin, {}, {keep});
        // A poll count this large means only the cancel can end the quit wait.
        s.timings.appQuitPolls = 1'000'000; // only the stop ends the wait
        if (bundleLast) {
            s.residueRows = [](const UninstallApp &app, const QList<UninstallApp> &among) {
                QList<ResidueRow> rows = fixtureRows(app, among);
                // Moves the bundle row, which fixtureRows puts first, to the end, so the leftovers
                // are removed before the bundle.
                std::rotate(rows.begin(), rows.begin() + 1, rows.end());
                return rows;
            };
        }
        UninstallRun run({m_alpha, m_beta}, {}, s);
        bool stopped = false;
        if (whileQuitting) {
            startInside(process, m_alpha, true);
            // Queued with zero delay, the cancel arrives once the event loop runs, which is while
            // the run waits for Alpha to quit.
            QTimer::singleShot(0, &run, &UninstallRun::cancel);
        } else {
            // Right after the application's first item went.
            ops->after = [&run, &stopped](FaultyFileOps::Call call, const QByteArray &) {
                // std::exchange makes only the first rename trigger the cancel. The blocking call
                // returns once the run's thread has taken the cancel, so the stop is already in
                // place before the next step.
                if (call == FaultyFileOps::Call::Rename && !std::exchange(stopped, true))
                    QMetaObject::invokeMethod(&run, &UninstallRun::cancel, Qt::BlockingQueuedConnection);
            };
        }
        QSignalSpy spy(&run, &UninstallRun::finished);
        run.start();
        QVERIFY(!spy.isEmpty() || spy.wait(tovik::test::patience));
        const auto outcome = spy.first().first().value<UninstallRun::Outcome>();

        QStringList names;
        for (const UninstallApp &app : outcome.leftAlone)
            names.append(app.name);
        QCOMPARE(names, leftAlone);
        QVERIFY(outcome.failed.isEmpty());
        QCOMPARE(trashNames(bin), inTrash);
        // Alpha's bundle, support folder and cache survive only when the stop came while asking it
        // to quit; otherwise Alpha's removal is finished.
        QCOMPARE(QFileInfo::exists(m_alpha.path()), whileQuitting);
        QCOMPARE(QFileInfo::exists(Places::applicationSupport() + "/Alpha/state.json"), whileQuitting);
        QCOMPARE(QFileInfo::exists(Places::containers() + "/com.example.shared/cache.db"), whileQuitting);
        QVERIFY(QFileInfo::exists(m_beta.path() + QStringLiteral("/Contents/Info.plist")));
        QVERIFY(QFileInfo::exists(Places::applicationSupport() + "/Beta/state.json"));
        process.kill();
        process.waitForFinished(tovik::test::patience);
    }

    // The retry, too, stops before its next item: here after the first prompt.
    void retryStopsBetweenItems()
    {
        const TrashBin bin = trash();
        QStringList prompted;
        // The lambda is built before retry exists, so it reaches retry through this pointer, which
        // is set just after construction.
        AdminRetry *retryPtr = nullptr;
        AdminRetry retry({m_alpha, m_beta}, {},
                         {[] { return QStringList(); },
                          [&](const QByteArray &source, const ScanId &scanned) {
                              prompted.append(QString::fromUtf8(source));
                              // The cancel comes during the first prompt, yet that prompt's move
                              // still completes and counts as moved.
                              QMetaObject::invokeMethod(retryPtr, &AdminRetry::cancel, Qt::BlockingQueuedConnection);
                              return bin.moveToTrash(source, scanned).status == TrashMove::Status::Moved;
                          },
                          &fixtureRows});
        retryPtr = &retry;
        QSignalSpy spy(&retry, &AdminRetry::finished);
        retry.start();
        QVERIFY(spy.wait(tovik::test::patience));
        QCOMPARE(prompted, QStringList{m_alpha.path()});
        QVERIFY(spy.first().first().value<AdminRetry::Outcome>().stillFailed.isEmpty());
        // Beta is never started; even Alpha's support folder, its next item, stays in place.
        QCOMPARE(spy.first().first().value<AdminRetry::Outcome>().leftAlone, QList<UninstallApp>{m_beta});
        QCOMPARE(trashNames(bin), QStringList{"Alpha.app"});
        QVERIFY(QFileInfo::exists(Places::applicationSupport() + "/Alpha/state.json"));
    }

    void noUnsharedRowMeansTheBundleAlone()
    {
        const UninstallApp ghost = appFixture("Ghost", "unknown", home("Applications/Ghost.app"));
        // The expected result: the bundle path in bytes, paired with what was found for it.
        const QList<RemovalItem> bundle{{QFile::encodeName(ghost.path()), ghost.found.scanned()}};
        QCOMPARE(UninstallRun::pathsToRemove(ghost, {}), bundle);
        ResidueRow shared;
        shared.found = ScannedPath("~/Library/Caches/x");
        shared.shared = true;
        // A shared row adds nothing, so the bundle alone remains.
        QCOMPARE(UninstallRun::pathsToRemove(ghost, {shared}), bundle);
    }

    void retryMovesHostileNamesAsTwoOperands()
    {
        // A leading dash, command substitutions, quotes and a newline: each must reach the helper
        // as one literal argument.
        const QString name = QStringLiteral("-x $(touch pwned) `id` \"q\" 'q'\nline.app");
        UninstallApp hostile = appFixture("Hostile", "com.example.hostile", home("Applications/") + name);
        writeFile(hostile.path() + QStringLiteral("/Contents/Info.plist"), QByteArray(3000, 'h'));
        hostile.found = foundNow(hostile.path());
        const QString log = home("runner.log");
        // The fake pkexec writes its arguments, separated by NULs, to this log.
        qputenv("FAKE_PKEXEC_LOG", QFile::encodeName(log));
        qunsetenv("FAKE_PKEXEC_MODE");
        const TrashBin bin = trash();
        const PrivilegedMover mover(bin, supportDir() + QStringLiteral("/fake-pkexec"));

        AdminRetry retry({hostile}, {m_alpha, m_beta},
                         {[] { return QStringList(); },
                          [mover](const QByteArray &source, const ScanId &scanned) { return mover.moveToTrash(source, scanned); },
                          &fixtureRows});
        QSignalSpy spy(&retry, &AdminRetry::finished);
        retry.start();
        QTRY_COMPARE(spy.count(), 1); // may finish inside start()
        QVERIFY(spy.first().first().value<AdminRetry::Outcome>().stillFailed.isEmpty());
        QVERIFY(!QFileInfo::exists(hostile.path()));
        QCOMPARE(trashNames(bin), QStringList{name});

        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The log ends with a NUL, so splitting leaves an empty last field, which is dropped.
        QList<QByteArray> fields = file.readAll().split('\0');
        fields.removeLast();
        // Helper, source and destination come in as three separate fields, each the exact bytes of
        // the path.
        QCOMPARE(fields.mid(0, 3), (QList<QByteArray>{QFile::encodeName(PrivilegedMover::defaultHelper()),
                                                      QFile::encodeName(hostile.path()),
                                                      QFile::encodeName(bin.filesDir() + u'/' + name)}));
        // No pwned file appears, so nothing evaluated the substitutions in the name.
        QVERIFY(!QFileInfo::exists(QDir::current().filePath("pwned")));
    }

    void approvedSource_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected"); // empty: refused; H stands for the home
        QTest::addRow("plain") << "H/Applications/A.app" << "H/Applications/A.app";
        QTest::addRow("tilde") << "~/Applications/A.app" << "H/Applications/A.app";
        QTest::addRow("doubled slash") << "H/Applications//A.app" << "H/Applications/A.app";
        QTest::addRow("through a link out of the managed places") << "H/Applications/out/A.app" << QString();
        QTest::addRow("outside") << "/System/Library/A.app" << QString();
        QTest::addRow("traversal") << "H/Applications/../A.app" << QString();
        QTest::addRow("missing parent") << "H/Nowhere/A.app" << QString();
    }

    void approvedSource()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // Every capital H is replaced by the home, so the rows contain no other H.
        path.replace(u'H', m_home);
        expected.replace(u'H', m_home);
        QDir().mkpath(home("Applications"));
        // Applications/out leads outside the managed places, which the link row expects to see
        // refused.
        makeLink(m_sentinel->path(), home("Applications/out"));
        // A refusal becomes an empty array, which equals the encoded empty expectation.
        QCOMPARE(AdminRetry::approvedSource(QFile::encodeName(path)).value_or(QByteArray()), QFile::encodeName(expected));
    }
};

// Runs the tests without a GUI application, and the moc include that follows supplies the Q_OBJECT
// code for this class.
TOVIK_TEST_GUILESS_MAIN(TestUninstallRun)
#include "tst_uninstallrun.moc"
