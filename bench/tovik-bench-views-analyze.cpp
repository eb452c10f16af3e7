// The Analyze screen opening one folder, as a user opens it: the screen drawn
// offscreen in a window of 1220 × 812 over the application's own model and scanner.
//
//   tovik-bench-views-analyze FOLDER [PICTURE.png]
//
// Times the request (as a click on a folder row makes it) until the result is loaded,
// until the first frame shows its rows, and one frame after a jump to the last row;
// prints the rows shown, the peak resident memory and, given a file name, saves the
// first frame with its rows as a picture.

#include "core/livedata.h"
#include "imageproviders.h"
#include "model/appmodel.h"
#include "platform/memorysettingsstore.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

#include <sys/resource.h>

Q_IMPORT_QML_PLUGIN(TovikPlugin)

namespace {

bool waitFor(const std::function<bool()> &done, int timeoutMs = 120000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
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

// Rows the list has built: each is an item named "entry:<name>".
int rowsBuilt(QQuickItem *list)
{
    int rows = 0;
    const QQuickItem *content = list->property("contentItem").value<QQuickItem *>();
    for (const QQuickItem *child : content->childItems())
        rows += child->objectName().startsWith(QLatin1String("entry:")) && child->isVisible();
    return rows;
}

// Waits for the next frame swapped after `change`.
void nextFrame(QQuickView &view, const std::function<void()> &change)
{
    bool swapped = false;
    const QMetaObject::Connection c =
        QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] { swapped = true; });
    change();
    view.update();
    waitFor([&] { return swapped; }, 30000);
    QObject::disconnect(c);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: tovik-bench-views-analyze FOLDER [PICTURE.png]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // The bench reads and writes nothing of the user's: its home is a fresh folder.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/.cache").toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    MemorySettingsStore store;
    store.setValue(Prefs::seenAccessIntroKey, true);
    AppModelSeams seams;
    seams.accessProbe = [] { return QList<DiskAccess::Location>(); };
    seams.installCrashHandlers = [] {};
    seams.live.binary = MoBinary{};
    seams.live.moVersion = std::optional<QString>();
    AppModel model(Prefs(store), seams);
    QQmlEngine::setObjectOwnership(&model, QQmlEngine::CppOwnership);

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    installImageProviders(*view.engine());
    view.setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&model)}});
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tovik/screens/inspect/AnalyzeScreen.qml")));
    if (view.status() != QQuickView::Ready) {
        std::fprintf(stderr, "AnalyzeScreen.qml did not load\n");
        return 1;
    }
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1220 - 264, 812);
    view.show();
    nextFrame(view, [] {});
    QQuickItem *list = findItem(view.rootObject(), QStringLiteral("entryList"));
    if (!list) {
        std::fprintf(stderr, "no entry list\n");
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    model.live()->analyze(folder);
    if (!waitFor([&] { return model.live()->analyzeResult().isLoaded(); })) {
        std::fprintf(stderr, "the analysis did not load\n");
        return 1;
    }
    const double loadedMs = double(timer.nsecsElapsed()) / 1e6;
    nextFrame(view, [] {});
    waitFor([&] { return rowsBuilt(list) > 0; }, 30000);
    nextFrame(view, [] {});
    const double shownMs = double(timer.nsecsElapsed()) / 1e6;
    const int rows = rowsBuilt(list);
    const int entries = list->property("count").toInt();
    if (argc > 2)
        view.grabWindow().save(QString::fromLocal8Bit(argv[2]));

    QQuickItem *flick = findItem(view.rootObject(), QStringLiteral("analyzeResult"));
    QElapsedTimer jump;
    jump.start();
    nextFrame(view, [&] {
        flick->setProperty("contentY", flick->property("contentHeight").toReal() - flick->height());
    });
    const double jumpMs = double(jump.nsecsElapsed()) / 1e6;
    const int lastRows = rowsBuilt(list);

    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%d entries: loaded %.0f ms, first rows drawn %.0f ms (%d rows built), "
                "jump to the last row %.1f ms (%d rows built); peak %ld KB\n",
                entries, loadedMs, shownMs, rows, jumpMs, lastRows, usage.ru_maxrss);
    return rows > 0 ? 0 : 1;
}
