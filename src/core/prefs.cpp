/*
 * Each preference is read and written straight through the settings store, with nothing kept
 * between calls. Integer reads clamp a stored number to the range its setter also clamps to, and a
 * missing key gives the default. Boolean and text reads fall back to their defaults when the
 * stored value has another type.
 */
#include "core/prefs.h"

#include <algorithm>

// The stored number is clamped while it is still 64-bit, so a stored 5000000000 reads as 60 for
// the poll interval instead of wrapping when narrowed to int.
int Prefs::readClamped(const QString &key, int absent, int low, int high) const
{
    const std::optional<qint64> stored = m_d->integer(key);
    // A value that is no number reads as 0, and so as the low end after the clamp.
    return stored ? int(std::clamp<qint64>(*stored, low, high)) : absent;
}

bool Prefs::readBool(const QString &key, bool absent) const
{
    return m_d->boolean(key).value_or(absent);
}

int Prefs::pollInterval() const
{
    return readClamped(pollIntervalKey, 1, 1, 60);
}

int Prefs::diskThreshold() const
{
    return readClamped(diskThresholdKey, 80, 1, 100);
}

bool Prefs::requireTouchID() const
{
    return readBool(requireTouchIDKey, true);
}

bool Prefs::keepInTrash() const
{
    return readBool(keepInTrashKey, true);
}

// A stored QStringList turns into a list of QString variants, so both stored forms pass the
// element check; empty entries are skipped, as setWhitelist() drops them on write.
QStringList Prefs::whitelist() const
{
    const QVariant stored = m_d->value(whitelistKey);
    if (stored.typeId() != QMetaType::QVariantList && stored.typeId() != QMetaType::QStringList)
        return {};
    QStringList entries;
    const QVariantList list = stored.toList();
    for (const QVariant &element : list) {
        // One foreign element makes the whole list untrustworthy, not just that entry.
        if (element.typeId() != QMetaType::QString)
            return {};
        const QString entry = element.toString();
        if (!entry.isEmpty())
            entries.append(entry);
    }
    return entries;
}

QString Prefs::themeMode() const
{
    const QVariant stored = m_d->value(themeModeKey);
    if (stored.typeId() == QMetaType::QString) {
        const QString mode = stored.toString();
        if (mode == u"light" || mode == u"dark")
            return mode;
    }
    return QStringLiteral("system");
}

bool Prefs::seenAccessIntro() const
{
    return readBool(seenAccessIntroKey, false);
}

double Prefs::lastUpdateCheck() const
{
    bool ok = false;
    // A value that does not convert to a number reads as 0, the same as never.
    const double seconds = m_d->value(lastUpdateCheckKey).toDouble(&ok);
    return ok ? seconds : 0.0;
}

void Prefs::setPollInterval(int seconds)
{
    m_d->setValue(pollIntervalKey, std::clamp(seconds, 1, 60));
}

void Prefs::setDiskThreshold(int percent)
{
    m_d->setValue(diskThresholdKey, std::clamp(percent, 1, 100));
}

void Prefs::setRequireTouchID(bool on)
{
    m_d->setValue(requireTouchIDKey, on);
}

void Prefs::setKeepInTrash(bool on)
{
    m_d->setValue(keepInTrashKey, on);
}

void Prefs::setWhitelist(const QStringList &entries)
{
    QStringList kept = entries;
    kept.removeAll(QString());
    m_d->setValue(whitelistKey, kept);
}

// Any text is stored; themeMode() reads everything but "light" and "dark" back as "system".
void Prefs::setThemeMode(const QString &mode)
{
    m_d->setValue(themeModeKey, mode);
}

void Prefs::setSeenAccessIntro(bool seen)
{
    m_d->setValue(seenAccessIntroKey, seen);
}

void Prefs::setLastUpdateCheck(const std::optional<QDateTime> &when)
{
    // Milliseconds over 1000 keep the fraction: 1500 ms after the epoch stores 1.5.
    if (when)
        m_d->setValue(lastUpdateCheckKey, double(when->toMSecsSinceEpoch()) / 1000.0);
    else
        m_d->setValue(lastUpdateCheckKey, 0);
}
