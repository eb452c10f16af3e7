/*
 * Tests LiveMoRunner and MoProcess against fake mo tools whose output, error text and exit status
 * a FakeMo sets up, and which record each child's arguments, environment and pid. One-shot
 * commands go through runOnce, which waits for the MoOutcome callback. Status watches go through
 * streamOnce, which gathers the sampleReceived and finished signals of a StatusStream. Each test
 * checks the delivered result or error text, what the fake recorded, and that no child started by
 * the test is left alive, whether it ends by itself, by the watchdog, by cancelling, by deletion
 * or by MoProcess::endAll.
 */
#include "core/livemorunner.h"
#include "core/moprocess.h"
#include "core/statusstream.h"
#include "support/fakemo.h"
#include "support/testhome.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

using tovik::test::FakeMo;

namespace {
// A short grace; the watchdog stays long except where a test is about it, so that a
// slow start on a loaded machine is never mistaken for a hang.
Timings quickTimings(std::chrono::milliseconds watchdog = std::chrono::seconds(60))
{
    // Only the watchdog and the grace are set here; every other field keeps the Timings default.
    Timings t;
    t.toolWatchdog = watchdog;
    t.terminateGrace = std::chrono::milliseconds(300);
    return t;
}

// Builds a runner for one of the named fake tools, such as "print", "hang", "stubborn",
// "closeoutput" or "hugeline".
LiveMoRunner runnerFor(const QString &tool, const Timings &timings = quickTimings())
{
    return LiveMoRunner(MoBinary{FakeMo::tool(tool), MoBinary::Source::Homebrew}, timings);
}

// Runs one one-shot command to its end.
MoOutcome<QByteArray> runOnce(LiveMoRunner &runner, const QStringList &args = {QStringLiteral("x")})
{
    // The callback is tied to this context. If the wait below times out, the context is destroyed
    // on return. contextGoneDropsTheResult shows that this drops the callback, so the reference to
    // result cannot be used after it is gone.
    QObject context;
    std::optional<MoOutcome<QByteArray>> result;
    runner.run(args, &context, [&](const MoOutcome<QByteArray> &out) { result = out; });
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 10'000))
        return {{}, MoError::platform(QStringLiteral("test: run never ended"))};
    return *result;
}

// Records one status watch: samples in arrival order, and end as a nested optional. An empty outer
// optional means finished never came; an empty inner one means the watch finished without error.
struct StreamRun
{
    QList<StatusResult> samples;
    std::optional<std::optional<MoError>> end;
};

StreamRun streamOnce(LiveMoRunner &runner)
{
    QObject owner;
    StreamRun run;
    // Uses an interval of 1 second. When owner goes out of scope on return, the stream goes with
    // it; deletingTheStreamEndsTheChild shows that this ends any child still running.
    StatusStream *stream = runner.statusStream(1, &owner);
    QObject::connect(stream, &StatusStream::sampleReceived, [&](const StatusResult &s) { run.samples.append(s); });
    QObject::connect(stream, &StatusStream::finished, [&](const std::optional<MoError> &e) { run.end = e; });
    (void)QTest::qWaitFor([&] { return run.end.has_value(); }, 10'000);
    return run;
}
} // namespace

class TestLiveMoRunner : public QObject
{
    Q_OBJECT

private slots:
    void statusArguments_data()
    {
        QTest::addColumn<int>("interval");
        QTest::addColumn<QString>("sent");
        // Intervals below 1 are sent as "1s". Any other value is sent as the number followed by
        // "s".
        QTest::addRow("negative") << -3 << QStringLiteral("1s");
        QTest::addRow("zero") << 0 << QStringLiteral("1s");
        QTest::addRow("five") << 5 << QStringLiteral("5s");
        QTest::addRow("sixty") << 60 << QStringLiteral("60s");
    }
    void statusArguments()
    {
        QFETCH(int, interval);
        QFETCH(QString, sent);
        QCOMPARE(LiveMoRunner::statusArguments(interval),
                 (QStringList{"status", "--json", "--watch", "--interval", sent}));
    }

    // Checks what the child is given. Its stdout comes back byte for byte, its arguments are
    // recorded as one space-joined line, PATH is the runner's search path, and stdin is /dev/null.
    void oneShotChildSetUp()
    {
        FakeMo fake;
        fake.setStdout("hello\n");
        LiveMoRunner runner = runnerFor(QStringLiteral("print"));
        const MoOutcome<QByteArray> out = runOnce(runner, {"uninstall", "--list"});
        QVERIFY2(out.ok(), qPrintable(userMessage(out.error.value_or(MoError()))));
        QCOMPARE(out.value, QByteArray("hello\n"));
        QCOMPARE(fake.argumentLines(), QStringList{"uninstall --list"});
        QCOMPARE(fake.path(), MoProcess::searchPath());
        // Pinning the length catches a change to the search path itself, which the comparison with
        // searchPath alone would not.
        QCOMPARE(fake.path().size(), 97);
        QCOMPARE(fake.stdinTarget(), QStringLiteral("/dev/null"));
    }

    void oneShotFailures_data()
    {
        QTest::addColumn<QByteArray>("stderrText");
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<QString>("shown");
        // The error keeps stderr exactly as written, while the text shown to the user is trimmed.
        QTest::addRow("error text kept untrimmed, shown trimmed") << QByteArray("  boom\n") << 3 << QStringLiteral("boom");
        QTest::addRow("no error text") << QByteArray() << 3 << QStringLiteral("mo exited with an error");
    }
    void oneShotFailures()
    {
        QFETCH(QByteArray, stderrText);
        QFETCH(int, exitStatus);
        QFETCH(QString, shown);
        FakeMo fake;
        fake.setStdout("partial output");
        fake.setStderr(stderrText);
        fake.setExit(exitStatus);
        LiveMoRunner runner = runnerFor(QStringLiteral("print"));
        const MoOutcome<QByteArray> out = runOnce(runner);
        QVERIFY(!out.ok());
        QCOMPARE(*out.error, MoError::nonZeroExit(exitStatus, QString::fromUtf8(stderrText)));
        // Stdout written before a failing exit is dropped, not returned alongside the error.
        QVERIFY(out.value.isEmpty());
        QCOMPARE(userMessage(*out.error), shown);
    }

    void errorOutputIsBounded()
    {
        FakeMo fake;
        // The error text is twice the cap plus "tail". The checks below show that only the last
        // kMaxErrorBytes are kept, so the end survives and the start is cut.
        fake.setStderr(QByteArray(MoProcess::kMaxErrorBytes * 2, 'e') + "tail");
        fake.setExit(1);
        LiveMoRunner runner = runnerFor(QStringLiteral("print"));
        const MoOutcome<QByteArray> out = runOnce(runner);
        QVERIFY(!out.ok());
        QCOMPARE(out.error->stderrText.size(), MoProcess::kMaxErrorBytes);
        QVERIFY(out.error->stderrText.endsWith(QStringLiteral("tail")));
    }

    void watchdogEndsTheRun_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<int>("signal");
        // The expected status is the signal that ended the child. "hang" ends on SIGTERM;
        // "stubborn" ignores it and needs SIGKILL; "closeoutput" closes its output yet still has
        // to be ended by SIGTERM.
        QTest::addRow("ends on SIGTERM") << QStringLiteral("hang") << int(SIGTERM);
        QTest::addRow("ignores SIGTERM") << QStringLiteral("stubborn") << int(SIGKILL);
        QTest::addRow("closed its output") << QStringLiteral("closeoutput") << int(SIGTERM);
    }
    void watchdogEndsTheRun()
    {
        QFETCH(QString, tool);
        QFETCH(int, signal);
        FakeMo fake;
        fake.setStdout("[]");
        // A 1-second watchdog, so these cases end quickly.
        LiveMoRunner runner = runnerFor(tool, quickTimings(std::chrono::milliseconds(1000)));
        const MoOutcome<QByteArray> out = runOnce(runner);
        QVERIFY(!out.ok());
        // A child ended by a signal is reported as NonZeroExit, with the signal number as its
        // status.
        QCOMPARE(out.error->kind, MoError::Kind::NonZeroExit);
        QCOMPARE(out.error->status, signal);
        QCOMPARE(fake.pids().size(), 1);
        QVERIFY(!FakeMo::alive(fake.pids().first()));
    }

    // The machine sleeps through the watchdog's time: the boot clock jumps while no
    // waking time passes, and the run is still ended as soon as the watchdog looks.
    void watchdogCountsTimeAsleep()
    {
        FakeMo fake;
        Timings timings = quickTimings(std::chrono::seconds(60));
        // The watchdog looks every 20 ms, so the jump below is noticed almost at once.
        timings.toolWatchdogCheck = std::chrono::milliseconds(20);
        // Shared between the test and the clock lambda, so the test can move the runner's boot
        // clock by hand. Only changes from the starting value matter.
        auto bootNow = std::make_shared<std::chrono::milliseconds>(std::chrono::hours(5));
        LiveMoRunner runner(MoBinary{FakeMo::tool(QStringLiteral("hang")), MoBinary::Source::Homebrew}, timings,
                            [bootNow] { return *bootNow; });
        QObject context;
        std::optional<MoOutcome<QByteArray>> result;
        runner.run({QStringLiteral("x")}, &context, [&](const MoOutcome<QByteArray> &out) { result = out; });
        // Waits until the child runs before moving the clock, so the watchdog has already taken
        // its start time.
        QTRY_COMPARE(fake.pids().size(), 1);
        // No result yet, though real time has passed, because the frozen boot clock shows no time
        // spent.
        QVERIFY(!result);
        *bootNow += std::chrono::seconds(61);
        QTRY_VERIFY(result.has_value());
        QCOMPARE(result->error->kind, MoError::Kind::NonZeroExit);
        QCOMPARE(result->error->status, int(SIGTERM));
        QVERIFY(!FakeMo::alive(fake.pids().first()));
    }

    void missingTool_data()
    {
        QTest::addColumn<QString>("path");
        // Three paths that can't be run: a missing file, an existing file without execute
        // permission, and a folder.
        QTest::addRow("absent") << QStringLiteral("/nonexistent/mo");
        QTest::addRow("not executable") << tovik::test::supportDir() + QStringLiteral("/fakemo/common.sh");
        QTest::addRow("a folder") << tovik::test::supportDir();
    }
    void missingTool()
    {
        QFETCH(QString, path);
        LiveMoRunner runner(MoBinary{path, MoBinary::Source::Homebrew}, quickTimings());
        bool called = false;
        QObject context;
        std::optional<MoOutcome<QByteArray>> result;
        runner.run({}, &context, [&](const MoOutcome<QByteArray> &out) { result = out; });
        // Even an error found before any child starts is delivered later from the event loop,
        // never inside run().
        QVERIFY(!result); // never inside the call
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result->error, MoError::binaryNotFound(path));
        QCOMPARE(userMessage(*result->error), QStringLiteral("mo isn\u2019t installed"));

        // A status watch on the same runner fails the same way, through finished, with no samples.
        const StreamRun stream = streamOnce(runner);
        QVERIFY(stream.samples.isEmpty());
        QCOMPARE(**stream.end, MoError::binaryNotFound(path));
        Q_UNUSED(called);
    }

    void contextGoneDropsTheResult()
    {
        FakeMo fake;
        LiveMoRunner runner = runnerFor(QStringLiteral("print"));
        int calls = 0;
        {
            QObject context;
            runner.run({}, &context, [&](const MoOutcome<QByteArray> &) { ++calls; });
        }
        QTRY_COMPARE(fake.pids().size(), 1);
        QTRY_VERIFY(!FakeMo::alive(fake.pids().first()));
        // Extra time for any queued callback to arrive before checking that none did.
        QTest::qWait(50);
        QCOMPARE(calls, 0);
    }

    void uninstallList_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("shownPrefix");
        // The extra key is ignored, and B comes before A to show that the tool's order is kept,
        // not sorted.
        const QByteArray good = R"([{"name":"B","bundle_id":"b.id","source":"brew","uninstall_name":"b","path":"/Applications/B.app","size":"1 GB","extra":1},
                                    {"name":"A","bundle_id":"a.id","source":"app","uninstall_name":"a","path":"/Applications/A.app","size":"2 GB"}])";
        QTest::addRow("list in the tool's order") << good << 2 << QString();
        QTest::addRow("empty") << QByteArray("[]") << 0 << QString();
        // The error names the missing key with its array index, as in "[0].uninstall_name".
        QTest::addRow("missing key") << QByteArray(R"([{"name":"B","bundle_id":"b","source":"s","path":"/p","size":"1 GB"}])")
                                     << -1 << QStringLiteral("Couldn\u2019t read mo output (No value for key \"[0].uninstall_name\"");
        QTest::addRow("number for text") << QByteArray(R"([{"name":1,"bundle_id":"b","source":"s","uninstall_name":"u","path":"/p","size":"1 GB"}])")
                                         << -1 << QStringLiteral("Couldn\u2019t read mo output (Expected a string");
        QTest::addRow("object not array") << QByteArray("{}") << -1 << QStringLiteral("Couldn\u2019t read mo output (");
        QTest::addRow("garbage") << QByteArray("not json") << -1 << QStringLiteral("Couldn\u2019t read mo output (");
        // Empty output is a decoding failure too, not an empty list.
        QTest::addRow("no output") << QByteArray() << -1 << QStringLiteral("Couldn\u2019t read mo output (");
    }
    void uninstallList()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, count);
        QFETCH(QString, shownPrefix);
        FakeMo fake;
        fake.setStdout(json);
        LiveMoRunner runner = runnerFor(QStringLiteral("print"));
        QObject context;
        std::optional<MoOutcome<QList<UninstallApp>>> result;
        runner.uninstallList(&context, [&](const MoOutcome<QList<UninstallApp>> &out) { result = out; });
        QTRY_VERIFY(result.has_value());
        QCOMPARE(fake.argumentLines(), QStringList{"uninstall --list"});
        // A count of -1 marks the rows that must fail to decode.
        if (count < 0) {
            QVERIFY(!result->ok());
            QCOMPARE(result->error->kind, MoError::Kind::DecodingFailure);
            QVERIFY2(userMessage(*result->error).startsWith(shownPrefix), qPrintable(userMessage(*result->error)));
            // The decoder's detail is wrapped in parentheses, so every such message ends in ')'.
            QVERIFY(userMessage(*result->error).endsWith(QLatin1Char(')')));
            return;
        }
        QVERIFY(result->ok());
        QCOMPARE(result->value.size(), count);
        if (count == 2) {
            QCOMPARE(result->value.at(0).name, QStringLiteral("B"));
            // The id is the bundle id followed by the path: "b.id" + "/Applications/B.app".
            QCOMPARE(result->value.at(0).id(), QStringLiteral("b.id/Applications/B.app"));
            QCOMPARE(result->value.at(1).size, QStringLiteral("2 GB"));
            // The list output carries neither field, so both stay empty.
            QVERIFY(!result->value.at(1).version && !result->value.at(1).bundleBytes);
        }
    }

    void statusWatchEnds_data()
    {
        const QByteArray sample = FakeMo::sampleLine();
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QByteArray>("stderrText");
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<int>("samples");
        QTest::addColumn<QString>("shown"); // empty: ends without error

        // Blank lines are skipped. Once a sample has arrived, an exit status of 1 with error text
        // still ends the watch without error.
        QTest::addRow("blank, sample, exit 1") << "print" << "\n   \n" + sample + "\n" << QByteArray("bad") << 1 << 1 << QString();
        // A final line with no line break is still decoded when the output ends.
        QTest::addRow("last line without break") << "print" << sample + "\n" + sample << QByteArray() << 0 << 2 << QString();
        // Lines that fail to decode are skipped as long as at least one sample decodes.
        QTest::addRow("bad lines around samples") << "print" << "junk\n" + sample + "\n{}\n" << QByteArray() << 0 << 1 << QString();
        // A trailing carriage return does not spoil the sample.
        QTest::addRow("carriage returns") << "print" << sample + "\r\n" << QByteArray() << 0 << 1 << QString();
        // With no sample at all, the message is the one for {"host":1}, the later of the two bad
        // lines.
        QTest::addRow("only bad lines, exit 0") << "print" << QByteArray("junk\n{\"host\":1}\n") << QByteArray() << 0 << 0
                                                << QStringLiteral("Couldn\u2019t read mo output (No value for key \"collected_at\")");
        // A nonzero exit with no samples shows the trimmed error text, not a decoding error.
        QTest::addRow("only bad lines, exit 2") << "print" << QByteArray("junk\n") << QByteArray(" denied \n") << 2 << 0
                                                << QStringLiteral("denied");
        QTest::addRow("nothing at all") << "print" << QByteArray() << QByteArray() << 0 << 0
                                        << QStringLiteral("mo status produced no output");
        // Error text makes the watch fail even on exit 0 when no sample arrived.
        QTest::addRow("error text, exit 0") << "print" << QByteArray() << QByteArray("no sensors\n") << 0 << 0
                                            << QStringLiteral("no sensors");
        // The overlong line from the hugeline tool is dropped, and the sample after it is still
        // decoded.
        QTest::addRow("huge line then a sample") << "hugeline" << sample + "\n" << QByteArray() << 0 << 1 << QString();
        QTest::addRow("huge line only") << "hugeline" << QByteArray() << QByteArray() << 0 << 0
                                        << QStringLiteral("Couldn\u2019t read mo output (A line of more than 1048576 bytes)");
    }
    void statusWatchEnds()
    {
        QFETCH(QString, tool);
        QFETCH(QByteArray, output);
        QFETCH(QByteArray, stderrText);
        QFETCH(int, exitStatus);
        QFETCH(int, samples);
        QFETCH(QString, shown);
        FakeMo fake;
        fake.setStdout(output);
        fake.setStderr(stderrText);
        fake.setExit(exitStatus);
        LiveMoRunner runner = runnerFor(tool);
        const StreamRun run = streamOnce(runner);
        QVERIFY(run.end.has_value());
        QCOMPARE(run.samples.size(), samples);
        if (shown.isEmpty())
            QVERIFY(!run.end->has_value());
        else
            QCOMPARE(userMessage(**run.end), shown);
        // Only checked if a child was started at all.
        if (!fake.pids().isEmpty())
            QTRY_VERIFY(!FakeMo::alive(fake.pids().first()));
    }

    void statusWatchDecodesSamples()
    {
        FakeMo fake;
        fake.setStdout(FakeMo::sampleLine() + "\n");
        LiveMoRunner runner = runnerFor(QStringLiteral("print"));
        const StreamRun run = streamOnce(runner);
        QCOMPARE(run.samples.size(), 1);
        QCOMPARE(run.samples.first().host, QStringLiteral("studio"));
        // An interval of 1 is sent as "1s" after the fixed status arguments.
        QCOMPARE(fake.argumentLines(), QStringList{"status --json --watch --interval 1s"});
    }

    void cancellingEndsTheChild_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addRow("ends on SIGTERM") << QStringLiteral("hang");
        QTest::addRow("ignores SIGTERM") << QStringLiteral("stubborn");
        QTest::addRow("closed its output") << QStringLiteral("closeoutput");
    }
    void cancellingEndsTheChild()
    {
        QFETCH(QString, tool);
        FakeMo fake;
        fake.setStdout(FakeMo::sampleLine() + "\n");
        LiveMoRunner runner = runnerFor(tool);
        QObject owner;
        StatusStream *stream = runner.statusStream(1, &owner);
        QSignalSpy samples(stream, &StatusStream::sampleReceived);
        QSignalSpy finished(stream, &StatusStream::finished);
        // The first sample shows that the child is running before it is cancelled.
        QVERIFY(samples.wait(tovik::test::patience));
        QCOMPARE(fake.pids().size(), 1);
        const int pid = fake.pids().first();
        QVERIFY(FakeMo::alive(pid));
        stream->cancel();
        // finished is emitted inside cancel(), without error, before the child has gone.
        QCOMPARE(finished.size(), 1);
        QVERIFY(!finished.first().first().value<std::optional<MoError>>().has_value());
        QTRY_VERIFY(!FakeMo::alive(pid));
        // The child's later end does not emit finished a second time.
        QCOMPARE(finished.size(), 1);
    }

    void deletingTheStreamEndsTheChild()
    {
        FakeMo fake;
        fake.setStdout(FakeMo::sampleLine() + "\n");
        LiveMoRunner runner = runnerFor(QStringLiteral("hang"));
        auto *owner = new QObject;
        StatusStream *stream = runner.statusStream(1, owner);
        QSignalSpy samples(stream, &StatusStream::sampleReceived);
        QVERIFY(samples.wait(tovik::test::patience));
        const int pid = fake.pids().first();
        delete owner; // never blocks: the child is ended in the background
        QTRY_VERIFY(!FakeMo::alive(pid));
    }

    void aChildLeftAtTheEndIsReapedQuietly()
    {
        FakeMo fake;
        // Used directly, without a runner, so that only the deletion below can end the child.
        auto *process = new MoProcess(quickTimings());
        QSignalSpy exited(process, &MoProcess::exited);
        // start() returns an empty or false value when the child started.
        QVERIFY(!process->start(FakeMo::tool(QStringLiteral("hang")), {QStringLiteral("x")}));
        QTRY_COMPARE(fake.pids().size(), 1);
        const int pid = fake.pids().first();
        // Deleting ends the child before returning: the check below has no wait.
        delete process; // as the application's end deletes its children
        QVERIFY(!FakeMo::alive(pid));
        // No exited signal is emitted for a child ended by deletion.
        QCOMPARE(exited.size(), 0);
    }

    void quittingEndsEveryChild()
    {
        FakeMo fake;
        // "stubborn" ignores SIGTERM, so endAll must escalate to end these children.
        LiveMoRunner runner = runnerFor(QStringLiteral("stubborn"));
        QObject owner;
        // Two watches, so two children must be running before endAll.
        runner.statusStream(1, &owner);
        runner.statusStream(1, &owner);
        QTRY_COMPARE(fake.pids().size(), 2);
        // endAll is static and reaches children from every stream without a reference to any of
        // them.
        MoProcess::endAll();
        for (int pid : fake.pids())
            QTRY_VERIFY(!FakeMo::alive(pid));
    }
};

TOVIK_TEST_GUILESS_MAIN(TestLiveMoRunner)
#include "tst_livemorunner.moc"
