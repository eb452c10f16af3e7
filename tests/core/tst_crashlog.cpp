#include "core/crashlog.h"

#include "platform/paths.h"
#include "support/sentinel.h"
#include "support/testhome.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Every crash happens in a child, a fork of the runner, so that the runner itself never
// crashes. The runner installs no handler of its own: each child starts without one.
namespace {

volatile int recursionLimit = INT_MAX;

int overflowStack(int depth)
{
    volatile char frame[4096];
    frame[0] = char(depth);
    if (depth > recursionLimit)
        return 0;
    return overflowStack(depth + 1) + frame[0];
}

QStringList numberedSymbols(int count)
{
    QStringList symbols;
    for (int i = 0; i < count; ++i)
        symbols.append(QStringLiteral("%1 frame").arg(i));
    return symbols;
}

bool crashLogIsCloseOnExec()
{
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &name : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFileInfo(fds.filePath(name)).symLinkTarget().endsWith(QStringLiteral("/crashes.log")))
            return (fcntl(name.toInt(), F_GETFD) & FD_CLOEXEC) != 0;
    }
    return false;
}

// A real invalid store for the crash handler to catch. Left out of the undefined-behaviour
// checks, which in the sanitizer build would report it and exit before the signal comes.
__attribute__((no_sanitize("undefined"))) void writeThroughNull()
{
    *static_cast<volatile int *>(nullptr) = 1;
}

void runChild(const QByteArray &mode)
{
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    installCrashHandlers();
    struct sigaction current{};
    sigaction(SIGSEGV, nullptr, &current);
    if (current.sa_handler == handleFatalSignal)
        printf("handlers installed\n");
    if (crashLogIsCloseOnExec())
        printf("close-on-exec\n");
    fflush(stdout);

    if (mode == "raise-segv" || mode == "blocked-folder")
        raise(SIGSEGV);
    else if (mode == "raise-fpe")
        raise(SIGFPE);
    else if (mode == "null-write")
        writeThroughNull();
    else if (mode == "stack-overflow")
        overflowStack(0);
    else if (mode == "exception")
        std::thread([] { throw std::runtime_error("disk on fire"); }).join();
    else if (mode == "thrown-int")
        std::thread([] { throw 42; }).join();
    else if (mode == "record-40")
        recordUncaughtException({QStringLiteral("RangeError"), std::nullopt, numberedSymbols(40)});
    else if (mode == "record-3")
        recordUncaughtException({QStringLiteral("RangeError"), QStringLiteral("index 9"), numberedSymbols(3)});
    _exit(0);
}

} // namespace

class TestCrashLog : public QObject
{
    Q_OBJECT

    struct ChildResult
    {
        QProcess::ExitStatus status = QProcess::CrashExit;
        int code = -1; // the signal number after a crash
        QByteArray output;
    };

    static ChildResult runCrashChild(const QString &mode)
    {
        int output[2];
        if (::pipe2(output, O_CLOEXEC) != 0)
            return {};
        // Whatever the runner has yet to print must not come out of the child too.
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t child = ::fork();
        if (child < 0)
            return {};
        if (child == 0) {
            ::dup2(output[1], STDOUT_FILENO);
            runChild(mode.toUtf8());
        }
        ::close(output[1]);
        ChildResult result;
        // A child that hangs (on a FIFO at the log's name, say) must fail the test, not stall it.
        QDeadlineTimer deadline(tovik::test::patience);
        while (true) {
            pollfd readable = {output[0], POLLIN, 0};
            const int ready = ::poll(&readable, 1, int(deadline.remainingTime()));
            if (ready == 0) {
                ::kill(child, SIGKILL);
                break;
            }
            if (ready < 0 && errno == EINTR)
                continue;
            char buffer[4096];
            const ssize_t n = ready > 0 ? ::read(output[0], buffer, sizeof buffer) : -1;
            if (n <= 0)
                break;
            result.output.append(buffer, n);
        }
        ::close(output[0]);
        int status = 0;
        if (::waitpid(child, &status, 0) != child)
            return result;
        if (WIFSIGNALED(status))
            result.code = WTERMSIG(status);
        else if (WIFEXITED(status))
            result = {QProcess::NormalExit, WEXITSTATUS(status), result.output};
        return result;
    }

    static QByteArray crashLog() { return tovik::test::readFile(logsDir() + QStringLiteral("/crashes.log")); }

private slots:
    void init() { tovik::test::freshHome(); }

    void records_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("signal"); // 0: the child exits normally
        QTest::addColumn<QString>("pattern");

        const QString stamp = QStringLiteral("\\n=== \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ ===\\n");
        QTest::addRow("raised SIGSEGV") << "raise-segv" << SIGSEGV << "\\n=== fatal signal 11 ===\\n";
        QTest::addRow("raised SIGFPE") << "raise-fpe" << SIGFPE << "\\n=== fatal signal 8 ===\\n";
        QTest::addRow("null write") << "null-write" << SIGSEGV << "\\n=== fatal signal 11 ===\\n";
        QTest::addRow("stack overflow") << "stack-overflow" << SIGSEGV << "\\n=== fatal signal 11 ===\\n";
        QTest::addRow("uncaught exception")
            << "exception" << SIGABRT
            << stamp + "uncaught exception: std::runtime_error\\nreason: disk on fire\\n([^\\n]+\\n){1,25}"
                       "\\n=== fatal signal 6 ===\\n";
        QTest::addRow("thrown int has no reason")
            << "thrown-int" << SIGABRT
            << stamp + "uncaught exception: int\\nreason: —\\n([^\\n]+\\n){1,25}\\n=== fatal signal 6 ===\\n";
        QTest::addRow("40 symbols keep 25")
            << "record-40" << 0 << stamp + "uncaught exception: RangeError\\nreason: —\\n(\\d+ frame\\n){25}";
        QTest::addRow("3 symbols keep 3")
            << "record-3" << 0 << stamp + "uncaught exception: RangeError\\nreason: index 9\\n0 frame\\n1 frame\\n2 frame\\n";
    }

    void records()
    {
        QFETCH(QString, mode);
        QFETCH(int, signal);
        QFETCH(QString, pattern);
        const ChildResult child = runCrashChild(mode);
        QVERIFY2(child.output.contains("handlers installed"), child.output);
        QVERIFY2(child.output.contains("close-on-exec"), child.output);
        QCOMPARE(child.status, signal ? QProcess::CrashExit : QProcess::NormalExit);
        QCOMPARE(child.code, signal);
        const QString log = QString::fromUtf8(crashLog());
        const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern));
        QVERIFY2(whole.match(log).hasMatch(), qPrintable(log));
    }

    void signalRecordIsExactBytes()
    {
        QCOMPARE(runCrashChild(QStringLiteral("raise-segv")).code, SIGSEGV);
        QCOMPARE(crashLog(), QByteArray("\n=== fatal signal 11 ===\n"));
        QCOMPARE(crashLog().size(), 25);
        // Appended, never truncated.
        QCOMPARE(runCrashChild(QStringLiteral("raise-fpe")).code, SIGFPE);
        QCOMPARE(crashLog(), QByteArray("\n=== fatal signal 11 ===\n\n=== fatal signal 8 ===\n"));
    }

    // A link planted at the log's name is not written through: its target stays as it was.
    void linkAtTheLogIsNotFollowed()
    {
        tovik::test::SentinelTree sentinel;
        const QString target = sentinel.path() + QStringLiteral("/owned-by-someone-else");
        tovik::test::writeFile(target, "theirs");
        QVERIFY(QDir().mkpath(logsDir()));
        tovik::test::makeLink(target, logsDir() + QStringLiteral("/crashes.log"));
        const ChildResult child = runCrashChild(QStringLiteral("record-3"));
        QCOMPARE(child.status, QProcess::NormalExit);
        QCOMPARE(tovik::test::readFile(target), QByteArray("theirs"));
    }

    // A FIFO at the log's name is not waited on: the handlers install and the process
    // goes on (before, it waited at the start for a reader that never came).
    void fifoAtTheLogIsNotWaitedOn()
    {
        QVERIFY(QDir().mkpath(logsDir()));
        QCOMPARE(::mkfifo(QFile::encodeName(logsDir() + QStringLiteral("/crashes.log")).constData(), 0600), 0);
        const ChildResult child = runCrashChild(QStringLiteral("record-3"));
        QCOMPARE(child.status, QProcess::NormalExit);
        QCOMPARE(child.code, 0);
    }

    // A file where the log folder should be: the handlers still install, the crash
    // still ends the process with its signal, and nothing is written anywhere.
    void blockedLogFolderWritesNothing()
    {
        QVERIFY(QDir().mkpath(QFileInfo(logsDir()).path()));
        QFile blocker(logsDir());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const ChildResult child = runCrashChild(QStringLiteral("blocked-folder"));
        QVERIFY2(child.output.contains("handlers installed"), child.output);
        QCOMPARE(child.status, QProcess::CrashExit);
        QCOMPARE(child.code, SIGSEGV);
        QCOMPARE(QFileInfo(logsDir()).size(), 0);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestCrashLog)
#include "tst_crashlog.moc"
