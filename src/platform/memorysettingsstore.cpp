/*
 * Holds settings in a hash in memory; storing an invalid value deletes the key, and a stored
 * string list reads back as a plain variant list.
 */
#include "platform/memorysettingsstore.h"

QVariant MemorySettingsStore::value(const QString &key) const
{
    const QVariant stored = m_values.value(key);
    if (stored.typeId() == QMetaType::QStringList)
        return QVariant(stored.toList());
    return stored;
}

void MemorySettingsStore::setValue(const QString &key, const QVariant &value)
{
    if (!value.isValid())
        m_values.remove(key);
    else
        m_values.insert(key, value);
}

void MemorySettingsStore::remove(const QString &key)
{
    m_values.remove(key);
}
