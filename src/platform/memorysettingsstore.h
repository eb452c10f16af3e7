#pragma once

#include "platform/settingsstore.h"

#include <QHash>

// The store for tests: values keep the exact type they were given (a number stays a
// number), so that mistyped settings can be planted.
class MemorySettingsStore final : public SettingsStore
{
public:
    QVariant value(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    void remove(const QString &key) override;

private:
    QHash<QString, QVariant> m_values;
};
