// tovik-screenshots [--theme dark|light] [--only PICTURE,...] OUTDIR: pictures of every
// screen and overlay of the application (in both schemes, or in the one named; all of
// them, or those named), running over a fixture home folder made for the run.
// tovik-screenshots --first-frame | --bare-window: the start-up measurements.

#include "core/diskaccess.h"
#include "firstframe.h"
#include "fixturehome.h"
#include "shell/imageproviders.h"
#include "shell/tovikapp.h"
#include "shotsession.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(TovikPlugin)

namespace {

int qmlWarnings = 0;

void printMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const bool fromViews = QString::fromUtf8(context.file ? context.file : "").endsWith(QLatin1String(".qml"))
        || message.contains(QLatin1String(".qml:"));
    if (type != QtDebugMsg && type != QtInfoMsg && fromViews)
        ++qmlWarnings;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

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

// Headless unless the caller chose a platform: here and in CI there is no display,
// and the software renderer needs no graphics driver. The start-up measurements take
// the renderer the application picks by itself, as users get it, and the offscreen
// platform only when there is no display.
void useHeadlessDefaults(bool measuring)
{
    const bool display = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !(measuring && display))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") && !measuring)
        qputenv("QT_QUICK_BACKEND", "software");
}

// The offscreen platform's own screen (800 × 800) is smaller than the window's first
// size, and the window fits itself to its screen: the pictures are of the window as a
// large screen shows it, so the platform is given one, its description kept in `dir`.
bool useRoomyOffscreenScreen(const QString &dir)
{
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen")
        return true;
    const QString config = dir + QStringLiteral("/screens.json");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(R"({"screens": [{"name": "roomy", "x": 0, "y": 0, "width": 2560, "height": 1600}]})") < 0)
        return false;
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(config));
    return true;
}

// The access probe as the harness steers it: nothing withheld, except while the
// access introduction is pictured.
AppModelSeams harnessSeams(std::atomic_bool &accessWithheld)
{
    AppModelSeams seams;
    seams.accessProbe = [&accessWithheld] {
        QList<DiskAccess::Location> withheld;
        if (accessWithheld) {
            for (const DiskAccess::Location &location : DiskAccess::locations()) {
                if (location.id == QLatin1String("desktop") || location.id == QLatin1String("documents"))
                    withheld.append(location);
            }
        }
        return withheld;
    };
    return seams;
}

int usage()
{
    std::fprintf(stderr, "usage: tovik-screenshots [--theme dark|light] [--only PICTURE,...] OUTDIR\n"
                         "       tovik-screenshots --first-frame | --bare-window\n");
    return 2;
}

int shoot(int argc, char *argv[], const QString &outDir, const QStringList &themes, const QStringList &only,
          const QString &home)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tovik"));
    QApplication::setOrganizationName(QStringLiteral("Tovik"));
    std::atomic_bool accessWithheld = false;
    TovikApp tovik;
    if (!tovik.start(harnessSeams(accessWithheld))) {
        std::fprintf(stderr, "tovik-screenshots: the main window did not load\n");
        return 1;
    }
    // The screens come back again and again in a run: each backdrop is blurred once.
    if (QQmlEngine *engine = qmlEngine(tovik.mainWindow()))
        keepBlurredSymbols(*engine);
    std::fprintf(stderr, "tovik-screenshots: home folder %s\n", qPrintable(home));
    const bool ok = ShotSession(tovik, outDir, themes, only, accessWithheld).run();
    if (qmlWarnings > 0)
        std::fprintf(stderr, "tovik-screenshots: %d QML warnings (above)\n", qmlWarnings);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QStringList themes{QStringLiteral("dark"), QStringLiteral("light")};
    QStringList only;
    bool optioned = false;
    // Each option once, with its value, before the folder.
    while (args.size() >= 3) {
        if (args[0] == QLatin1String("--theme") && themes.size() == 2 && themes.contains(args[1])) {
            themes = {args[1]};
        } else if (args[0] == QLatin1String("--only") && only.isEmpty()) {
            only = args[1].split(QLatin1Char(','));
            const QStringList known = ShotSession::pictures();
            if (!std::all_of(only.begin(), only.end(), [&](const QString &name) { return known.contains(name); }))
                return usage();
        } else {
            break;
        }
        args = args.mid(2);
        optioned = true;
    }
    if (args.size() != 1)
        return usage();
    const QString arg = args[0];
    if (arg.startsWith(QLatin1String("-")) && arg != QLatin1String("--first-frame") && arg != QLatin1String("--bare-window"))
        return usage();
    if (arg.startsWith(QLatin1String("-")) && optioned)
        return usage();

    useHeadlessDefaults(arg.startsWith(QLatin1String("-")));
    QTemporaryDir platformDir;
    QTemporaryDir home;
    if (!platformDir.isValid() || !useRoomyOffscreenScreen(platformDir.path()) || !home.isValid()) {
        std::fprintf(stderr, "tovik-screenshots: cannot make its temporary folders\n");
        return 1;
    }
    useHome(home.path());
    if (arg == QLatin1String("--first-frame"))
        return runFirstFrame(FirstFrameWindow::Main);
    if (arg == QLatin1String("--bare-window"))
        return runFirstFrame(FirstFrameWindow::Bare);

    qInstallMessageHandler(printMessage);
    const QString outDir = QDir(arg).absolutePath();
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "tovik-screenshots: cannot make %s\n", qPrintable(outDir));
        return 1;
    }
    if (!buildFixtureHome(home.path(), home.path() + QStringLiteral("/.local/share/Trash")))
        return 1;
    return shoot(argc, argv, outDir, themes, only, home.path());
}
