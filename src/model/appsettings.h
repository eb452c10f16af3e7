#pragma once

#include "core/prefs.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class SystemAppearance;

// The persisted settings and what derives from them: the theme and the colour scheme
// it gives with the desktop's, the status poll interval, the disk threshold, the
// authentication switch, the Trash switch and the exclusions with their draft.
// The settings' change handlers run (and save) at every assignment, also of an equal
// value; observers hear only changes.
class AppSettings : public QObject
{
    Q_OBJECT

    Q_PROPERTY(QString themeMode READ themeModeText NOTIFY themeModeChanged)
    Q_PROPERTY(QString colorScheme READ colorSchemeText NOTIFY colorSchemeChanged)
    Q_PROPERTY(int poll READ poll WRITE setPoll NOTIFY pollChanged)
    Q_PROPERTY(QString pollLabel READ pollLabel NOTIFY pollChanged)
    Q_PROPERTY(int threshold READ threshold WRITE setThreshold NOTIFY thresholdChanged)
    Q_PROPERTY(bool touchid READ touchid WRITE setTouchid NOTIFY touchidChanged)
    Q_PROPERTY(bool keepInTrash READ keepInTrash WRITE setKeepInTrash NOTIFY keepInTrashChanged)
    Q_PROPERTY(QStringList whitelist READ whitelist WRITE setWhitelist NOTIFY whitelistChanged)
    Q_PROPERTY(QString wlDraft READ wlDraft WRITE setWlDraft NOTIFY wlDraftChanged)
    Q_PROPERTY(QVariant exclusionError READ exclusionErrorVariant NOTIFY exclusionErrorChanged)

public:
    enum class ThemeMode { system, light, dark };
    Q_ENUM(ThemeMode)
    enum class ColorScheme { light, dark };
    Q_ENUM(ColorScheme)

    // The appearance must outlive the settings.
    AppSettings(Prefs prefs, SystemAppearance *appearance, QObject *parent = nullptr);

    static QString themeModeName(ThemeMode mode);
    static std::optional<ThemeMode> themeModeFromName(const QString &raw);
    static std::optional<QString> exclusionProblem(const QString &draft, const QStringList &existing);

    ThemeMode themeMode() const { return m_themeMode; }
    QString themeModeText() const { return themeModeName(m_themeMode); }
    bool systemIsDark() const { return m_systemIsDark; }
    ColorScheme colorScheme() const;
    QString colorSchemeText() const;
    int poll() const { return m_poll; }
    QString pollLabel() const;
    int threshold() const { return m_threshold; }
    bool touchid() const { return m_touchid; }
    bool keepInTrash() const { return m_keepInTrash; }
    QStringList whitelist() const { return m_whitelist; }
    QString wlDraft() const { return m_wlDraft; }
    bool prefsLoaded() const { return m_prefsLoaded; }
    std::optional<QString> exclusionError() const;

    void setThemeMode(ThemeMode mode);
    void setPoll(int seconds);
    void setThreshold(int percent);
    void setTouchid(bool on);
    void setKeepInTrash(bool on);
    void setWhitelist(const QStringList &entries);
    void setSystemIsDark(bool dark);
    void setWlDraft(const QString &draft);

    void loadPrefs();
    void savePrefs();
    void setTheme(ThemeMode mode);
    bool systemAppearanceIsDark();
    void themeChanged();
    void addExclusion();
    void removeExclusion(const QString &entry);

signals:
    void themeModeChanged();
    void systemIsDarkChanged();
    void colorSchemeChanged();
    void pollChanged();
    // At every assignment of the poll interval, also of an equal one.
    void pollAssigned(int seconds);
    void thresholdChanged();
    void touchidChanged();
    void keepInTrashChanged();
    void whitelistChanged();
    void wlDraftChanged();
    void prefsLoadedChanged();
    // Follows the draft and the exclusions, the error's two inputs.
    void exclusionErrorChanged();

private:
    QVariant exclusionErrorVariant() const;
    void setPrefsLoaded(bool loaded);
    void emitColorSchemeIfChanged(ColorScheme before);

    Prefs m_prefs;
    SystemAppearance *m_appearance = nullptr;
    ThemeMode m_themeMode = ThemeMode::system;
    bool m_systemIsDark = true;
    int m_poll = 1;
    int m_threshold = 80;
    bool m_touchid = true;
    bool m_keepInTrash = true;
    QStringList m_whitelist;
    QString m_wlDraft;
    bool m_prefsLoaded = false;
};
