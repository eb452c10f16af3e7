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
    // Every picture's name without its scheme ("home-empty", "confirm"), in the order taken.
    static QStringList pictures();

    // accessWithheld is what the model's access probe reports while the access
    // introduction is being pictured; themes are "dark" and/or "light", in order;
    // only names the pictures to take (from pictures()), all of them when empty.
    ShotSession(TovikApp &app, QString outDir, QStringList themes, QStringList only, std::atomic_bool &accessWithheld);

    // False when any view failed to load or any picture could not be made.
    bool run();

private:
    // An overlay's picture, and whether it is taken at the narrowest window.
    struct Overlay
    {
        const char *picture;
        bool (ShotSession::*shoot)(const QString &theme);
        bool narrowest;
    };
    static const Overlay overlays[];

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
    bool shootSharingTag(const QString &theme);
    bool shootLongCrumb(const QString &theme);
    bool shootSmall(const QString &theme);

    bool wanted(const QString &picture) const;
    bool wantsAny(const QStringList &screens, const QString &state) const;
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
    QStringList m_only;
    std::atomic_bool &m_accessWithheld;
    int m_failures = 0;
};
