#pragma once

#include "core/diskaccess.h"
#include "core/prefs.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>

class DesktopServices;

// Where the user is and what stands in the way: the screen shown, the confirmation
// card asked for, and the folders Tovik may not read, with the introduction that
// names them on the first start.
class Navigation : public QObject
{
    Q_OBJECT

    Q_PROPERTY(QString screen READ screen NOTIFY screenChanged)
    Q_PROPERTY(QVariant sheet READ sheetVariant WRITE setSheetVariant NOTIFY sheetChanged)
    Q_PROPERTY(QVariantList blockedLocations READ blockedLocationsVariant NOTIFY blockedLocationsChanged)
    Q_PROPERTY(bool showAccessIntro READ showAccessIntro NOTIFY showAccessIntroChanged)

public:
    using AccessProbe = std::function<QList<DiskAccess::Location>()>;

    // The probe runs on a pool thread; the desktop must outlive the navigation.
    Navigation(Prefs prefs, AccessProbe accessProbe, DesktopServices *desktop, QObject *parent = nullptr);

    QString screen() const { return m_screen; }
    std::optional<QString> sheet() const { return m_sheet; }
    const QList<DiskAccess::Location> &blockedLocations() const { return m_blockedLocations; }
    bool showAccessIntro() const { return m_showAccessIntro; }

    void setScreen(const QString &screen);
    void setSheet(const std::optional<QString> &kind);
    // Shows the screen with no card over it.
    void go(const QString &screen);

    void maybeShowAccessIntro();
    void probeAccess();
    void recheckAccess();
    void dismissAccessIntro(bool openSettings);
    // Where access to the first blocked folder is granted; the access notices' button.
    void openAccessSettings();

    // The QML faces of the card and of the blocked folders.
    QVariant sheetVariant() const;
    void setSheetVariant(const QVariant &value);
    QVariantList blockedLocationsVariant() const;

signals:
    void screenChanged();
    void sheetChanged();
    void blockedLocationsChanged();
    void showAccessIntroChanged();

private:
    void setBlockedLocations(const QList<DiskAccess::Location> &locations);
    void setShowAccessIntro(bool shown);
    void runAccessProbe(std::function<void(const QList<DiskAccess::Location> &)> apply);

    Prefs m_prefs;
    AccessProbe m_accessProbe;
    DesktopServices *m_desktop = nullptr;
    QString m_screen = QStringLiteral("home");
    std::optional<QString> m_sheet;
    QList<DiskAccess::Location> m_blockedLocations;
    bool m_showAccessIntro = false;
};
