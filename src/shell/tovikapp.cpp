#include "tovikapp.h"

#include "core/formatbytes.h"
#include "core/prefs.h"
#include "core/updatecontroller.h"
#include "imageproviders.h"
#include "model/appmodel.h"
#include "platform/inisettingsstore.h"
#include "platform/paths.h"
#include "quitguard.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QMenu>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QStorageInfo>
#include <QSystemTrayIcon>

namespace {

QString volumeName()
{
    const QString name = QStorageInfo(homePath()).displayName();
    // The root volume of most Linux systems has no label: the panel then shows the
    // name the views were written with.
    return name.isEmpty() || name == QLatin1String("/") ? QStringLiteral("Macintosh HD") : name;
}

} // namespace

TovikApp::TovikApp(QObject *parent)
    : QObject(parent)
{
}

TovikApp::~TovikApp()
{
    // Views go before the model they read.
    m_engine.reset();
}

bool TovikApp::start(AppModelSeams seams)
{
    const QString settingsFile = IniSettingsStore::defaultFilePath();
    QDir().mkpath(QFileInfo(settingsFile).absolutePath());
    m_store = std::make_unique<IniSettingsStore>(settingsFile);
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
                                    {QStringLiteral("volumeName"), volumeName()}});
    m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Tovik/shell/TrayPanel.qml")));
    m_panel = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constLast());
    createTray();
    // With a tray the application lives on when its window is closed; the tray's
    // "Open Tovik" brings the window back.
    QGuiApplication::setQuitOnLastWindowClosed(m_tray == nullptr);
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

void TovikApp::createTray()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray = new QSystemTrayIcon(QIcon(resourcesDir() + QStringLiteral("/MenuBarIcon.svg")), this);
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
    m_tray->setToolTip(total < 1 ? QStringLiteral("Tovik") : QStringLiteral("Tovik — ") + formatBytes(total));
}

void TovikApp::toggleTrayPanel()
{
    if (!m_panel)
        return;
    if (m_panel->isVisible()) {
        m_panel->hide();
        return;
    }
    placePanel();
    m_panel->show();
    m_panel->raise();
    m_panel->requestActivate();
}

void TovikApp::placePanel()
{
    const QRect icon = m_tray ? m_tray->geometry() : QRect();
    const QScreen *screen = icon.isValid() ? QGuiApplication::screenAt(icon.center()) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    QPoint at = icon.isValid() ? QPoint(icon.center().x() - m_panel->width() / 2, icon.bottom() + 4)
                               : QPoint(area.right() - m_panel->width() - 8, area.top() + 8);
    if (at.y() + m_panel->height() > area.bottom())
        at.setY(icon.top() - m_panel->height() - 4);
    at.setX(std::clamp(at.x(), area.left(), area.right() - m_panel->width()));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - m_panel->height())));
    m_panel->setPosition(at);
}

// The question itself is a card of the main window (QuitAlert), shown while the guard
// asks; the window comes forward so that it is seen, also when the window was closed to
// the tray.
void TovikApp::askBeforeQuitting()
{
    openMainWindow();
}
