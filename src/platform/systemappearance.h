#pragma once

#include <QDBusVariant>
#include <QObject>

#include <functional>
#include <optional>

// Whether the desktop prefers a dark appearance, and when that changes.
// The freedesktop portal's colour scheme answers where a portal runs; elsewhere the
// fallback (the shell hands in the lightness of the application palette) decides.
// Virtual so that tests can stand in a fixed appearance.
class SystemAppearance : public QObject
{
    Q_OBJECT

public:
    explicit SystemAppearance(QObject *parent = nullptr);

    virtual bool isDark();

    // The answer when no portal gives one; the shell installs the palette test here.
    void setFallback(std::function<bool()> fallback);

    // The shell calls this on the application's theme and palette change events.
    void reportThemeChange();

signals:
    void themeChanged();

private slots:
    // Connected by name: the bus delivers its signals only to declared slots.
    void portalSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    std::optional<bool> readPortal();

    std::function<bool()> m_fallback;
    std::optional<bool> m_portalDark;
    bool m_portalRead = false;
};
