/*
 * Says whether the desktop prefers a dark appearance, from the freedesktop portal's color-scheme
 * setting when the session bus offers one, else from the installed fallback, else light. The
 * constructor subscribes to the portal's SettingChanged signal. The first isDark() call asks the
 * portal once and caches the answer. Each later signal for the appearance key overwrites that
 * cache and emits themeChanged, as reportThemeChange() also does for the shell.
 */
#include "systemappearance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString schemeKey = QStringLiteral("color-scheme");

// The portal's color-scheme: 0 no preference, 1 prefer dark, 2 prefer light.
std::optional<bool> schemeIsDark(const QVariant &value)
{
    QVariant v = value;
    // Read() wraps the value in one variant more than the signal does.
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = v.toUInt(&ok);
    // A value that is not a number, or scheme 0, gives no answer, so the fallback decides; scheme
    // 2 gives false (light).
    if (!ok || scheme == 0)
        return std::nullopt;
    return scheme == 1;
}
} // namespace

SystemAppearance::SystemAppearance(QObject *parent)
    : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        // Without a bus no subscription is made, and changes then arrive only through
        // reportThemeChange().
        bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                    SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
    }
}

bool SystemAppearance::isDark()
{
    if (!m_portalRead) {
        // Set before asking, so a portal that gave no answer is not asked again on each call; only
        // a later signal replaces that empty result.
        m_portalRead = true;
        m_portalDark = readPortal();
    }
    if (m_portalDark)
        return *m_portalDark;
    // With no fallback installed, the answer is light.
    return m_fallback ? m_fallback() : false;
}

void SystemAppearance::setFallback(std::function<bool()> fallback)
{
    m_fallback = std::move(fallback);
}

void SystemAppearance::reportThemeChange()
{
    emit themeChanged();
}

void SystemAppearance::portalSettingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    if (group != appearanceGroup || key != schemeKey)
        return;
    // Marks the portal as read, so a signal that comes before the first isDark() spares the
    // blocking Read call.
    m_portalRead = true;
    m_portalDark = schemeIsDark(value.variant());
    emit themeChanged();
}

std::optional<bool> SystemAppearance::readPortal()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(portalService))
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                       QStringLiteral("Read"));
    call << appearanceGroup << schemeKey;
    // Asked once at start-up; a portal that hangs must not hold the window for long.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 1000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return schemeIsDark(reply.arguments().constFirst());
}

// Compiled here rather than with the layer's other classes: see CMakeLists.txt.
#include "moc_systemappearance.cpp"
