#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The per-user key-value store behind Prefs. Absent keys read as an invalid QVariant.
// A list (QStringList or QVariantList) always reads back as a QVariantList, also when
// it holds one entry or none.
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;

    virtual QVariant value(const QString &key) const = 0;
    // An invalid value removes the key.
    virtual void setValue(const QString &key, const QVariant &value) = 0;
    virtual void remove(const QString &key) = 0;

    bool contains(const QString &key) const { return value(key).isValid(); }

    // The one conversion of stored values, so that every store reads alike whatever
    // type it keeps a value as (an INI file gives everything back as text). None when
    // the key is absent.
    // An integer: numbers and numeric texts truncated toward zero; anything else is 0.
    std::optional<qint64> integer(const QString &key) const;
    // A Boolean: true, false, yes, no, 1 and 0 as text in any case, or a number (not 0
    // is true); none for anything else.
    std::optional<bool> boolean(const QString &key) const;
};
