#include "firstframe.h"

#include "shell/tovikapp.h"

#include <QApplication>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

double nowMs(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// A parent that stamps the moment before exec (TOVIK_LAUNCH_US, wall-clock
// microseconds) gives the exact figure; otherwise the kernel's record of the
// process start, in clock ticks since boot, which is only as fine as a tick.
double msSinceLaunch()
{
    bool stamped = false;
    const qint64 launchUs = qEnvironmentVariableIntValue("TOVIK_LAUNCH_US", &stamped);
    if (stamped)
        return nowMs(CLOCK_REALTIME) - double(launchUs) / 1e3;
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // Field 22; the command name in parentheses may hold blanks, so count after it.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20)
        return -1;
    const double startMs = fields[19].toDouble() * 1e3 / double(sysconf(_SC_CLK_TCK));
    return nowMs(CLOCK_BOOTTIME) - startMs;
}

// Processor time (user plus system, every thread) this process has used so far.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Stamps the first frame any Qt Quick window presents. Connected when the window is
// first exposed, since the application shows its window itself, before returning.
class FirstFrameWatch : public QObject
{
public:
    explicit FirstFrameWatch(const char *label)
        : m_label(label)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QQuickWindow *>(watched);
        if (event->type() == QEvent::Expose && window && !m_watching) {
            m_watching = true;
            connect(window, &QQuickWindow::frameSwapped, this, &FirstFrameWatch::stamp, Qt::DirectConnection);
        }
        return false;
    }

private:
    void stamp()
    {
        if (m_stamped)
            return;
        m_stamped = true;
        std::printf("%s %.1f ms cpu %.1f ms\n", m_label, msSinceLaunch(), cpuMs());
        std::fflush(stdout);
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }

    const char *m_label;
    bool m_watching = false;
    bool m_stamped = false;
};

} // namespace

int runFirstFrame(FirstFrameWindow which)
{
    int argc = 1;
    char name[] = "tovik-screenshots";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    const bool bare = which == FirstFrameWindow::Bare;
    FirstFrameWatch watch(bare ? "bare-window" : "first-frame");
    app.installEventFilter(&watch);

    if (bare) {
        QQmlApplicationEngine engine;
        engine.loadData("import QtQuick\n"
                        "Window { width: 1220; height: 812; visible: true\n"
                        "    Rectangle { anchors.fill: parent; color: \"#1c1c1e\" } }\n");
        return engine.rootObjects().isEmpty() ? 1 : QApplication::exec();
    }
    QApplication::setApplicationName(QStringLiteral("Tovik"));
    QApplication::setOrganizationName(QStringLiteral("Tovik"));
    TovikApp tovik;
    return tovik.start() ? QApplication::exec() : 1;
}
