/*
 * Drives the running application through its screens and overlays and saves a PNG of each, once
 * per scheme. `run` waits for the main window's first frame and zeroes the screen router's fade.
 * It takes the "empty" pictures before any scan, then `loadEverything` scans and picks items. Next
 * come the loaded, inspect and small pictures for each scheme, and then the overlays in a pass of
 * their own. Each picture goes through `showScreen` (switch screen, wait for its loader and
 * images) and `save`, which writes `<stem>-<theme>.png`. Every failure passes through `fail`,
 * which bumps `m_failures`, so `run` succeeds only when none were counted.
 */
#include "shotsession.h"

#include "core/livedata.h"
#include "core/pathsafety.h"
#include "model/appmodel.h"
#include "model/displaytext.h"
#include "platform/pathtext.h"
#include "shell/quitguard.h"
#include "shell/tovikapp.h"
#include "waiting.h"

#include <QDir>
#include <QScopeGuard>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Pictured three times: empty (before the scans), loaded (after them) and small, so their names
// always carry a state.
const QStringList reclaimScreens{QStringLiteral("home"), QStringLiteral("clean"), QStringLiteral("purge"),
                                 QStringLiteral("installer")};
// Pictured after the scans without a state, and again at the smallest window as "small".
const QStringList inspectScreens{QStringLiteral("uninstall"), QStringLiteral("analyze"), QStringLiteral("status"),
                                 QStringLiteral("settings")};

// Loader.status
constexpr int loaderLoading = 2;
// The values of Qt Quick's Loader.status that `showScreen` compares the router's status against.
constexpr int loaderError = 3;

// The picture of a screen in a state, without its scheme.
QString pictureStem(const QString &screen, const QString &state)
{
    // The installer screen's pictures are named in the plural: ("installer", "loaded") gives
    // "installers-loaded", and ("status", "") gives plain "status".
    const QString stem = screen == QLatin1String("installer") ? QStringLiteral("installers") : screen;
    return state.isEmpty() ? stem : stem + QLatin1Char('-') + state;
}

template <typename T>
QString stateText(const Loadable<T> &loadable)
{
    // For the scan log line: a failed load shows its message, and any other state shows its name.
    return loadable.isFailed() ? QStringLiteral("failed: ") + loadable.message() : loadStateName(loadable.state());
}

// Every notice in the corner has finished sliding in.
bool toastsSettled(QQuickItem *stack)
{
    // An empty stack counts as unsettled, so a wait for a notice keeps polling until one has been
    // posted.
    if (!stack || stack->property("count").toInt() < 1)
        return false;
    const auto *content = stack->property("contentItem").value<QQuickItem *>();
    if (!content)
        return false;
    const QList<QQuickItem *> rows = content->childItems();
    // Sliding in means fading to full opacity and moving to x 0; each row must have arrived.
    return std::all_of(rows.begin(), rows.end(), [](const QQuickItem *row) {
        return qFuzzyCompare(row->opacity(), 1.0) && qFuzzyIsNull(row->x());
    });
}

} // namespace

// In the order taken.
const ShotSession::Overlay ShotSession::overlays[] = {
    {"confirm", &ShotSession::shootConfirmation, false},
    {"access-intro", &ShotSession::shootAccessIntro, false},
    {"progress", &ShotSession::shootProgress, false},
    {"quit-alert", &ShotSession::shootQuitAlert, false},
    {"context-menu", &ShotSession::shootContextMenu, false},
    {"menubar", &ShotSession::shootMenuBar, false},
    {"notice", &ShotSession::shootNotice, false},
    {"uninstall-narrow", &ShotSession::shootSharingTag, true},
    {"analyze-narrow", &ShotSession::shootLongCrumb, true},
};

// Every picture name without its scheme suffix, which is what `--only` is checked against in main
// and what `wanted` matches. There are 4 screens × 2 states, 4 inspect screens, 8 small and 9
// overlays, 29 names in all.
QStringList ShotSession::pictures()
{
    QStringList names;
    for (const QString &state : {QStringLiteral("empty"), QStringLiteral("loaded")}) {
        for (const QString &screen : reclaimScreens)
            names << pictureStem(screen, state);
    }
    for (const QString &screen : inspectScreens)
        names << pictureStem(screen, QString());
    // Both lists joined, so all eight screens get a "-small" picture.
    for (const QString &screen : reclaimScreens + inspectScreens)
        names << pictureStem(screen, QStringLiteral("small"));
    for (const Overlay &overlay : overlays)
        names << QLatin1String(overlay.picture);
    return names;
}

// Keeps references to the application and to the flag that the access probe built in main reads.
// Both must outlive the session.
ShotSession::ShotSession(TovikApp &app, QString outDir, QStringList themes, QStringList only,
                         std::atomic_bool &accessWithheld)
    : m_app(app)
    , m_outDir(std::move(outDir))
    , m_themes(std::move(themes))
    , m_only(std::move(only))
    , m_accessWithheld(accessWithheld)
{
}

bool ShotSession::wanted(const QString &picture) const
{
    // With no `--only` list, every picture is wanted.
    return m_only.isEmpty() || m_only.contains(picture);
}

bool ShotSession::wantsAny(const QStringList &screens, const QString &state) const
{
    // Lets a caller skip whole stages, such as resizing the window or running an analysis, when
    // none of their pictures were asked for.
    return std::any_of(screens.begin(), screens.end(),
                       [&](const QString &screen) { return wanted(pictureStem(screen, state)); });
}

AppModel *ShotSession::model() const
{
    return m_app.model();
}

QQuickItem *ShotSession::rootView() const
{
    // Looked up afresh on each call by object name; the result can be null, which `run` checks
    // first.
    return findItem(m_app.mainWindow()->contentItem(), QStringLiteral("rootView"));
}

bool ShotSession::run()
{
    QQuickWindow *window = m_app.mainWindow();
    // Captured by reference, so the connection is dropped right after the wait, before `frames`
    // goes out of scope.
    int frames = 0;
    const auto counting = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&frames] { ++frames; });
    const bool shown = waitUntil([&] { return window->isExposed() && frames > 0; }, QStringLiteral("the main window's first frame"));
    QObject::disconnect(counting);
    if (!shown || !rootView())
        return fail(QStringLiteral("the main window did not show"));
    // A picture waits for the screens' cross-fade to end; without one it shows the same.
    if (QQuickItem *router = findItem(rootView(), QStringLiteral("screenRouter"))) {
        // With the fade at zero length, the `fading` wait in `showScreen` ends almost at once.
        if (auto *fade = router->property("fadeIn").value<QObject *>())
            fade->setProperty("duration", 0);
    }

    // These pictures come before `loadEverything`, so the reclaim screens show nothing found. A
    // scheme that fails to switch skips its pictures; `setTheme` has already counted the failure.
    if (wantsAny(reclaimScreens, QStringLiteral("empty"))) {
        for (const QString &theme : std::as_const(m_themes)) {
            if (setTheme(theme))
                shootScreens(reclaimScreens, QStringLiteral("empty"), theme);
        }
    }
    // Every other picture shows what the scans found.
    const QStringList all = pictures();
    // When only "-empty" pictures were asked for (say `--only home-empty`), the scans are never
    // run.
    if (std::none_of(all.begin(), all.end(), [this](const QString &name) {
            return !name.endsWith(QLatin1String("-empty")) && wanted(name);
        }))
        return m_failures == 0;
    // The failure is counted, but the loaded pictures are still taken with whatever did load.
    if (!loadEverything())
        fail(QStringLiteral("the scans did not all load; the loaded pictures show what there is"));
    for (const QString &theme : std::as_const(m_themes)) {
        if (!setTheme(theme))
            continue;
        // Within each scheme, the loaded reclaim screens come first, then the inspect screens,
        // then the small window, which `shootSmall` restores afterwards.
        shootScreens(reclaimScreens, QStringLiteral("loaded"), theme);
        shootScreens(inspectScreens, QString(), theme);
        shootSmall(theme);
    }
    // The overlays come last: the notice removes an installer for real (inside the fixture home).
    for (const QString &theme : std::as_const(m_themes)) {
        // `shootNotice` removes the last installer each time it runs, so with both schemes two
        // installers are gone. The loaded pictures are taken earlier and still show the full list.
        if (setTheme(theme))
            shootOverlays(theme);
    }
    return m_failures == 0;
}

void ShotSession::shootScreens(const QStringList &screens, const QString &state, const QString &theme)
{
    for (const QString &screen : screens) {
        const QString picture = pictureStem(screen, state);
        // A picture such as "installers-loaded-dark" is saved only when it is wanted and the
        // screen shows. The Status screen also needs its samples; any step that fails has counted
        // itself.
        if (wanted(picture) && showScreen(screen) && waitForScreenData(screen))
            save(m_app.mainWindow(), picture + QLatin1Char('-') + theme);
    }
}

// Scans everything a user would, then picks what a user might, so that footers,
// totals and the confirmation card have something to say.
bool ShotSession::loadEverything()
{
    // Every scan is started here, and a null QVariant asks for the default analysis.
    AppModel *m = model();
    LiveData *live = m->live();
    m->scanAll();
    live->analyze(QVariant());
    const bool loaded = waitUntil(
        [&] {
            const bool busy = live->clean().isLoading() || live->purge().isLoading() || live->apps().isLoading()
                || live->analyzeResult().isLoading() || m->installerState().isLoading();
            // Requiring every scan to be neither loading nor idle keeps the wait from ending
            // before the scans have even started.
            return !busy && !live->clean().isIdle() && !live->purge().isIdle() && !live->apps().isIdle()
                && !live->analyzeResult().isIdle() && !m->installerState().isIdle();
        },
        QStringLiteral("the scans"));
    // Logged whether or not the wait succeeded, so a timeout shows which scan was stuck.
    std::fprintf(stderr, "tovik-screenshots: scans: clean %s, purge %s, installers %s, apps %s, analyze %s\n",
                 qPrintable(stateText(live->clean())), qPrintable(stateText(live->purge())),
                 qPrintable(stateText(m->installerState())), qPrintable(stateText(live->apps())),
                 qPrintable(stateText(live->analyzeResult())));
    if (!loaded)
        return false;

    // Toggling flips a category's pick, so a category that is already picked would be unpicked
    // here.
    for (const char *category : {"Application caches", "Xcode DerivedData", "npm cache"})
        m->toggleCategory(QLatin1String(category));
    m->setOpenCat(QStringLiteral("Application caches"));
    const QList<Project> projects = m->visibleProjects();
    // The first two visible projects are picked, or fewer when fewer are listed.
    for (qsizetype i = 0; i < std::min<qsizetype>(2, projects.size()); ++i)
        m->setProjectPicked(projects[i], true);
    const QList<InstallerItem> installers = m->installerList();
    // Like categories, installer picks flip; this picks the first two from a fresh scan.
    for (qsizetype i = 0; i < std::min<qsizetype>(2, installers.size()); ++i)
        m->toggleInstallerPick(installers[i]);

    QStringList checked;
    QString selected;
    // The fixture's Pixelmate AppImage is found by its path and becomes the selected application.
    // Matching by name checks both Nimbus Notes copies and Quillwriter.
    for (const UninstallApp &app : live->apps().value()) {
        if (app.path().endsWith(QLatin1String("/Applications/Pixelmate-5.0-x86_64.AppImage")))
            selected = app.id();
        if (app.name == QLatin1String("Nimbus Notes") || app.name == QLatin1String("Quillwriter"))
            checked.append(app.id());
    }
    // Without the selected application, its leftovers could not be loaded.
    if (selected.isEmpty())
        return fail(QStringLiteral("the fixture applications are not in the application list"));
    live->setChecked(checked, true);
    live->setSelectedAppID(selected);
    live->loadResidueFor(selected);
    // The result needs the leftovers to be loaded and none of the earlier scans to have ended in
    // failure.
    return waitUntil([&] { return live->residue().isLoaded() || live->residue().isFailed(); },
                     QStringLiteral("the leftovers of the selected application"))
        && live->residue().isLoaded() && !live->clean().isFailed() && !live->purge().isFailed()
        && !live->apps().isFailed() && !live->analyzeResult().isFailed() && !m->installerState().isFailed();
}

void ShotSession::shootOverlays(const QString &theme)
{
    // The overlays' own results are ignored here; each failure has already been counted through
    // `fail`.
    QQuickWindow *window = m_app.mainWindow();
    // Taken once, so that a narrow overlay's resize is undone both for the next overlay and after
    // the loop.
    const QSize size = window->size();
    for (const Overlay &overlay : overlays) {
        if (!wanted(QLatin1String(overlay.picture)))
            continue;
        // The narrowest window with the longest texts a user meets.
        window->resize(overlay.narrowest ? window->minimumSize() : size);
        (this->*overlay.shoot)(theme);
    }
    window->resize(size);
}

bool ShotSession::shootConfirmation(const QString &theme)
{
    if (!showScreen(QStringLiteral("clean")))
        return false;
    // Asking for "erase" raises the confirmation sheet for the picked categories;
    // `setSheet(std::nullopt)` lowers it again.
    model()->ask(QStringLiteral("erase"));
    const auto sheet = [this] { return findItem(rootView(), QStringLiteral("confirmSheet")); };
    // The card fades and grows in.
    if (!waitUntil([&] { return sheet() && qFuzzyCompare(sheet()->property("presence").toReal(), 1.0) && imagesSettled(sheet()); },
                   QStringLiteral("the confirmation card")))
        return fail(QStringLiteral("the confirmation card did not show"));
    // The picture's result is kept while the wait for the card to close still runs, so the next
    // overlay starts over a bare screen.
    const bool saved = save(m_app.mainWindow(), QStringLiteral("confirm-") + theme);
    model()->setSheet(std::nullopt);
    return waitUntil([&] { return sheet() == nullptr; }, QStringLiteral("the confirmation card to close")) && saved;
}

bool ShotSession::shootAccessIntro(const QString &theme)
{
    if (!showScreen(QStringLiteral("home")))
        return false;
    // The probe built in main reads this flag: while it is set, the desktop and documents
    // locations report as withheld, which raises the introduction.
    m_accessWithheld = true;
    model()->probeAccess();
    const auto intro = [this] { return findItem(rootView(), QStringLiteral("accessIntro")); };
    if (!waitUntil([&] { return intro() && imagesSettled(intro()); }, QStringLiteral("the access introduction")))
        return fail(QStringLiteral("the access introduction did not show"));
    const bool saved = save(m_app.mainWindow(), QStringLiteral("access-intro-") + theme);
    model()->dismissAccessIntro(false);
    // Cleared before the recheck, so that the recheck finds nothing blocked and the introduction
    // can close.
    m_accessWithheld = false;
    model()->recheckAccess();
    return waitUntil([&] { return !intro() && model()->blockedLocations().isEmpty(); },
                     QStringLiteral("the access introduction to close"))
        && saved;
}

// A run is staged rather than started: a real one over the fixture ends before it can be pictured.
bool ShotSession::shootProgress(const QString &theme)
{
    if (!showScreen(QStringLiteral("clean")))
        return false;
    // The run shows the third path as its current item, so at least three are needed. The total is
    // the path count and the count done is 2.
    const QList<CatPath> paths = model()->selectedCategoryPaths();
    if (paths.size() < 3)
        return fail(QStringLiteral("fewer than three clean paths are selected"));
    model()->runs()->setBulk(BulkProgress{QStringLiteral("Removing caches"), int(paths.size()), 2,
                                  middleTruncated(shownName(pathShown(expandingTilde(paths[2].found.bytes()))))});
    const auto progress = [this] { return findItem(rootView(), QStringLiteral("bulkProgress")); };
    // The bar grows to its share with a short animation.
    const auto barSettled = [&] {
        const QQuickItem *fill = findItem(progress(), QStringLiteral("progressFill"));
        // With 4 paths the fill settles at 2/4, half of its track's width, within half a pixel.
        return fill && fill->parentItem()
            && std::abs(fill->width() - fill->parentItem()->width() * 2 / double(paths.size())) < 0.5;
    };
    if (!waitUntil([&] { return progress() && progress()->isVisible() && barSettled(); },
                   QStringLiteral("the run's progress")))
        return fail(QStringLiteral("the run's progress did not show"));
    const bool saved = save(m_app.mainWindow(), QStringLiteral("progress-") + theme);
    model()->runs()->setBulk(std::nullopt);
    return saved;
}

// The question asked when quitting during a run; a staged run again, and "Keep Going"
// answers it, so the application goes on.
bool ShotSession::shootQuitAlert(const QString &theme)
{
    if (!showScreen(QStringLiteral("clean")))
        return false;
    // A staged run of three steps with one done. While `bulk()` is set, a quit request asks the
    // user first.
    model()->runs()->setBulk(BulkProgress{QStringLiteral("Removing caches"), 3, 1, QString()});
    QuitGuard *guard = m_app.quitGuard();
    // Without a run the request would quit at once.
    if (!model()->bulk())
        return fail(QStringLiteral("no run to quit during"));
    guard->requestQuit();
    const auto alert = [this] { return findItem(rootView(), QStringLiteral("quitAlert")); };
    // On any failure the guard is still answered and the staged run cleared, so later overlays do
    // not meet a pending question or a run.
    if (guard->state() != QuitGuard::State::Asking
        || !waitUntil([&] { return alert() && qFuzzyCompare(alert()->property("presence").toReal(), 1.0) && imagesSettled(alert()); },
                      QStringLiteral("the quit question"))) {
        guard->keepGoing();
        model()->runs()->setBulk(std::nullopt);
        return fail(QStringLiteral("the quit question did not show"));
    }
    const bool saved = save(m_app.mainWindow(), QStringLiteral("quit-alert-") + theme);
    guard->keepGoing();
    model()->runs()->setBulk(std::nullopt);
    return waitUntil([&] { return alert() == nullptr; }, QStringLiteral("the quit question to close")) && saved;
}

// The context menu of the first installer row, opened as a secondary click would.
bool ShotSession::shootContextMenu(const QString &theme)
{
    if (!showScreen(QStringLiteral("installer")))
        return false;
    const QList<InstallerItem> installers = model()->installerList();
    if (installers.isEmpty())
        return fail(QStringLiteral("no installer row to open a context menu on"));
    QQuickItem *row = nullptr;
    // `row` is assigned inside the condition. The wait's own result is ignored, because the null
    // check below decides.
    waitUntil([&] { return (row = findItem(rootView(), QStringLiteral("installerRow:") + shownName(installers.first().name))) != nullptr; },
              QStringLiteral("the first installer row"));
    QObject *menu = row ? row->findChild<QObject *>(QStringLiteral("contextMenu")) : nullptr;
    if (!menu)
        return fail(QStringLiteral("the installer row has no context menu"));
    // Where a secondary click on the row's title would open it.
    menu->setProperty("x", row->width() * 0.3);
    menu->setProperty("y", row->height() * 0.6);
    QMetaObject::invokeMethod(menu, "open");
    if (!waitUntil([&] { return menu->property("opened").toBool(); }, QStringLiteral("the context menu")))
        return fail(QStringLiteral("the context menu did not open"));
    const bool saved = save(m_app.mainWindow(), QStringLiteral("context-menu-") + theme);
    QMetaObject::invokeMethod(menu, "close");
    return waitUntil([&] { return !menu->property("visible").toBool(); }, QStringLiteral("the context menu to close")) && saved;
}

bool ShotSession::shootMenuBar(const QString &theme)
{
    // Null when the application has no tray panel; that is counted as a failure.
    QQuickWindow *panel = m_app.trayPanel();
    if (!panel)
        return fail(QStringLiteral("there is no tray panel"));
    // Toggled open here, and after the picture toggled closed only if it is still visible.
    m_app.toggleTrayPanel();
    LiveData *live = model()->live();
    // Opening the panel refreshes the model's figures.
    const bool shown = waitUntil(
        [&] {
            return panel->isExposed() && findItem(panel->contentItem(), QStringLiteral("menuBarView"))
                && !live->clean().isLoading() && !live->purge().isLoading() && !model()->installerState().isLoading()
                && imagesSettled(panel->contentItem());
        },
        QStringLiteral("the tray panel"));
    // `fail` returns false, so a panel that did not show leaves `saved` false.
    const bool saved = shown ? save(panel, QStringLiteral("menubar-") + theme) : fail(QStringLiteral("the tray panel did not show"));
    if (panel->isVisible())
        m_app.toggleTrayPanel();
    return saved;
}

bool ShotSession::shootNotice(const QString &theme)
{
    if (!showScreen(QStringLiteral("installer")))
        return false;
    const QList<InstallerItem> installers = model()->installerList();
    if (installers.isEmpty())
        return fail(QStringLiteral("no installer is left to remove for the notice"));
    // A real removal inside the fixture home, which raises the run's own notice next to the posted
    // one.
    model()->removeInstaller(installers.constLast());
    // An information notice beside the run's own, as a move from outside would raise.
    model()->postToast(BannerKind::info, QStringLiteral("New items in the Trash, empty it to reclaim the space."));
    const auto stack = [this] { return findItem(rootView(), QStringLiteral("toastStack")); };
    if (!waitUntil([&] { return !model()->bulk() && toastsSettled(stack()); }, QStringLiteral("the removal's notice")))
        return fail(QStringLiteral("the notice did not show"));
    const bool saved = save(m_app.mainWindow(), QStringLiteral("notice-") + theme);
    // A copy, taken before dismissing, since each dismissal changes the model's list.
    const QList<Toast> toasts = model()->toasts();
    for (const Toast &toast : toasts)
        model()->dismissToast(toast.id);
    // A notice slides out before its row goes; the next picture must not catch it.
    return waitUntil(
               [&] {
                   // Rows can linger while they slide out after the count has dropped, so both the
                   // count and the rows' visibility are checked.
                   const auto *content = stack()->property("contentItem").value<QQuickItem *>();
                   const QList<QQuickItem *> rows = content ? content->childItems() : QList<QQuickItem *>();
                   return stack()->property("count").toInt() == 0
                       && std::none_of(rows.begin(), rows.end(), [](const QQuickItem *row) { return row->isVisible(); });
               },
               QStringLiteral("the notices to go"))
        && saved;
}

bool ShotSession::setTheme(const QString &theme)
{
    // Checked through the model's scheme text, so a theme the model does not take counts as a
    // failure.
    model()->setTheme(theme);
    if (model()->colorSchemeText() != theme)
        return fail(QStringLiteral("the model did not switch to the %1 scheme").arg(theme));
    return true;
}

bool ShotSession::showScreen(const QString &screen)
{
    // The router's loaded item is expected to carry the screen's name plus "Screen", for example
    // "cleanScreen".
    model()->go(screen);
    QQuickItem *router = findItem(rootView(), QStringLiteral("screenRouter"));
    if (!router)
        return fail(QStringLiteral("the window has no screen router"));
    const QString expected = screen + QStringLiteral("Screen");
    const auto status = [router] { return router->property("status").toInt(); };
    const auto item = [router] { return router->property("item").value<QObject *>(); };
    // The wait ends on a loader error as well; its result is ignored because the check below gives
    // the failure its message.
    waitUntil([&] { return status() == loaderError || (status() != loaderLoading && item() && item()->objectName() == expected); },
              QStringLiteral("the %1 screen").arg(screen));
    if (status() == loaderError || !item() || item()->objectName() != expected)
        return fail(QStringLiteral("the %1 screen did not load").arg(screen));
    // The screens cross-fade; the picture shows the new one alone.
    return waitUntil([this, router] { return !router->property("fading").toBool() && imagesSettled(m_app.mainWindow()->contentItem()); },
                     QStringLiteral("the %1 screen's images").arg(screen));
}

bool ShotSession::waitForScreenData(const QString &screen)
{
    // Only the Status screen needs data beyond the scans; for every other screen this passes at
    // once.
    if (screen != QLatin1String("status"))
        return true;
    // Live figures, and enough samples for the chart to draw a line.
    LiveData *live = model()->live();
    // Two samples are the fewest the chart can join with a line.
    return waitUntil([live] { return live->status().has_value() && live->cpuSeries().size() >= 2; },
                     QStringLiteral("live status samples"))
        || fail(QStringLiteral("the Status screen got no samples: %1").arg(live->statusError().value_or(QString())));
}

bool ShotSession::save(QQuickWindow *window, const QString &name)
{
    // A blank grab counts as a failure and writes nothing.
    const QImage image = window->grabWindow();
    if (isBlank(image))
        return fail(QStringLiteral("%1 came out blank").arg(name));
    const QString path = QDir(m_outDir).filePath(name + QStringLiteral(".png"));
    // zlib's quickest level (Qt's PNG writer takes a quality of 85 for it): a third of
    // the default level's time, for files a few per cent larger.
    if (!image.save(path, "PNG", 85))
        return fail(QStringLiteral("could not write %1").arg(path));
    // Each written path goes to standard output, one per line, while messages go to standard
    // error.
    std::printf("%s\n", qPrintable(path));
    std::fflush(stdout);
    return true;
}

// Always returns false, so `return fail(...)` and `wait || fail(...)` both end a step with false
// after counting it.
bool ShotSession::fail(const QString &what)
{
    std::fprintf(stderr, "tovik-screenshots: %s\n", qPrintable(what));
    ++m_failures;
    return false;
}

// Every screen at the smallest window, after the scans: each footer button, tile, status
// line and the breadcrumb's current folder must stay whole. Analyze shows a folder, so
// that the breadcrumb ends in a name, and goes back to the overview after.
bool ShotSession::shootSmall(const QString &theme)
{
    if (!wantsAny(reclaimScreens + inspectScreens, QStringLiteral("small")))
        return true;
    QQuickWindow *window = m_app.mainWindow();
    const QSize size = window->size();
    window->resize(window->minimumSize());
    // Restores the size on every return, including a failed analysis.
    const auto restore = qScopeGuard([&] { window->resize(size); });
    shootScreens(reclaimScreens, QStringLiteral("small"), theme);
    if (!wantsAny(inspectScreens, QStringLiteral("small")))
        return true;

    LiveData *live = model()->live();
    // Waits until the analysis is of this very path, so a result left from the previous path does
    // not pass.
    const auto analyzed = [this, live](const QString &path, const QString &what) {
        live->analyze(QVariant(path));
        return waitUntil([&] { return live->analyzePath() == path && live->analyzeResult().isLoaded(); }, what)
            || fail(QStringLiteral("%1 did not load").arg(what));
    };
    // The analysis of ~/Documents makes the breadcrumb end in a folder name for the Analyze
    // picture.
    if (!analyzed(QDir::homePath() + QStringLiteral("/Documents"), QStringLiteral("the analysis of ~/Documents")))
        return false;
    shootScreens(inspectScreens, QStringLiteral("small"), theme);
    // The empty path is the overview; a null one would keep the current folder.
    return analyzed(QStringLiteral(""), QStringLiteral("the overview's analysis"));
}

// At the narrowest window, a sharing tag that names another installation by its
// entry's path: every count, size, chevron, menu and column must stay in view.
bool ShotSession::shootSharingTag(const QString &theme)
{
    LiveData *live = model()->live();
    // Showing the screen loads the selected application's leftovers afresh, so the
    // sharing is set on what it loaded.
    if (!showScreen(QStringLiteral("uninstall"))
        || !waitUntil([live] { return live->residue().isLoaded() && !live->residue().value().isEmpty(); },
                      QStringLiteral("the selected application's leftovers")))
        return fail(QStringLiteral("the selected application has no leftovers to picture"));
    QList<ResidueRow> rows = live->residue().value();
    // Only the last row is changed, with a long name and entry path, to test how the narrow layout
    // copes.
    rows.last().shared = true;
    rows.last().sharedWith = QStringLiteral("Pixelmate Photo Editor, Community Edition "
                                            "(/usr/share/applications/org.pixelmate.PixelmatePhotoEditor.desktop)");
    // The edited rows replace the loaded leftovers, so the screen redraws with the sharing tag.
    live->setResidue(Loadable<QList<ResidueRow>>::loaded(rows));
    return waitUntil([this] { return imagesSettled(m_app.mainWindow()->contentItem()); },
                     QStringLiteral("the shared leftover row"))
        && save(m_app.mainWindow(), QStringLiteral("uninstall-narrow-") + theme);
}

// At the narrowest window, a folder whose long name fills the breadcrumb.
bool ShotSession::shootLongCrumb(const QString &theme)
{
    LiveData *live = model()->live();
    const QString folder = QDir::homePath() + QStringLiteral("/Documents/Thesis/Field recordings and transcripts from "
                                                             "the coastal interviews, second season (unedited)");
    // The analysis is shown on the fixture's long-named Thesis folder and stays there afterwards.
    live->analyze(QVariant(folder));
    const bool analyzed = waitUntil([&] { return live->analyzePath() == folder && live->analyzeResult().isLoaded(); },
                                    QStringLiteral("the long-named folder's analysis"));
    // Only a loaded analysis of that folder goes on to be pictured.
    return analyzed && showScreen(QStringLiteral("analyze")) && save(m_app.mainWindow(), QStringLiteral("analyze-narrow-") + theme);
}
