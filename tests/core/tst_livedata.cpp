/*
 * Tests LiveData by building it from seams: either a fake runner that keeps each app-list callback
 * and status stream for the test to answer by hand, or a real LiveMoRunner pointed at a FakeMo
 * tool script, plus stub scanners that return at once or block on a semaphore. The cases cover
 * tool facts, reading bundle versions, loading the app list and its failures, and keeping the
 * checked and selected apps across reloads. They also cover dropping late scan results once a
 * newer request has started, and the status stream that one process serves for all its holders.
 * Each test starts from a fresh home. Results arrive later through the event loop, so checks use
 * QTRY macros, or drain the default pool and process events before the final check.
 */
#include "core/livedata.h"
#include "core/livemorunner.h"
#include "core/statusstream.h"
#include "platform/pathtext.h"
#include "platform/pools.h"
#include "platform/uniquefd.h"
#include "support/fakemo.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <atomic>

#include <fcntl.h>
#include <sys/stat.h>

using tovik::test::FakeMo;

namespace {
// A runner whose answers the test hands out itself.
class FakeRunner : public MoRunner
{
public:
    // Only stores the callback and never answers it, so a test can answer late, out of order or
    // not at all to act out a slow or superseded listing.
    void uninstallList(QObject *, AppsDone done) override { pendingApps.append(std::move(done)); }
    // Each call makes a new stream owned by the given parent and records it with its interval.
    // Nothing flows until the test calls deliver or finish on the stream.
    StatusStream *statusStream(int interval, QObject *parent) override
    {
        auto *stream = new StatusStream(parent);
        streams.append(stream);
        intervals.append(interval);
        return stream;
    }

    QList<AppsDone> pendingApps;
    // QPointer turns to null once LiveData deletes a stream, so
    // aReplacedStreamLeavesItsSuccessorAlone can see that a replaced stream was disposed of.
    QList<QPointer<StatusStream>> streams;
    // Kept in step with streams: the interval at index i is the one passed when stream i was
    // created.
    QList<int> intervals;
};

// As ids() shows in appsLoadFromTheTool, the id() of such an app reads
// "id.<name>/Applications/<name>.app". The size stays the tool's text, such as "1 MB" or "--".
UninstallApp app(const QString &name, const QString &size)
{
    UninstallApp a;
    a.name = name;
    a.bundleID = QStringLiteral("id.") + name;
    a.found = ScannedPath(pathBytesOf(QStringLiteral("/Applications/") + name + QStringLiteral(".app")));
    a.size = size;
    return a;
}

// Starts from FakeMo's decoded sample line and overwrites only the CPU usage and memory
// percentage, so series tests can tell samples apart. For example, sample(3, 97) gives cpu 3 and
// memory 97.
StatusResult sample(double cpu, double mem = 50)
{
    QString error;
    StatusResult s = *decodeStatusResult(FakeMo::sampleLine(), &error);
    s.cpu.usage = cpu;
    s.memory.usedPercent = mem;
    return s;
}

// Scanners that finish at once on the calling thread. The leftovers scan writes the app's name
// into loc, so a test can tell which app's scan was published. Enrich stamps version "1.0" on
// every app, which proves that enrichment ran before the list was shown.
LiveData::Scanners quietScanners()
{
    LiveData::Scanners s;
    s.clean = [] { return QList<Category>(); };
    s.projects = [](bool *) { return QList<Project>(); };
    s.residue = [](const UninstallApp &a, const QList<UninstallApp> &) {
        ResidueRow row;
        row.loc = a.name;
        return QList<ResidueRow>{row};
    };
    s.overview = [] { return AnalyzeScanner::Overview{}; };
    s.folder = [](const QString &path) {
        AnalyzeResult r;
        r.path = path;
        return r;
    };
    s.enrich = [](const QList<UninstallApp> &apps) {
        QList<UninstallApp> out = apps;
        for (UninstallApp &a : out)
            a.version = QStringLiteral("1.0");
        return out;
    };
    return s;
}

// A leftovers scan that names each result after its call, the second one waiting for
// the gate.
auto secondScanWaits(std::atomic<int> &calls, QSemaphore &gate)
{
    // calls is counted from pool threads, hence atomic. Call 2 blocks until the gate is released,
    // so a later call 3 can overtake it. Both are captured by reference and must outlive the
    // LiveData that runs the scanner.
    return [&calls, &gate](const UninstallApp &, const QList<UninstallApp> &) {
        const int call = ++calls;
        if (call == 2)
            gate.acquire();
        ResidueRow row;
        row.loc = QStringLiteral("scan %1").arg(call);
        return QList<ResidueRow>{row};
    };
}

// Claims a Homebrew binary at a fixed path with version "1.2", whatever runner is supplied, so the
// tool facts never depend on the machine.
LiveData::Seams fakeSeams(const std::shared_ptr<MoRunner> &runner, LiveData::Scanners scanners = quietScanners())
{
    LiveData::Seams seams;
    seams.runner = runner;
    seams.binary = MoBinary{QStringLiteral("/opt/homebrew/bin/mo"), MoBinary::Source::Homebrew};
    seams.moVersion = std::optional<QString>(QStringLiteral("1.2"));
    seams.scanners = std::move(scanners);
    return seams;
}

// Drives a real LiveMoRunner against the named FakeMo script. The short terminate grace keeps
// tests that stop a hanging tool fast. The binary is set on the seams as well, so the tool facts
// agree with the runner.
LiveData::Seams toolSeams(const QString &tool)
{
    Timings timings;
    timings.terminateGrace = std::chrono::milliseconds(300);
    const MoBinary binary{FakeMo::tool(tool), MoBinary::Source::Homebrew};
    LiveData::Seams seams = fakeSeams(std::make_shared<LiveMoRunner>(binary, timings));
    seams.binary = binary;
    return seams;
}

QStringList ids(const QList<UninstallApp> &apps)
{
    QStringList out;
    for (const UninstallApp &a : apps)
        out.append(a.id());
    return out;
}

// Turns name, size pairs into a JSON array of list entries. The loop needs both members of a pair,
// so a trailing unpaired name is ignored. A comma goes before every entry except the first:
// {"A","1 MB"} gives [{"name":"A",...,"size":"1 MB"}].
QByteArray listJson(const QStringList &namesAndSizes)
{
    QByteArray json = "[";
    for (qsizetype i = 0; i + 1 < namesAndSizes.size(); i += 2) {
        const QString n = namesAndSizes.at(i);
        json += QStringLiteral(R"(%1{"name":"%2","bundle_id":"id.%2","source":"s","uninstall_name":"%2","path":"/Applications/%2.app","size":"%3"})")
                    .arg(i ? "," : "", n, namesAndSizes.at(i + 1)).toUtf8();
    }
    return json + "]";
}
} // namespace

class TestLiveData : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function, so files written into the home by one test never reach the
    // next.
    void init() { tovik::test::freshHome(); }

    // A NotFound source is enough to make mo unavailable and the label "Not found", even though a
    // path is still set.
    void toolFacts()
    {
        LiveData live(fakeSeams(std::make_shared<FakeRunner>()));
        QVERIFY(live.moAvailable());
        QCOMPARE(live.moSourceLabel(), QStringLiteral("Homebrew"));
        QCOMPARE(live.moVersion(), std::optional<QString>(QStringLiteral("1.2")));

        LiveData::Seams missing = fakeSeams(std::make_shared<FakeRunner>());
        missing.binary = MoBinary{QStringLiteral("/opt/homebrew/bin/mo"), MoBinary::Source::NotFound};
        missing.moVersion.reset();
        LiveData none(missing);
        QVERIFY(!none.moAvailable());
        QCOMPARE(none.moSourceLabel(), QStringLiteral("Not found"));
        QVERIFY(!none.moVersion());
    }

    // The rows fix the precedence: a trimmed CFBundleShortVersionString wins. CFBundleVersion is
    // used when the short version is blank or is not a string. No version comes back when neither
    // key is there or there is no Info.plist.
    void appVersion_data()
    {
        QTest::addColumn<QByteArray>("dict"); // the entries of Info.plist; "-" for no file
        QTest::addColumn<QString>("version"); // "-" for none
        const QByteArray shortV = "<key>CFBundleShortVersionString</key>";
        const QByteArray bundleV = "<key>CFBundleVersion</key>";
        QTest::addRow("short version") << shortV + "<string> 2.1 </string>" + bundleV + "<string>99</string>" << "2.1";
        QTest::addRow("blank short, bundle version") << shortV + "<string> \n</string>" + bundleV + "<string>123</string>" << "123";
        QTest::addRow("short not text") << shortV + "<integer>5</integer>" + bundleV + "<string>7</string>" << "7";
        QTest::addRow("neither") << QByteArray("<key>CFBundleName</key><string>X</string>") << "-";
        QTest::addRow("no property list") << QByteArray("-") << "-";
    }
    void appVersion()
    {
        QFETCH(QByteArray, dict);
        QFETCH(QString, version);
        QTemporaryDir dir;
        const QString bundle = dir.filePath("X.app");
        QVERIFY(QDir().mkpath(bundle + "/Contents"));
        // A "-" row leaves the bundle without Info.plist, so only Contents exists.
        if (dict != "-") {
            QFile plist(bundle + "/Contents/Info.plist");
            QVERIFY(plist.open(QIODevice::WriteOnly));
            plist.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + dict + "</dict></plist>\n");
        }
        // value_or("-") lets "no version" compare equal to the "-" in the data column.
        QCOMPARE(::appVersion(QFile::encodeName(bundle)).value_or(QStringLiteral("-")), version);

        UninstallApp a = app("X", "1 KB");
        a.found = ScannedPath(pathBytesOf(bundle));
        // Pairs the real bundle with one at a path that does not exist. That missing bundle must
        // come back with zero bytes and neither a version nor an install date, rather than being
        // dropped from the list.
        const QList<UninstallApp> enriched = enrichApps({a, app("Missing", "1 KB")});
        QCOMPARE(enriched.size(), 2);
        QCOMPARE(enriched.at(0).version.value_or(QStringLiteral("-")), version);
        QVERIFY(enriched.at(0).bundleBytes.has_value());
        QCOMPARE(*enriched.at(1).bundleBytes, 0);
        QVERIFY(!enriched.at(1).version && !enriched.at(1).installedDate);
    }

    // A bundle whose name is not UTF-8 has its own version, never that of a bundle whose
    // name is what its text would encode to.
    void versionOfTheBundlesOwnBytes()
    {
        // In the test's home, which is removed through the names' bytes.
        const QByteArray folder = QFile::encodeName(QDir::homePath());
        // Raw POSIX calls take the names as bytes, which QDir and QFile would take as text. O_EXCL
        // makes a repeated name fail, so each bundle name must differ.
        const auto bundle = [&](const QByteArray &name, const QByteArray &version) {
            const QByteArray contents = folder + '/' + name + "/Contents";
            QVERIFY(::mkdir(folder + '/' + name, 0755) == 0 && ::mkdir(contents, 0755) == 0);
            const QByteArray plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                     "<key>CFBundleShortVersionString</key><string>" + version + "</string></dict></plist>\n";
            const UniqueFd fd(::open(contents + "/Info.plist", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
            QVERIFY(fd && ::write(fd.get(), plist.constData(), size_t(plist.size())) == plist.size());
        };
        // The lone 0xE9 byte is not valid UTF-8. The next two bundles have names its text form
        // could turn back into, each with a different version, so a lookup by text instead of
        // bytes would report 6.6 or 7.7.
        bundle("X\xe9.app", "1.0");
        bundle("X\xef\xbf\xbd.app", "6.6"); // U+FFFD
        bundle("X?.app", "7.7");
        QCOMPARE(::appVersion(folder + "/X\xe9.app"), std::optional<QString>(QStringLiteral("1.0")));

        UninstallApp a = app("X", "1 KB");
        a.found = ScannedPath(folder + "/X\xe9.app");
        QCOMPARE(enrichApps({a}).first().version, std::optional<QString>(QStringLiteral("1.0")));
    }

    void appsLoadFromTheTool()
    {
        FakeMo fake;
        // Four pairs listed out of size order. Dash's size "--" carries no figure.
        fake.setStdout(listJson({"Small", "1 MB", "Big", "2 GB", "Tie", "1 MB", "Dash", "--"}));
        LiveData live(toolSeams(QStringLiteral("print")));
        QSignalSpy changed(&live, &LiveData::appsChanged);
        live.loadApps();
        // Loading is set synchronously by loadApps, before the tool has answered.
        QVERIFY(live.apps().isLoading());
        QTRY_VERIFY(live.apps().isLoaded());
        const QList<UninstallApp> apps = live.apps().value();
        // Largest first, and the entry whose size is "--" comes last.
        QCOMPARE(ids(apps), (QStringList{"id.Big/Applications/Big.app", "id.Small/Applications/Small.app",
                                         "id.Tie/Applications/Tie.app", "id.Dash/Applications/Dash.app"}));
        QCOMPARE(*apps.first().version, QStringLiteral("1.0")); // enriched before publishing
        // Exactly two notifications: one for loading and one for loaded.
        QCOMPARE(changed.size(), 2);
        // With nothing selected before, the first (largest) app becomes selected, and its
        // leftovers load by themselves, as the residue check below shows.
        QCOMPARE(*live.selectedAppID(), apps.first().id());
        QTRY_VERIFY(live.residue().isLoaded());
        QCOMPARE(live.residue().value().first().loc, QStringLiteral("Big"));
        QVERIFY(!live.residue().value().first().sharedWith);
        QCOMPARE(live.apps().value().size(), 4);

        // Loaded: nothing happens; after a reset it asks the tool again.
        live.loadApps();
        // A load while already loaded emits nothing and starts no second process: the pid count
        // stays at 1.
        QCOMPARE(changed.size(), 2);
        QCOMPARE(fake.pids().size(), 1);
        live.resetApps();
        QCOMPARE(live.apps().state(), LoadState::Idle);
        live.loadApps();
        QTRY_VERIFY(live.apps().isLoaded());
        QCOMPARE(fake.pids().size(), 2);
    }

    // The messages cover three cases: a tool that cannot be found, a non-zero exit whose stderr
    // "denied\n" is shown trimmed, and a list that fails to decode, whose message names the JSON
    // path of the missing key.
    void appsFailure_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QString>("message");
        QTest::addRow("tool missing") << QStringLiteral("absent") << QByteArray() << QStringLiteral("mo isn\u2019t installed");
        QTest::addRow("exit with text") << QStringLiteral("print") << QByteArray() << QStringLiteral("denied");
        QTest::addRow("bad list") << QStringLiteral("print") << QByteArray("[{}]")
                                  << QStringLiteral("Couldn\u2019t read mo output (No value for key \"[0].name\")");
    }
    void appsFailure()
    {
        QFETCH(QString, tool);
        QFETCH(QByteArray, output);
        QFETCH(QString, message);
        FakeMo fake;
        fake.setStdout(output);
        // Rows with no output also fail through stderr and exit code 4. In the "absent" row the
        // script is not there, so these settings are never read.
        if (output.isEmpty()) {
            fake.setStderr("denied\n");
            fake.setExit(4);
        }
        LiveData live(toolSeams(tool));
        // An id that no list contains: a failed load must leave both the checked set and the
        // selection as they were.
        live.setCheckedApps({QStringLiteral("kept")});
        live.setSelectedAppID(QStringLiteral("kept"));
        live.loadApps();
        QTRY_VERIFY(live.apps().isFailed());
        QCOMPARE(live.apps().message(), message);
        QCOMPARE(live.checkedApps(), QSet<QString>{"kept"});
        QCOMPARE(*live.selectedAppID(), QStringLiteral("kept"));
            }

    // Two requests are pending at once. The newer one is answered first, then the older one twice,
    // once with an error and once with a list. Neither older answer may replace the newer list.
    void aSupersededListIsDropped()
    {
        auto runner = std::make_shared<FakeRunner>();
        LiveData live(fakeSeams(runner));
        live.loadApps();
        live.resetApps();
        live.loadApps();
        QCOMPARE(runner->pendingApps.size(), 2);
        // Each answer is a list paired with an optional error; nullopt means success.
        runner->pendingApps.at(1)({{app("New", "1 MB")}, std::nullopt});
        QTRY_VERIFY(live.apps().isLoaded());
        runner->pendingApps.at(0)({{}, MoError::binaryNotFound("/x")});   // older error: dropped
        runner->pendingApps.at(0)({{app("Old", "9 GB")}, std::nullopt}); // older list: dropped
        // Gives any queued delivery of the older answers time to arrive before the check.
        QTest::qWait(100);
        QVERIFY(live.apps().isLoaded());
        QCOMPARE(live.apps().value().first().name, QStringLiteral("New"));
    }

    // Three reloads: the selected app vanishes, then stays listed, then the list comes back empty.
    // Checked ids not in the new list are always removed.
    void reloadKeepsWhatStillExists()
    {
        auto runner = std::make_shared<FakeRunner>();
        LiveData live(fakeSeams(runner));
        const UninstallApp a = app("A", "3 MB"), b = app("B", "2 MB"), c = app("C", "1 MB");
        live.setCheckedApps({a.id(), b.id(), c.id()});
        live.setSelectedAppID(c.id());
        live.loadApps();
        runner->pendingApps.takeFirst()({{a, b}, std::nullopt});
        QTRY_VERIFY(live.apps().isLoaded());
        QCOMPARE(live.checkedApps(), (QSet<QString>{a.id(), b.id()}));
        // Selection falls back to the largest listed app, a at 3 MB.
        QCOMPARE(*live.selectedAppID(), a.id()); // the selected one vanished: the largest
        QTRY_VERIFY(live.residue().isLoaded());

        live.setSelectedAppID(b.id());
        live.resetApps();
        live.loadApps();
        runner->pendingApps.takeFirst()({{a, b}, std::nullopt});
        QTRY_VERIFY(live.apps().isLoaded());
        QCOMPARE(*live.selectedAppID(), b.id()); // still listed: kept

        live.setSelectedAppID(c.id());
        live.resetApps();
        live.loadApps();
        runner->pendingApps.takeFirst()({{}, std::nullopt});
        QTRY_VERIFY(live.apps().isLoaded());
        // An empty list clears every check but leaves the selection untouched.
        QCOMPARE(*live.selectedAppID(), c.id()); // empty list: unchanged
        QVERIFY(live.checkedApps().isEmpty());
    }

    // The leftovers scan for Slow blocks while the selection moves to Fast. Fast's result is
    // published, and Slow's late result must be dropped because the selected app changed.
    void residueOfAnotherSelectionIsDropped()
    {
        QSemaphore gate;
        LiveData::Scanners scanners = quietScanners();
        scanners.residue = [&gate](const UninstallApp &a, const QList<UninstallApp> &) {
            if (a.name == QLatin1String("Slow"))
                gate.acquire();
            ResidueRow row;
            row.loc = a.name;
            return QList<ResidueRow>{row};
        };
        LiveData live(fakeSeams(std::make_shared<FakeRunner>(), scanners));
        const UninstallApp slow = app("Slow", "1 MB"), fast = app("Fast", "1 MB");
        live.setSelectedAppID(slow.id());
        live.loadResidue(slow);
        live.setSelectedAppID(fast.id());
        bool fastDone = false;
        // The callback runs once Fast's result has been applied, so the check after it sees Fast.
        live.loadResidue(fast, [&] { fastDone = true; });
        QTRY_VERIFY(fastDone);
        QCOMPARE(live.residue().value().first().loc, QStringLiteral("Fast"));
        gate.release();
        QTRY_VERIFY(live.residue().isLoaded());
        // residue() already reads loaded before this wait, so qWait is what gives Slow's late
        // result time to arrive.
        QTest::qWait(100);
        QCOMPARE(live.residue().value().first().loc, QStringLiteral("Fast"));
    }

    // The places' figures are measured again on demand: the rows stay on show meanwhile,
    // changes during a scan give exactly one more, and nothing runs before a load.
    void leftoversMeasuredAgain()
    {
        std::atomic<int> calls = 0;
        QSemaphore gate;
        LiveData::Scanners scanners = quietScanners();
        scanners.residue = secondScanWaits(calls, gate);
        LiveData live(fakeSeams(std::make_shared<FakeRunner>(), scanners));
        const UninstallApp a = app("A", "1 MB");
        live.setApps(Loadable<QList<UninstallApp>>::loaded({a}));
        // Neither call scans: the first has no selection, the second has a selection but no
        // leftovers loaded yet. calls staying at 1 after the load proves it.
        live.remeasureResidue();
        live.setSelectedAppID(a.id());
        live.remeasureResidue(); // selected, but nothing was loaded

        bool loaded = false;
        live.loadResidue(a, [&] { loaded = true; });
        QTRY_VERIFY(loaded);
        QCOMPARE(calls.load(), 1);
        QStringList shown;
        // Records every change as state:loc. The expected list has no "loading" entry, so the rows
        // stay loaded while they are measured again.
        connect(&live, &LiveData::residueChanged, this, [&] {
            shown.append(loadStateName(live.residue().state()) + u':' + live.residue().value().value(0).loc);
        });

        live.remeasureResidue();
        // Call 2 has started and now blocks on the gate.
        QTRY_COMPARE(calls.load(), 2);
        // Two requests while a scan runs collapse into one follow-up scan, so three calls in
        // total, not four.
        live.remeasureResidue();
        live.remeasureResidue();
        QVERIFY(live.residue().isLoaded());
        QCOMPARE(live.residue().value().first().loc, QStringLiteral("scan 1"));
        gate.release();
        QTRY_COMPARE(shown, (QStringList{"loaded:scan 2", "loaded:scan 3"}));
        // waitForDone proves no scan is still queued, and processEvents delivers any pending
        // result before calls is counted.
        QVERIFY(defaultPool()->waitForDone());
        QCoreApplication::processEvents();
        QCOMPARE(calls.load(), 3);
    }

    // A remeasure (scan 2) is blocked when the row is tapped again. The fresh load runs scan 3 and
    // publishes it. Scan 2 finishing later must neither replace it nor cause a fourth scan.
    void olderLeftoverScanIsDropped()
    {
        std::atomic<int> calls = 0;
        QSemaphore gate;
        LiveData::Scanners scanners = quietScanners();
        scanners.residue = secondScanWaits(calls, gate);
        LiveData live(fakeSeams(std::make_shared<FakeRunner>(), scanners));
        const UninstallApp a = app("A", "1 MB");
        live.setApps(Loadable<QList<UninstallApp>>::loaded({a}));
        live.setSelectedAppID(a.id());
        bool loaded = false;
        live.loadResidue(a, [&] { loaded = true; });
        QTRY_VERIFY(loaded);

        live.remeasureResidue();
        QTRY_COMPARE(calls.load(), 2);
        loaded = false;
        live.loadResidue(a, [&] { loaded = true; }); // the row tapped again
        QTRY_VERIFY(loaded);
        QCOMPARE(live.residue().value().first().loc, QStringLiteral("scan 3"));
        gate.release();
        QVERIFY(defaultPool()->waitForDone());
        QCoreApplication::processEvents();
        QCOMPARE(live.residue().value().first().loc, QStringLiteral("scan 3"));
        QCOMPARE(calls.load(), 3);
    }

    void clickApp_data()
    {
        // The rows show that a plain click toggles its id and becomes the anchor. A Shift-click
        // checks every visible id between the anchor and itself, in either direction, and never
        // unchecks. Without an anchor, or with one not in the visible list, a Shift-click toggles
        // only its own id. For example, "b" then "+e" with c checked gives b, c, d, e.
        QTest::addColumn<QStringList>("clicks"); // "+id" is a Shift-click
        QTest::addColumn<QStringList>("checkedBefore");
        QTest::addColumn<QStringList>("checked");
        QTest::addRow("plain click toggles") << QStringList{"b"} << QStringList{} << QStringList{"b"};
        QTest::addRow("plain click unchecks") << QStringList{"b"} << QStringList{"b"} << QStringList{};
        QTest::addRow("shift without anchor toggles") << QStringList{"+c"} << QStringList{} << QStringList{"c"};
        QTest::addRow("shift range checks all, never unchecks")
            << QStringList{"b", "+e"} << QStringList{"c"} << QStringList{"b", "c", "d", "e"};
        QTest::addRow("range upwards") << QStringList{"e", "+b"} << QStringList{} << QStringList{"b", "c", "d", "e"};
        // zz is toggled on by the plain click although it is not visible, and it stays checked
        // after the Shift-click on c.
        QTest::addRow("anchor not visible") << QStringList{"zz", "+c"} << QStringList{} << QStringList{"c", "zz"};
    }
    void clickApp()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QStringList, checkedBefore);
        QFETCH(QStringList, checked);
        LiveData live(fakeSeams(std::make_shared<FakeRunner>()));
        live.setCheckedApps(QSet<QString>(checkedBefore.cbegin(), checkedBefore.cend()));
        const QStringList visible{"a", "b", "c", "d", "e", "f"};
        for (const QString &click : clicks) {
            const bool shift = click.startsWith(QLatin1Char('+'));
            // Strips the "+" so the id is passed bare with shift set.
            live.clickApp(shift ? click.mid(1) : click, visible, shift);
        }
        QCOMPARE(live.checkedApps(), QSet<QString>(checked.cbegin(), checked.cend()));
    }

    // One notification per call that changes the set, however many ids it touches. A call that
    // changes nothing sends none.
    void setCheckedNotifiesOnce()
    {
        LiveData live(fakeSeams(std::make_shared<FakeRunner>()));
        QSignalSpy spy(&live, &LiveData::checkedAppsChanged);
        live.setChecked({"a", "b", "c"}, true);
        QCOMPARE(spy.size(), 1);
        live.setChecked({"a", "b"}, true);
        QCOMPARE(spy.size(), 1);
        live.setChecked({"a", "c"}, false);
        QCOMPARE(spy.size(), 2);
        QCOMPARE(live.checkedApps(), QSet<QString>{"b"});
    }

    // The first forced scan blocks, and a second forced scan publishes "scan 2". The first
    // finishing later is dropped, so the notifications are loading, loading, loaded and never a
    // second loaded. cleanGen counts the scans started: 2.
    void onlyTheNewestCleanScanIsPublished()
    {
        QSemaphore firstGate;
        std::atomic<int> calls = 0;
        LiveData::Scanners scanners = quietScanners();
        scanners.clean = [&] {
            Category c;
            c.name = QStringLiteral("scan %1").arg(++calls);
            if (c.name == QLatin1String("scan 1"))
                firstGate.acquire();
            return QList<Category>{c};
        };
        LiveData live(fakeSeams(std::make_shared<FakeRunner>(), scanners));
        QSignalSpy changed(&live, &LiveData::cleanChanged);
        live.loadClean(true);
        QTRY_COMPARE(calls.load(), 1);
        bool secondDone = false;
        live.loadClean(true, [&] { secondDone = true; });
        QTRY_VERIFY(secondDone);
        QCOMPARE(live.clean().value().first().name, QStringLiteral("scan 2"));
        firstGate.release();
        QTRY_COMPARE(calls.load(), 2);
        QTest::qWait(100);
        QCOMPARE(live.clean().value().first().name, QStringLiteral("scan 2"));
        QCOMPARE(changed.size(), 3); // loading, loading, loaded
        QCOMPARE(live.cleanGen(), 2u);

        bool done = false;
        // The callback runs synchronously, with no scan and no generation change.
        live.loadClean(false, [&] { done = true; }); // loaded and not forced: nothing
        QVERIFY(done);
        QCOMPARE(live.cleanGen(), 2u);
        QVERIFY(live.clean().isLoaded());
    }

    // A non-forced purge load still scans again while the first is only loading. Both scans block,
    // so the gate is released twice.
    void purgeLoadsAndRestartsWhileLoading()
    {
        QSemaphore gate;
        LiveData::Scanners scanners = quietScanners();
        scanners.projects = [&](bool *) {
            gate.acquire();
            Project p;
            p.found = ScannedPath("~/app/node_modules");
            return QList<Project>{p};
        };
        LiveData live(fakeSeams(std::make_shared<FakeRunner>(), scanners));
        live.loadPurge(false);
        live.loadPurge(false); // only loading: scanned again
        QCOMPARE(live.purgeGen(), 2u);
        gate.release(2);
        QTRY_VERIFY(live.purge().isLoaded());
        QCOMPARE(live.purge().value().size(), 1);
    }

    // The scan of /a blocks while /b is published, and /a's late result must not replace it.
    void analyzeKeepsTheCurrentPlace()
    {
        QSemaphore gate;
        LiveData::Scanners scanners = quietScanners();
        scanners.folder = [&](const QString &path) {
            if (path == QLatin1String("/a"))
                gate.acquire();
            AnalyzeResult r;
            r.path = path;
            return r;
        };
        scanners.overview = [] {
            AnalyzeScanner::Overview o;
            o.result.overview = true;
            o.free = 12345;
            return o;
        };
        LiveData live(fakeSeams(std::make_shared<FakeRunner>(), scanners));
        live.analyze(QStringLiteral("/a"));
        bool bDone = false;
        live.analyze(QStringLiteral("/b"), [&] { bDone = true; });
        QTRY_VERIFY(bDone);
        QCOMPARE(live.analyzeResult().value().path, QStringLiteral("/b"));
        gate.release();
        QTest::qWait(100);
        QCOMPARE(live.analyzeResult().value().path, QStringLiteral("/b"));

        // No path: the current place again; the empty path: the overview.
        bool again = false;
        // A null QVariant means "the current place again", here /b. Folder results give no free
        // space, hence 0.
        live.analyze(QVariant(), [&] { again = true; });
        QTRY_VERIFY(again);
        QCOMPARE(live.analyzePath(), QStringLiteral("/b"));
        QCOMPARE(live.analyzeFree(), 0);
        // An empty string asks for the overview: its free space (12345) shows, and the path
        // becomes empty.
        live.analyze(QString());
        QTRY_VERIFY(live.analyzeResult().isLoaded() && live.analyzeResult().value().overview);
        QCOMPARE(live.analyzeFree(), 12345);
        QCOMPARE(live.analyzePath(), QString());
    }

    // The status stream, against fake tools: one process per held stream.
    void holdersShareOneProcess()
    {
        FakeMo fake;
        fake.setStdout(FakeMo::sampleLine() + "\n");
        LiveData live(toolSeams(QStringLiteral("hang")));
        // Two holds share one process, and the argument line shows the default interval of 1s.
        live.holdStatus();
        live.holdStatus();
        QCOMPARE(live.statusRefs(), 2);
        QTRY_VERIFY(live.status().has_value());
        QCOMPARE(fake.pids().size(), 1);
        const int pid = fake.pids().first();
        QCOMPARE(fake.argumentLines(), QStringList{"status --json --watch --interval 1s"});

        // The first release keeps the process alive. Only the release that brings the count to
        // zero drops the task and kills the tool.
        live.releaseStatus();
        QVERIFY(live.statusTask());
        QVERIFY(FakeMo::alive(pid));
        live.releaseStatus();
        QVERIFY(!live.statusTask());
        QTRY_VERIFY(!FakeMo::alive(pid));
        QVERIFY(live.status().has_value()); // the last sample stays

        // A release with nobody holding leaves the count at 0 rather than going below.
        live.releaseStatus();
        QCOMPARE(live.statusRefs(), 0);
    }

    void intervalChangeRestartsOnlyWhileHeld()
    {
        FakeMo fake;
        fake.setStdout(FakeMo::sampleLine() + "\n");
        LiveData live(toolSeams(QStringLiteral("hang")));
        live.holdStatus();
        QTRY_COMPARE(fake.pids().size(), 1);
        const quint64 firstGen = live.statusGen();
        // Changing the interval while the stream is held starts a new process with "5s", bumps
        // statusGen by one and stops the old process.
        live.setPollInterval(5);
        QTRY_COMPARE(fake.pids().size(), 2);
        QCOMPARE(fake.argumentLines().last(), QStringLiteral("status --json --watch --interval 5s"));
        QCOMPARE(live.statusGen(), firstGen + 1);
        QTRY_VERIFY(!FakeMo::alive(fake.pids().first()));

        live.setPollInterval(5); // the same: no restart
        QCOMPARE(live.statusGen(), firstGen + 1);

        live.releaseStatus();
        // With no holder the new interval is only stored. The next hold starts with "7s".
        live.setPollInterval(7); // nobody holds it: nothing starts
        QTest::qWait(100);
        QCOMPARE(fake.pids().size(), 2);
        QVERIFY(!live.statusTask());
        live.holdStatus();
        QTRY_COMPARE(fake.pids().size(), 3);
        QCOMPARE(fake.argumentLines().last(), QStringLiteral("status --json --watch --interval 7s"));
        live.releaseStatus();
    }

    void startNeedsAHolder()
    {
        auto runner = std::make_shared<FakeRunner>();
        LiveData live(fakeSeams(runner));
        // Without a holder, start makes no stream.
        live.startStatus();
        QVERIFY(runner->streams.isEmpty());
        live.setStatusRefs(1);
        live.startStatus();
        // A start while a stream is running creates no second one.
        live.startStatus(); // one stream at a time
        QCOMPARE(runner->streams.size(), 1);
        QVERIFY(live.statusTask());
    }

    void seriesKeepTheNewestSixty()
    {
        auto runner = std::make_shared<FakeRunner>();
        LiveData live(fakeSeams(runner));
        live.holdStatus();
        QSignalSpy statusSpy(&live, &LiveData::statusChanged);
        // Sixty-one samples with cpu i and memory 100-i. Only the newest 60 stay, so the series
        // starts at cpu 2 and ends with memory 39.
        for (int i = 1; i <= 61; ++i)
            runner->streams.first()->deliver(sample(i, 100 - i));
        QCOMPARE(statusSpy.size(), 61);
        QCOMPARE(live.cpuSeries().size(), 60);
        QCOMPARE(live.cpuSeries().first(), 2.0);
        QCOMPARE(live.cpuSeries().last(), 61.0);
        QCOMPARE(live.memSeries().size(), 60);
        QCOMPARE(live.memSeries().last(), 39.0);
        // A sample equal to the last one still emits statusChanged: 62 signals.
        runner->streams.first()->deliver(sample(61, 39)); // equal sample: still notifies
        QCOMPARE(statusSpy.size(), 62);
        QCOMPARE(live.status()->cpu.usage, 61.0);
    }

    void streamEnds_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QByteArray>("stderrText");
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<QString>("error"); // "-" for none
        QTest::addColumn<bool>("hasSample");
        // A failure before any sample shows stderr trimmed as the error. An exit after samples
        // shows no error and keeps the last sample.
        QTest::addRow("fails before any sample") << QByteArray() << QByteArray("sensor daemon down\n") << 2
                                                 << QStringLiteral("sensor daemon down") << false;
        QTest::addRow("exits after samples") << FakeMo::sampleLine() + "\n" << QByteArray("late failure") << 1
                                             << QStringLiteral("-") << true;
    }
    void streamEnds()
    {
        QFETCH(QByteArray, output);
        QFETCH(QByteArray, stderrText);
        QFETCH(int, exitStatus);
        QFETCH(QString, error);
        QFETCH(bool, hasSample);
        FakeMo fake;
        fake.setStdout(output);
        fake.setStderr(stderrText);
        fake.setExit(exitStatus);
        LiveData live(toolSeams(QStringLiteral("print")));
        live.holdStatus();
        QVERIFY(live.statusTask());
        QTRY_VERIFY(!live.statusTask());
        QCOMPARE(live.statusError().value_or(QStringLiteral("-")), error);
        QCOMPARE(live.status().has_value(), hasSample);
        // The holder count stays at 1 after the stream ends by itself, and no new stream is
        // started.
        QCOMPARE(live.statusRefs(), 1); // an end by itself does not restart
    }

    void missingToolAndRecovery()
    {
        auto runner = std::make_shared<FakeRunner>();
        LiveData live(fakeSeams(runner));
        live.holdStatus();
        // A missing binary maps to the "isn’t installed" message and clears the task.
        runner->streams.at(0)->finish(MoError::binaryNotFound("/opt/homebrew/bin/mo"));
        QCOMPARE(*live.statusError(), QStringLiteral("mo isn\u2019t installed"));
        QVERIFY(!live.statusTask());
        
        live.restartStatus();
        QVERIFY(!live.statusError()); // cleared by the start
        // A non-zero exit with empty stderr falls back to a generic message.
        runner->streams.at(1)->finish(MoError::nonZeroExit(1, ""));
        QCOMPARE(*live.statusError(), QStringLiteral("mo exited with an error"));
        // After an end, start makes a new stream (the holder count is still 1), and its first
        // sample clears the error.
        live.startStatus();
        runner->streams.at(2)->deliver(sample(5));
        QVERIFY(!live.statusError());
    }

    void aReplacedStreamLeavesItsSuccessorAlone()
    {
        auto runner = std::make_shared<FakeRunner>();
        LiveData live(fakeSeams(runner));
        live.holdStatus();
        QPointer<StatusStream> old = runner->streams.at(0);
        // Restart replaces the stream, and the new one becomes statusTask.
        live.restartStatus();
        QCOMPARE(runner->streams.size(), 2);
        StatusStream *current = live.statusTask();
        QCOMPARE(current, runner->streams.at(1).data());
        // The old stream may already be deleted by the time this runs, hence the check.
        if (old) {
            // Even if the old producer still speaks, nothing of it is applied.
            old->deliver(sample(99));
        }
        QVERIFY(!live.status());
        QVERIFY(!live.statusError());
        QCOMPARE(live.statusTask(), current);
        QTRY_VERIFY(!old); // cancelled and deleted
    }

    // Deleting LiveData while a status hold is active must stop the tool process, with no release
    // called first.
    void quittingLiveDataEndsTheTool()
    {
        FakeMo fake;
        fake.setStdout(FakeMo::sampleLine() + "\n");
        auto *live = new LiveData(toolSeams(QStringLiteral("hang")));
        live->holdStatus();
        QTRY_VERIFY(live->status().has_value());
        const int pid = fake.pids().first();
        delete live;
        QTRY_VERIFY(!FakeMo::alive(pid));
    }
};

TOVIK_TEST_GUILESS_MAIN(TestLiveData)
#include "tst_livedata.moc"
