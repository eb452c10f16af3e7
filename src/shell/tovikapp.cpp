#include "tovikapp.h"

#include "core/prefs.h"
#include "core/updatecontroller.h"
#include "desktoppalette.h"
#include "imageproviders.h"
#include "mainwindowfit.h"
#include "model/appmodel.h"
#include "model/displaytext.h"
#include "platform/desktopservices.h"
#include "platform/inisettingsstore.h"
#include "platform/memorysettingsstore.h"
#include "platform/paths.h"
#include "platform/pathtext.h"
#include "panelplacement.h"
#include "platform/startupvolume.h"
#include "platform/systemappearance.h"
#include "quitguard.h"
#include "rendererchoice.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QIcon>
#include <QMenu>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QSystemTrayIcon>

TovikApp::TovikApp(QObject *parent)
    : QObject(parent)
{
}

TovikApp::~TovikApp()
{
    // The windows are destroyed with the engine; nothing of ours may look at them while
    // they are half gone (a QPointer read then casts an object that is no longer a
    // QQuickWindow).
    if (m_window)
        m_window->removeEventFilter(this);
    if (m_panel)
        disconnect(m_panel, nullptr, this, nullptr);
    m_window.clear();
    m_panel.clear();
    // Views go before the model they read.
    m_engine.reset();
}

bool TovikApp::start(AppModelSeams seams)
{
    // Before the first window: the scene graph is fixed when a window first draws.
    RendererChoice::apply();
    // Without a settings folder of the user's own, the settings last this session only.
    if (auto settings = IniSettingsStore::openDefault())
        m_store = std::move(settings);
    else
        m_store = std::make_unique<MemorySettingsStore>();
    // The model reads the appearance as it is made, so the desktop's palette is its
    // fallback from the start. The appearance is our child and outlives the model.
    if (!seams.appearance)
        seams.appearance = new SystemAppearance(this);
    DesktopPalette::follow(seams.appearance);
    // Addresses open through the desktop's own handler (its portal or default browser),
    // which the platform layer cannot reach without the GUI library.
    if (!seams.desktop)
        seams.desktop = new DesktopServices(this);
    seams.desktop->setUrlOpener([](const QUrl &url) { return QDesktopServices::openUrl(url); });
    m_model = std::make_unique<AppModel>(Prefs(*m_store), std::move(seams));

    m_quitGuard = new QuitGuard(this);
    m_quitGuard->setModel(m_model.get());
    connect(m_quitGuard, &QuitGuard::askRequested, this, &TovikApp::askBeforeQuitting);
    connect(m_quitGuard, &QuitGuard::quitNow, qApp, &QCoreApplication::quit, Qt::QueuedConnection);

    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    installImageProviders(*m_engine);
    m_engine->setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(m_model.get())},
                                    {QStringLiteral("quitGuard"), QVariant::fromValue(m_quitGuard)}});
    m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Tovik/shell/MainWindow.qml")));
    if (m_engine->rootObjects().isEmpty())
        return false;
    m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constLast());

    m_engine->setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(m_model.get())},
                                    {QStringLiteral("host"), QVariant::fromValue(static_cast<QObject *>(this))},
                                    {QStringLiteral("volumeName"), shownName(startupVolumeName())}});
    m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Tovik/shell/TrayPanel.qml")));
    m_panel = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constLast());
    // The panel's content is made when it opens and may grow while it is open (a
    // notice, the protected line): it is placed again whenever its size changes.
    auto placeIfOpen = [this] {
        if (m_panel->isVisible())
            placePanel();
    };
    connect(m_panel, &QWindow::widthChanged, this, placeIfOpen);
    connect(m_panel, &QWindow::heightChanged, this, placeIfOpen);
    createTray();
    // With a tray the application lives on when its window is closed; the tray's
    // "Open Tovik" brings the window back.
    QGuiApplication::setQuitOnLastWindowClosed(m_tray == nullptr);
    m_window->installEventFilter(this);
    // Its first size and minimum are the views' own, where the screen has room for them.
    new MainWindowFit(m_window);
    m_window->show();
    return m_window != nullptr;
}

void TovikApp::openMainWindow(const QString &screen)
{
    if (!screen.isEmpty())
        m_model->go(screen);
    if (!m_window)
        return;
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

void TovikApp::requestQuit()
{
    m_quitGuard->requestQuit();
}

bool TovikApp::eventFilter(QObject *watched, QEvent *event)
{
    // Without a tray, closing the main window ends the application: that is a quit
    // request like any other, so a removal run is never cut off without asking. Once
    // the guard lets the application end, the windows close as usual.
    if (watched == m_window && event->type() == QEvent::Close && QGuiApplication::quitOnLastWindowClosed()
        && m_quitGuard->state() != QuitGuard::State::Quitting) {
        event->ignore();
        m_quitGuard->requestQuit();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TovikApp::createTray()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    const QString resources = resourcesDir();
    m_tray = new QSystemTrayIcon(resources.isEmpty() ? QGuiApplication::windowIcon()
                                                     : QIcon(resources + QStringLiteral("/MenuBarIcon.svg")),
                                 this);
    m_trayMenu = std::make_unique<QMenu>();
    m_trayMenu->addAction(QStringLiteral("Open Tovik"), this, [this] { openMainWindow(); });
    QAction *check = m_trayMenu->addAction(QStringLiteral("Check for Updates…"), this,
                                           [this] { m_model->updates()->checkNow(); });
    auto updateCheck = [this, check] {
        check->setEnabled(m_model->updates()->isConfigured() && !m_model->updates()->isChecking());
    };
    updateCheck();
    connect(m_model->updates(), &UpdateController::isCheckingChanged, check, updateCheck);
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(QStringLiteral("Quit Tovik"), m_quitGuard, &QuitGuard::requestQuit);
    m_tray->setContextMenu(m_trayMenu.get());
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            toggleTrayPanel();
    });
    connect(m_model.get(), &AppModel::derivedChanged, this, &TovikApp::updateTrayLabel);
    updateTrayLabel();
    m_tray->show();
}

// The tray shows no text beside its icon here, so the reclaimable size is its tooltip.
void TovikApp::updateTrayLabel()
{
    if (!m_tray)
        return;
    const qint64 total = m_model->reclaimableBytes();
    m_tray->setToolTip(total < 1 ? QStringLiteral("Tovik")
                                 : QStringLiteral("Tovik — ") + bytesText(total, m_model->reclaimableComplete()));
}

void TovikApp::toggleTrayPanel()
{
    if (!m_panel)
        return;
    if (m_panel->isVisible()) {
        m_panel->hide();
        return;
    }
    // The panel's content is made as it is shown, and the size it then takes places it
    // again (above); placing it once more after showing covers a size that did not change.
    placePanel();
    m_panel->show();
    placePanel();
    m_panel->raise();
    m_panel->requestActivate();
}

void TovikApp::placePanel()
{
    const QRect icon = m_tray ? m_tray->geometry() : QRect();
    const QScreen *screen = icon.isValid() ? QGuiApplication::screenAt(icon.center()) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    m_panel->setPosition(panelPosition(m_panel->size(), icon, screen->availableGeometry()));
}

// The question itself is a card of the main window (QuitAlert), shown while the guard
// asks; the window comes forward so that it is seen, also when the window was closed to
// the tray.
void TovikApp::askBeforeQuitting()
{
    openMainWindow();
}
