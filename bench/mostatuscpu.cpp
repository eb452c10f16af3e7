// CPU use of the bundled tool's status watch: runs "mo status --json --watch" at a
// given interval for a number of samples and reports the processor time it used per
// second of wall time, leaving out its start-up (everything before the first sample).
//
//   build/bin/mostatuscpu [samples=60] [interval seconds=1] [tool path]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <cstdio>
#include <unistd.h>

namespace {

// User plus system time of a process in seconds, from /proc/<pid>/stat.
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

QByteArray peakMemory(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).simplified();
    }
    return {};
}

bool readLine(QProcess &process)
{
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(120'000))
            return false;
    }
    process.readLine();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int samples = args.value(1, QStringLiteral("60")).toInt();
    const int interval = args.value(2, QStringLiteral("1")).toInt();
    const QString tool =
        args.value(3, QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tovik/mo/bin/mo"));

    QProcess process;
    process.start(tool, {"status", "--json", "--watch", "--interval", QStringLiteral("%1s").arg(interval)});
    process.closeWriteChannel();
    if (!process.waitForStarted() || !readLine(process)) {
        std::fprintf(stderr, "mostatuscpu: %s did not start or print\n", qPrintable(tool));
        return 1;
    }
    const double startCpu = cpuSeconds(process.processId());
    QElapsedTimer wall;
    wall.start();
    for (int i = 0; i < samples; ++i) {
        if (!readLine(process)) {
            std::fprintf(stderr, "mostatuscpu: the tool stopped after %d samples\n", i);
            return 1;
        }
    }
    const double seconds = double(wall.elapsed()) / 1000.0;
    const double used = cpuSeconds(process.processId()) - startCpu;
    const QByteArray peak = peakMemory(process.processId());
    process.terminate();
    process.waitForFinished();

    std::printf("samples %d at %d s: %.1f s wall, %.3f s CPU after start-up (%.1f ms a sample), "
                "%.2f%% of one core; start-up %.3f s CPU; peak resident %s\n",
                samples, interval, seconds, used, used * 1000.0 / samples, used * 100.0 / seconds, startCpu,
                peak.constData());
    return 0;
}
