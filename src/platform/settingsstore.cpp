/*
 * Converts stored settings values to integers and Booleans the same way, whatever type a store
 * keeps them as. integer() and boolean() read value(key), give none for an absent key, and pass
 * the QVariant to integerOf() or booleanOf(), which switch on its type; booleanOf() sends integer
 * types through integerOf().
 */
#include "platform/settingsstore.h"

#include <cmath>
#include <limits>

namespace {

qint64 truncated(double number)
{
    if (!std::isfinite(number))
        return 0;
    const double whole = std::trunc(number);
    // 2^63 is exactly representable; anything at or past it stays at the ends.
    if (whole >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (whole <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(whole);
}

qint64 integerOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return value.toLongLong();
    case QMetaType::ULongLong:
        // Values above qint64's maximum clamp to it rather than wrapping to a negative number.
        return qint64(std::min<qulonglong>(value.toULongLong(), qulonglong(std::numeric_limits<qint64>::max())));
    case QMetaType::Float:
    case QMetaType::Double:
        return truncated(value.toDouble());
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        bool ok = false;
        const qint64 exact = text.toLongLong(&ok);
        if (ok)
            return exact;
        const double number = text.toDouble(&ok);
        return ok ? truncated(number) : 0;
    }
    default:
        return 0;
    }
}

std::optional<bool> booleanOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return integerOf(value) != 0;
    case QMetaType::Float:
    case QMetaType::Double: {
        const double number = value.toDouble();
        // NaN is neither true nor false, so none, whereas integerOf() reads it as 0.
        if (std::isnan(number))
            return std::nullopt;
        return number != 0;
    }
    case QMetaType::QString: {
        // Trimmed and lowered, so " YES " is true; the text "2" is none, unlike the number 2.
        const QString text = value.toString().trimmed().toLower();
        if (text == u"true" || text == u"yes" || text == u"1")
            return true;
        if (text == u"false" || text == u"no" || text == u"0")
            return false;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<qint64> SettingsStore::integer(const QString &key) const
{
    const QVariant stored = value(key);
    if (!stored.isValid())
        return std::nullopt;
    return integerOf(stored);
}

std::optional<bool> SettingsStore::boolean(const QString &key) const
{
    const QVariant stored = value(key);
    if (!stored.isValid())
        return std::nullopt;
    return booleanOf(stored);
}
