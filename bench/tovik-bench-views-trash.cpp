// The application over a large Trash, as users start it (the renderer it picks by
// itself, default settings, the home folder and XDG folders the environment names):
//
//   tovik-bench-views-trash fill DIR COUNT   makes a Trash of COUNT entries in DIR (one small
//                                            file and its .trashinfo each), as other clients
//                                            leave them
//   tovik-bench-views-trash first-frame      prints "first-frame <ms since TOVIK_LAUNCH_US>"
//                                            once the main window has presented a frame
//   tovik-bench-views-trash run ITEMS        after the first frame, makes ITEMS folders in the
//                                            cache folder (tovik-bench-run-<n>, 16 files of
//                                            4 KB each) and removes them in one Clean run;
//                                            prints "run <ms from launch to finish>"; with
//                                            RUN_DELAY_MS set, the run starts that long after
//                                            the first frame, once the start's own work on the
//                                            Trash is over

#include "model/appmodel.h"
#include "platform/fileops.h"
#include "platform/places.h"
#include "shell/tovikapp.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <ctime>

Q_IMPORT_QML_PLUGIN(TovikPlugin)

namespace {

double msSinceLaunch()
{
    // Microseconds since the epoch do not fit an int: read as a 64-bit number.
    bool stamped = false;
    const qint64 launchUs = qgetenv("TOVIK_LAUNCH_US").toLongLong(&stamped);
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    const double now = double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
    return stamped ? now - double(launchUs) / 1e3 : -1;
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

int fill(const QString &dir, int count)
{
    if (!QDir().mkpath(dir + QStringLiteral("/files")) || !QDir().mkpath(dir + QStringLiteral("/info")))
        return 1;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("old-download-%1.txt").arg(i);
        if (!writeFile(dir + QStringLiteral("/files/") + name, QByteArray(100, 'x'))
            || !writeFile(dir + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"),
                          "[Trash Info]\nPath=/home/someone/Downloads/" + name.toUtf8()
                              + "\nDeletionDate=2026-01-02T03:04:05\n"))
            return 1;
    }
    return 0;
}

QList<RemovalItem> makeItems(int count, qint64 *bytes)
{
    const QString root = Places::caches();
    QList<RemovalItem> items;
    for (int i = 0; i < count; ++i) {
        const QString folder = root + QStringLiteral("/tovik-bench-run-%1").arg(i);
        QDir().mkpath(folder);
        for (int f = 0; f < 16; ++f)
            writeFile(folder + QStringLiteral("/part-%1").arg(f), QByteArray(4096, 'x'));
        const QByteArray path = QFile::encodeName(folder);
        items.append({path, FileOps().scanId(path).value_or(ScanId{})});
        *bytes += 16 * 4096;
    }
    return items;
}

// Calls `then` on the GUI thread once the window has presented its first frame, with the
// time from launch to that frame, taken where the frame is swapped (the render thread
// under the threaded render loop).
void afterFirstFrame(QQuickWindow *window, std::function<void(double)> then)
{
    auto *once = new QObject(window);
    auto stamped = std::make_shared<std::atomic_bool>(false);
    QObject::connect(window, &QQuickWindow::frameSwapped, once, [once, stamped, then = std::move(then)] {
        if (stamped->exchange(true))
            return;
        const double ms = msSinceLaunch();
        QMetaObject::invokeMethod(once, [once, then, ms] {
            once->deleteLater();
            then(ms);
        }, Qt::QueuedConnection);
    }, Qt::DirectConnection);
}

} // namespace

int main(int argc, char *argv[])
{
    const QStringList args = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list << QString::fromLocal8Bit(argv[i]);
        return list;
    }();
    if (args.size() == 3 && args[0] == QLatin1String("fill"))
        return fill(args[1], args[2].toInt());
    const bool firstFrame = args.size() == 1 && args[0] == QLatin1String("first-frame");
    const bool run = args.size() == 2 && args[0] == QLatin1String("run") && args[1].toInt() > 0;
    if (!firstFrame && !run) {
        std::fprintf(stderr, "usage: tovik-bench-views-trash fill DIR COUNT | first-frame | run ITEMS\n");
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tovik"));
    QApplication::setOrganizationName(QStringLiteral("Tovik"));
    TovikApp tovik;
    if (!tovik.start())
        return 1;
    if (firstFrame) {
        afterFirstFrame(tovik.mainWindow(), [](double ms) {
            std::printf("first-frame %.1f\n", ms);
            QCoreApplication::quit();
        });
        return QApplication::exec();
    }
    const int count = args[1].toInt();
    const auto runItems = [&tovik, count] {
        qint64 bytes = 0;
        const QList<RemovalItem> items = makeItems(count, &bytes);
        auto *clock = new QElapsedTimer;
        clock->start();
        tovik.model()->runBulk(QStringLiteral("clean"), QStringLiteral("Removing caches"), items, bytes,
                               [clock](const BulkResult &result) {
                                   std::printf("run %lld ms, %lld moved\n", clock->elapsed(),
                                               static_cast<long long>(result.movedCount()));
                                   delete clock;
                                   QCoreApplication::quit();
                               });
    };
    afterFirstFrame(tovik.mainWindow(), [runItems](double) {
        if (const int delay = qEnvironmentVariableIntValue("RUN_DELAY_MS"); delay > 0)
            QTimer::singleShot(delay, runItems);
        else
            runItems();
    });
    return QApplication::exec();
}
