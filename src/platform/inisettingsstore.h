#pragma once

#include "platform/settingsstore.h"

#include <QSettings>

// The production store: an INI file. QSettings writes a one-entry list as a plain
// value and an empty list as nothing, so lists are kept as QSettings arrays instead.
class IniSettingsStore final : public SettingsStore
{
public:
    explicit IniSettingsStore(const QString &filePath);

    // $XDG_CONFIG_HOME/tovik/tovik.conf, read at the call.
    static QString defaultFilePath();

    QVariant value(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    void remove(const QString &key) override;

    // Writes pending changes to the file now (QSettings also does so on its own).
    void sync();

private:
    void keepOwnFile();

    mutable QSettings m_settings;
};
