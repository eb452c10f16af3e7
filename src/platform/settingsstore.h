#pragma once

#include <QString>
#include <QVariant>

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
};
