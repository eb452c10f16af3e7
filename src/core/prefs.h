#pragma once

#include "platform/settingsstore.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The only reader and writer of the "tovik." settings. Keeps no cache: every read asks
// the store and every write replaces the stored value at once. Copies share the store,
// which must outlive them. Reads never fail: absent or mistyped values give defaults,
// numbers are clamped.
class Prefs
{
public:
    static inline const QString pollIntervalKey = QStringLiteral("tovik.pollInterval");
    static inline const QString diskThresholdKey = QStringLiteral("tovik.diskThreshold");
    static inline const QString requireTouchIDKey = QStringLiteral("tovik.requireTouchID");
    static inline const QString keepInTrashKey = QStringLiteral("tovik.keepInTrash");
    static inline const QString whitelistKey = QStringLiteral("tovik.whitelist");
    static inline const QString themeModeKey = QStringLiteral("tovik.themeMode");
    static inline const QString seenAccessIntroKey = QStringLiteral("tovik.seenAccessIntro");
    static inline const QString lastUpdateCheckKey = QStringLiteral("tovik.lastUpdateCheck");

    explicit Prefs(SettingsStore &store) : m_d(&store) {}

    SettingsStore &d() const { return *m_d; }

    int pollInterval() const;   // seconds, 1...60, default 1
    int diskThreshold() const;  // percent of CPU for the Status alert, 1...100, default 80
    bool requireTouchID() const; // default true
    bool keepInTrash() const;   // default true
    QStringList whitelist() const;
    // "system", "light" or "dark"; anything else reads as "system".
    QString themeMode() const;
    bool seenAccessIntro() const; // default false
    // Seconds since 1970 (UTC) of the last automatic update check; 0 means never.
    double lastUpdateCheck() const;

    void setPollInterval(int seconds);    // clamped to 1...60
    void setDiskThreshold(int percent);   // clamped to 1...100
    void setRequireTouchID(bool on);
    void setKeepInTrash(bool on);
    void setWhitelist(const QStringList &entries); // empty texts are dropped
    void setThemeMode(const QString &mode);
    void setSeenAccessIntro(bool seen);
    void setLastUpdateCheck(const std::optional<QDateTime> &when); // none stores 0

private:
    int readClamped(const QString &key, int absent, int low, int high) const;
    bool readBool(const QString &key, bool absent) const;

    SettingsStore *m_d;
};
