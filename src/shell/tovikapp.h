#pragma once

#include "model/appmodelseams.h"

#include <QObject>
#include <QPointer>
#include <memory>

class AppModel;
class QMenu;
class QQmlApplicationEngine;
#include <QQuickWindow>
class QSystemTrayIcon;
class QuitGuard;
class SettingsStore;

// The application itself: the one AppModel over the user's settings, the main window,
// the tray icon with its panel and menu ("Open Tovik", "Check for Updates…", "Quit
// Tovik"), and the quit guard that every quit request goes through.
class TovikApp : public QObject
{
    Q_OBJECT

public:
    explicit TovikApp(QObject *parent = nullptr);
    ~TovikApp() override;

    // Creates the model and shows the main window; false when the views cannot load.
    // The seams are the model's own; the screenshot harness stages states through them.
    bool start(AppModelSeams seams = {});

    AppModel *model() const { return m_model.get(); }
    QQuickWindow *mainWindow() const { return m_window; }
    QQuickWindow *trayPanel() const { return m_panel; }
    QuitGuard *quitGuard() const { return m_quitGuard; }

    // Brings the main window back (the window may have been closed), after switching to
    // the screen when one is given.
    Q_INVOKABLE void openMainWindow(const QString &screen = {});
    Q_INVOKABLE void requestQuit();
    void toggleTrayPanel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createTray();
    void updateTrayLabel();
    void askBeforeQuitting();
    void placePanel();

    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<AppModel> m_model;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QuitGuard *m_quitGuard = nullptr;
    QPointer<QQuickWindow> m_window;
    QPointer<QQuickWindow> m_panel;
    QSystemTrayIcon *m_tray = nullptr;
    std::unique_ptr<QMenu> m_trayMenu;
};
