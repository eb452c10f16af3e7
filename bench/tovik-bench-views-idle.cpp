// tovik-bench-views-idle [--panel] [SETTLE_S [MEASURE_S]]: the real application over an
// empty temporary home folder, left at rest on the Home screen. After SETTLE_S seconds
// (10; the start-up scans end well before) it reads the processor time the whole
// process used (user plus system, /proc/self/stat) and the frames its windows drew,
// then again after MEASURE_S seconds (20), prints the share of one core and the
// proportional memory (PSS) it then holds, and quits.
// With --panel the tray panel is open as well: a display without a tray area has no
// icon to click, so the harness opens it the way the icon would.
// Run it on a real display (bench/idle.sh uses xvfb-run).

#include "shell/tovikapp.h"

#include "selfusage.h"

#include <QApplication>
#include <QFile>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(TovikPlugin)

namespace {

// The home folder and every XDG folder point into dir, before anything reads them.
void useHome(const QString &dir)
{
    const QByteArray home = QFile::encodeName(dir);
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_CACHE_HOME", home + "/.cache");
    qputenv("XDG_STATE_HOME", home + "/.local/state");
}

// User plus system time of the whole process, every thread included, in seconds.
double processorSeconds()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // Fields 14 and 15; the command name in parentheses may hold blanks, so count after it.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

struct Sample
{
    double cpu = 0;
    qint64 frames = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const bool panel = !args.isEmpty() && args.first() == QLatin1String("--panel");
    if (panel)
        args.removeFirst();
    const int settleS = args.size() > 0 ? args[0].toInt() : 10;
    const int measureS = args.size() > 1 ? args[1].toInt() : 20;
    if (settleS < 0 || measureS < 1) {
        std::fprintf(stderr, "usage: tovik-bench-views-idle [--panel] [SETTLE_S [MEASURE_S]]\n");
        return 2;
    }

    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    useHome(home.path());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tovik"));
    QApplication::setOrganizationName(QStringLiteral("Tovik"));
    TovikApp tovik;
    if (!tovik.start())
        return 1;

    qint64 frames = 0;
    for (QQuickWindow *window : {tovik.mainWindow(), tovik.trayPanel()})
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&frames] { ++frames; }, Qt::DirectConnection);
    if (panel)
        QTimer::singleShot(1000, &tovik, [&tovik] { tovik.toggleTrayPanel(); });

    Sample first;
    QTimer::singleShot(settleS * 1000, &tovik, [&] {
        first = {processorSeconds(), frames};
        QTimer::singleShot(measureS * 1000, &tovik, [&] {
            const double cpu = processorSeconds() - first.cpu;
            std::printf("%s: %.2f s of processor time over %d s = %.2f %% of one core; %lld frames drawn; "
                        "PSS %.1f MB%s\n",
                        panel ? "main window and tray panel" : "main window", cpu, measureS,
                        100.0 * cpu / measureS, frames - first.frames, pssMegabytes(),
                        panel && !tovik.trayPanel()->isVisible() ? " (the panel had closed)" : "");
            std::fflush(stdout);
            QApplication::exit(0);
        });
    });
    return QApplication::exec();
}
