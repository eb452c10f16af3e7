/*
 * Holds the shown screen, the optional card over it, and the folders the access probe found
 * unreadable. Each setter notifies only on a real change. The probe runs on the default pool, and
 * its result is applied back on this object's thread. On first start the introduction appears only
 * when the probe found something. A recheck always replaces the list and logs what is still
 * blocked. Dismissing the introduction records it in the preferences, so maybeShowAccessIntro()
 * does nothing afterwards.
 */
#include "model/navigation.h"

#include "core/log.h"
#include "platform/desktopservices.h"
#include "platform/pathtext.h"
#include "platform/pools.h"
#include "platform/poolwork.h"

#include <QTimer>

Navigation::Navigation(Prefs prefs, AccessProbe accessProbe, DesktopServices *desktop, QObject *parent)
    : QObject(parent)
    , m_prefs(prefs)
    , m_accessProbe(std::move(accessProbe))
    , m_desktop(desktop)
{
}

void Navigation::setScreen(const QString &screen)
{
    if (m_screen == screen)
        return;
    m_screen = screen;
    emit screenChanged();
}

void Navigation::setSheet(const std::optional<QString> &kind)
{
    if (m_sheet == kind)
        return;
    m_sheet = kind;
    emit sheetChanged();
}

void Navigation::go(const QString &screen)
{
    setScreen(screen);
    setSheet(std::nullopt);
}

QVariant Navigation::sheetVariant() const
{
    return m_sheet ? QVariant(*m_sheet) : QVariant();
}

// null and undefined mean none; anything else is taken as its text.
void Navigation::setSheetVariant(const QVariant &value)
{
    // Both an invalid and a null variant clear the card; any other value opens the card named by
    // its text.
    if (value.isNull() || !value.isValid())
        setSheet(std::nullopt);
    else
        setSheet(value.toString());
}

QVariantList Navigation::blockedLocationsVariant() const
{
    QVariantList out;
    for (const DiskAccess::Location &location : m_blockedLocations) {
        out.append(QVariantMap{{QStringLiteral("id"), location.id},
                               {QStringLiteral("label"), location.label},
                               {QStringLiteral("url"), pathShown(location.url)}});
    }
    return out;
}

void Navigation::setBlockedLocations(const QList<DiskAccess::Location> &locations)
{
    if (m_blockedLocations == locations)
        return;
    m_blockedLocations = locations;
    emit blockedLocationsChanged();
}

void Navigation::setShowAccessIntro(bool shown)
{
    if (m_showAccessIntro == shown)
        return;
    m_showAccessIntro = shown;
    emit showAccessIntroChanged();
}

void Navigation::runAccessProbe(std::function<void(const QList<DiskAccess::Location> &)> apply)
{
    runInPool(defaultPool(), this, m_accessProbe, std::move(apply));
}

void Navigation::maybeShowAccessIntro()
{
    if (m_prefs.seenAccessIntro())
        return;
    // The probe is deferred to the event loop, so it starts only after the caller and the current
    // event have finished.
    QTimer::singleShot(0, this, &Navigation::probeAccess);
}

void Navigation::probeAccess()
{
    runAccessProbe([this](const QList<DiskAccess::Location> &blocked) {
        if (blocked.isEmpty())
            return;
        setBlockedLocations(blocked);
        setShowAccessIntro(true);
    });
}

void Navigation::recheckAccess()
{
    runAccessProbe([this](const QList<DiskAccess::Location> &blocked) {
        setBlockedLocations(blocked);
        if (blocked.isEmpty())
            return;
        QStringList labels;
        for (const DiskAccess::Location &location : blocked)
            labels.append(location.label);
        Log::blockedByPrivacy(labels);
    });
}

void Navigation::dismissAccessIntro(bool openSettings)
{
    setShowAccessIntro(false);
    m_prefs.setSeenAccessIntro(true);
    if (openSettings)
        openAccessSettings();
    Log::accessIntroShown(openSettings);
}

void Navigation::openAccessSettings()
{
    // When no folder is blocked, an empty address is passed.
    m_desktop->openAccessSettings(m_blockedLocations.isEmpty() ? QByteArray() : m_blockedLocations.first().url);
}
