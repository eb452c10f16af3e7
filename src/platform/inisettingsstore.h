#pragma once

#include "platform/settingsstore.h"
#include "platform/uniquefd.h"

#include <QSettings>

#include <memory>

// The production store: an INI file. QSettings writes a one-entry list as a plain
// value and an empty list as nothing, so lists are kept as QSettings arrays instead.
class IniSettingsStore final : public SettingsStore
{
public:
    // The file `fileName` in the open folder `folder`, which the store keeps: the file
    // is read, written and replaced through that descriptor, never by the folder's path.
    IniSettingsStore(UniqueFd folder, const QString &fileName);

    // Tovik's settings folder, $XDG_CONFIG_HOME/tovik, read at the call, and the file's
    // name in it.
    static QByteArray defaultFolder();
    static QString defaultFileName() { return QStringLiteral("tovik.conf"); }
    // The settings in the default folder, made and opened as one of Tovik's own folders
    // (OwnFolder); none when that folder is not the user's to keep them in.
    static std::unique_ptr<IniSettingsStore> openDefault();

    QVariant value(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    void remove(const QString &key) override;

    // Writes pending changes to the file now (QSettings also does so on its own).
    void sync();

private:
    void keepOwnFile();

    UniqueFd m_folder; // before the settings, which save as they go
    QByteArray m_fileName; // the name's bytes, as QSettings opens it
    mutable QSettings m_settings;
};
