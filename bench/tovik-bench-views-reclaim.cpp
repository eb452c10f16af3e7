// Frame times of the long Reclaim lists while they scroll: a Clean category of 5,000
// paths (open), 2,000 Purge projects and 1,000 installers, each screen drawn offscreen
// in a window of 1220 × 812 over a model whose scans answer generated lists.
//
//   tovik-bench-views-reclaim [STEP_PX]
//
// For each screen the page is scrolled from top to bottom in steps of STEP_PX (40 by
// default); every step is one frame, timed from the scroll to the frame being swapped
// (polish, making rows, sync and drawing). Prints the median, 95th percentile and worst.

#include "imageproviders.h"
#include "model/appmodel.h"
#include "platform/memorysettingsstore.h"
#include "platform/pathtext.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(TovikPlugin)

namespace {

// Builds six categories whose ids and names are the same text; only the first, "Category 0", holds
// 5,000 paths and the rest hold 40 each.
QList<Category> categories()
{
    QList<Category> out;
    for (int c = 0; c < 6; ++c) {
        Category cat;
        cat.id = cat.name = QStringLiteral("Category %1").arg(c);
        cat.desc = QStringLiteral("Generated caches");
        const int count = c == 0 ? 5000 : 40;
        for (int i = 0; i < count; ++i) {
            CatPath path;
            path.id = QUuid::createUuid();
            path.found = ScannedPath(pathBytesOf(QStringLiteral("~/Library/Caches/com.example.generated-%1/entry-%2").arg(c).arg(i)));
            // Sizes fall with the index, so the first rows are the largest: entry 0 gets
            // 5,000,000,000 bytes, entry 1 gets 2,500,000,000 and entry 4999 gets 1,000,000.
            path.b = 5'000'000'000 / (i + 1);
            cat.paths.append(path);
        }
        // The item count is kept equal to the number of generated paths.
        cat.items = int(cat.paths.size());
        out.append(cat);
    }
    return out;
}

// Generates 2,000 projects spread over 37 client folders, with the artifact folder name cycling
// through the six in the list; project 7, for example, lands under client-7 and ends in "target".
QList<Project> projects()
{
    QList<Project> out;
    const QStringList artifacts{"node_modules", "target", "build", "dist", ".next", "DerivedData"};
    for (int i = 0; i < 2000; ++i) {
        Project project;
        project.id = QUuid::createUuid();
        project.found = ScannedPath(pathBytesOf(QStringLiteral("~/Developer/client-%1/project-%2/").arg(i % 37).arg(i)
                                                + artifacts.at(i % artifacts.size())));
        project.b = 4'000'000'000 / (i + 1);
        project.age = i % 90;
        out.append(project);
    }
    return out;
}

// Generates 1,000 installers whose extension alternates with the index parity, so item 3 is
// "Installer-3.pkg" and item 4 is "Installer-4.dmg".
QList<InstallerItem> installers()
{
    QList<InstallerItem> out;
    for (int i = 0; i < 1000; ++i) {
        InstallerItem item;
        item.id = QUuid::createUuid();
        item.name = QStringLiteral("Installer-%1.%2").arg(i).arg(i % 2 ? "pkg" : "dmg");
        item.src = QStringLiteral("Downloads");
        item.b = 2'000'000'000 / (i + 1);
        item.age = i % 200;
        item.found = ScannedPath(pathBytesOf(QStringLiteral("~/Downloads/") + item.name));
        out.append(item);
    }
    return out;
}

// Polls `done` and processes events for up to 20 ms between checks; it returns false once more
// than `timeoutMs` has passed without `done` becoming true.
bool waitFor(const std::function<bool()> &done, int timeoutMs = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QQuickItem *findItem(QQuickItem *from, const QString &name)
{
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// One frame: from now until the window has swapped the next frame.
double frameMs(QQuickView &view, const std::function<void()> &change)
{
    bool swapped = false;
    // The connection is made before `change` runs, so a swap caused by the change itself is not
    // missed.
    const QMetaObject::Connection c =
        QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] { swapped = true; });
    QElapsedTimer timer;
    timer.start();
    change();
    view.update();
    // If no frame is swapped within 10 s, the elapsed time is still returned, so a stalled frame
    // shows up as roughly 10,000 ms in the figures.
    waitFor([&] { return swapped; }, 10000);
    QObject::disconnect(c);
    return double(timer.nsecsElapsed()) / 1e6;
}

// Loads one screen into the shared view, replacing the previous source, then scrolls its page one
// step per frame and prints the sorted frame times.
void scrollThrough(QQuickView &view, const char *label, const QString &screenFile, int step)
{
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tovik/screens/reclaim/") + screenFile));
    if (view.status() != QQuickView::Ready) {
        std::fprintf(stderr, "%s: %s did not load\n", label, qPrintable(screenFile));
        return;
    }
    QQuickItem *page = nullptr;
    // The assignment inside the lambda keeps the found item; if the wait times out, `page` stays
    // null and the missing flickable is reported below.
    waitFor([&] { return (page = findItem(view.rootObject(), QStringLiteral("collapsingPage"))) != nullptr; });
    auto *flickable = page ? page->property("flickable").value<QQuickItem *>() : nullptr;
    if (!flickable) {
        std::fprintf(stderr, "%s: no scrolling page\n", label);
        return;
    }
    // This frame builds the page and is left out of the timings, so the content height read next
    // is the laid-out one.
    frameMs(view, [] {}); // the first frame makes the page
    const qreal bottom = flickable->property("contentHeight").toReal() - flickable->height();
    QList<double> times;
    // Steps start at `step`, not 0; a page whose scroll range is shorter than one step yields no
    // frames and is reported as having nothing to scroll.
    for (qreal y = step; y <= bottom; y += step)
        times.append(frameMs(view, [&] { flickable->setProperty("contentY", y); }));
    if (times.isEmpty()) {
        std::fprintf(stderr, "%s: nothing to scroll\n", label);
        return;
    }
    std::sort(times.begin(), times.end());
    // The indexes come from the sorted list: with 200 frames the median is element 100 and the
    // 95th percentile is element 190.
    std::printf("%-28s %5lld frames over %7.0f px: median %6.2f ms, p95 %6.2f ms, worst %6.2f ms\n", label,
                qint64(times.size()), bottom, times.at(times.size() / 2), times.at(times.size() * 95 / 100),
                times.last());
}

} // namespace

int main(int argc, char *argv[])
{
    // The bench reads and writes nothing of the user's: its home is a fresh folder.
    QTemporaryDir home;
    // The environment is set before the application object exists, so the model and the settings
    // it creates all resolve into the temporary folder.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/.cache").toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A step that is zero, negative or not a number is raised to 1, so "abc" scrolls 1 px per
    // frame.
    const int step = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 40;

    MemorySettingsStore store;
    store.setValue(Prefs::seenAccessIntroKey, true);
    AppModelSeams seams;
    const QList<InstallerItem> items = installers();
    // The list is captured by value, so the scan hands back the same 1,000 items whose count the
    // wait below compares against.
    seams.installerScan = [items] { return items; };
    seams.accessProbe = [] { return QList<DiskAccess::Location>(); };
    seams.installCrashHandlers = [] {};
    seams.live.binary = MoBinary{};
    seams.live.moVersion = std::optional<QString>();
    // The scanners are replaced with the generated lists, so no real disk is scanned; the projects
    // scanner ignores its flag argument.
    seams.live.scanners.clean = [] { return categories(); };
    seams.live.scanners.projects = [](bool *) { return projects(); };
    AppModel model(Prefs(store), seams);
    // The model lives on the stack, so the QML engine must not take ownership and delete it.
    QQmlEngine::setObjectOwnership(&model, QQmlEngine::CppOwnership);

    model.rescanClean(false);
    model.rescanPurge(false);
    model.scanInstallers();
    // All three scans must have finished before any screen loads, otherwise the lists would be
    // measured while still empty.
    if (!waitFor([&] {
            return model.live()->clean().isLoaded() && model.live()->purge().isLoaded()
                && model.installerList().size() == items.size();
        })) {
        std::fprintf(stderr, "the scans did not load\n");
        return 1;
    }
    // Opens the 5,000-path category so the Clean screen scrolls through its expanded rows.
    model.setOpenCat(QStringLiteral("Category 0"));

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    installImageProviders(*view.engine());
    view.setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&model)}});
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1220 - 264, 812);
    view.show();

    // An empty scene graph backend name is printed as "default".
    std::printf("scroll step %d px, %s, backend %s\n", step, qPrintable(QGuiApplication::platformName()),
                qPrintable(QQuickWindow::sceneGraphBackend().isEmpty() ? QStringLiteral("default")
                                                                        : QQuickWindow::sceneGraphBackend()));
    scrollThrough(view, "Clean (5,000 paths, open)", QStringLiteral("CleanScreen.qml"), step);
    scrollThrough(view, "Purge (2,000 projects)", QStringLiteral("PurgeScreen.qml"), step);
    scrollThrough(view, "Installers (1,000 items)", QStringLiteral("InstallerScreen.qml"), step);
    return 0;
}
