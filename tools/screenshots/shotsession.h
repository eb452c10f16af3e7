#pragma once

#include <QString>
#include <QStringList>

#include <atomic>

class AppModel;
class QQuickItem;
class QQuickWindow;
class TovikApp;

// Walks the running application through every screen and overlay, in dark and in
// light, and writes one PNG of each into a folder. Each picture waits for what it
// shows (a scan's result, a list, an overlay's entrance) rather than for a time.
class ShotSession
{
public:
    // accessWithheld is what the model's access probe reports while the access
    // introduction is being pictured; themes are "dark" and/or "light", in order.
    ShotSession(TovikApp &app, QString outDir, QStringList themes, std::atomic_bool &accessWithheld);

    // False when any view failed to load or any picture could not be made.
    bool run();

private:
    void shootScreens(const QStringList &screens, const QString &state, const QString &theme);
    bool loadEverything();
    void shootOverlays(const QString &theme);
    bool shootConfirmation(const QString &theme);
    bool shootAccessIntro(const QString &theme);
    bool shootProgress(const QString &theme);
    bool shootQuitAlert(const QString &theme);
    bool shootContextMenu(const QString &theme);
    bool shootMenuBar(const QString &theme);
    bool shootNotice(const QString &theme);
    bool shootNarrow(const QString &theme);
    bool shootSmall(const QString &theme);

    bool setTheme(const QString &theme);
    bool showScreen(const QString &screen);
    bool waitForScreenData(const QString &screen);
    bool save(QQuickWindow *window, const QString &name);
    bool fail(const QString &what);

    AppModel *model() const;
    QQuickItem *rootView() const;

    TovikApp &m_app;
    QString m_outDir;
    QStringList m_themes;
    std::atomic_bool &m_accessWithheld;
    int m_failures = 0;
};
