/*
 * Holds the persisted settings read from Prefs and writes all of them back whenever one is
 * assigned, but only once loadPrefs has finished. The colour scheme follows the theme mode and, in
 * system mode, the desktop's darkness flag. Desktop theme notices reach themeChanged and are read
 * again on a later event-loop turn. A non-empty exclusion draft is checked by exclusionProblem,
 * and its error is announced again whenever the draft or the exclusions change.
 */
#include "model/appsettings.h"

#include "core/pathsafety.h"
#include "platform/pathtext.h"
#include "platform/paths.h"
#include "platform/systemappearance.h"

#include <QDir>
#include <QTimer>

AppSettings::AppSettings(Prefs prefs, SystemAppearance *appearance, QObject *parent)
    : QObject(parent)
    , m_prefs(prefs)
    , m_appearance(appearance)
{
    // The appearance object is used here at once, so it must not be null.
    m_systemIsDark = systemAppearanceIsDark();
    // The error depends on both values, so each change also announces the error.
    connect(this, &AppSettings::wlDraftChanged, this, &AppSettings::exclusionErrorChanged);
    connect(this, &AppSettings::whitelistChanged, this, &AppSettings::exclusionErrorChanged);
}

QString AppSettings::themeModeName(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::light: return QStringLiteral("light");
    case ThemeMode::dark: return QStringLiteral("dark");
    // System falls through to the name after the switch.
    case ThemeMode::system: break;
    }
    return QStringLiteral("system");
}

std::optional<AppSettings::ThemeMode> AppSettings::themeModeFromName(const QString &raw)
{
    // Matching is exact: "dark" gives dark, while "Dark" or an unknown name gives nullopt.
    for (ThemeMode mode : {ThemeMode::system, ThemeMode::light, ThemeMode::dark}) {
        if (themeModeName(mode) == raw)
            return mode;
    }
    return std::nullopt;
}

AppSettings::ColorScheme AppSettings::colorScheme() const
{
    switch (m_themeMode) {
    case ThemeMode::light: return ColorScheme::light;
    case ThemeMode::dark: return ColorScheme::dark;
    case ThemeMode::system: break;
    }
    // Only system mode follows the desktop flag.
    return m_systemIsDark ? ColorScheme::dark : ColorScheme::light;
}

QString AppSettings::colorSchemeText() const
{
    return colorScheme() == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

void AppSettings::emitColorSchemeIfChanged(ColorScheme before)
{
    if (colorScheme() != before)
        emit colorSchemeChanged();
}

void AppSettings::setSystemIsDark(bool dark)
{
    if (m_systemIsDark == dark)
        return;
    // Taken before the flag changes, so colorSchemeChanged fires only if the scheme moves. In
    // light mode a desktop switch changes nothing visible.
    const ColorScheme before = colorScheme();
    m_systemIsDark = dark;
    emit systemIsDarkChanged();
    emitColorSchemeIfChanged(before);
}

void AppSettings::setWlDraft(const QString &draft)
{
    if (m_wlDraft == draft)
        return;
    m_wlDraft = draft;
    emit wlDraftChanged();
}

void AppSettings::setPrefsLoaded(bool loaded)
{
    if (m_prefsLoaded == loaded)
        return;
    m_prefsLoaded = loaded;
    emit prefsLoadedChanged();
}

void AppSettings::setThemeMode(ThemeMode mode)
{
    if (m_themeMode != mode) {
        const ColorScheme before = colorScheme();
        m_themeMode = mode;
        emit themeModeChanged();
        emitColorSchemeIfChanged(before);
    }
    // Saves even when the value is equal, so every assignment writes the settings.
    savePrefs();
}

void AppSettings::setPoll(int seconds)
{
    if (m_poll != seconds) {
        m_poll = seconds;
        emit pollChanged();
    }
    // Sent even for an equal value, so listeners hear every assignment.
    emit pollAssigned(m_poll);
    savePrefs();
}

void AppSettings::setThreshold(int percent)
{
    if (m_threshold != percent) {
        m_threshold = percent;
        emit thresholdChanged();
    }
    savePrefs();
}

void AppSettings::setTouchid(bool on)
{
    if (m_touchid != on) {
        m_touchid = on;
        emit touchidChanged();
    }
    savePrefs();
}

void AppSettings::setKeepInTrash(bool on)
{
    if (m_keepInTrash != on) {
        m_keepInTrash = on;
        emit keepInTrashChanged();
    }
    savePrefs();
}

void AppSettings::setWhitelist(const QStringList &entries)
{
    if (m_whitelist != entries) {
        m_whitelist = entries;
        emit whitelistChanged();
    }
    savePrefs();
}

void AppSettings::loadPrefs()
{
    // A stored name that is not recognized falls back to system.
    setThemeMode(themeModeFromName(m_prefs.themeMode()).value_or(ThemeMode::system));
    setPoll(m_prefs.pollInterval());
    setThreshold(m_prefs.diskThreshold());
    setTouchid(m_prefs.requireTouchID());
    setKeepInTrash(m_prefs.keepInTrash());
    setWhitelist(m_prefs.whitelist());
    // Marked loaded last, so the setters above save nothing and defaults never overwrite values
    // not yet read.
    setPrefsLoaded(true);
}

void AppSettings::savePrefs()
{
    // Writing before the first load would replace the stored settings with defaults.
    if (!m_prefsLoaded)
        return;
    // All six settings are written, not only the one that changed.
    m_prefs.setThemeMode(themeModeName(m_themeMode));
    m_prefs.setPollInterval(m_poll);
    m_prefs.setDiskThreshold(m_threshold);
    m_prefs.setRequireTouchID(m_touchid);
    m_prefs.setKeepInTrash(m_keepInTrash);
    m_prefs.setWhitelist(m_whitelist);
}

void AppSettings::setTheme(ThemeMode mode)
{
    setThemeMode(mode);
    // Switching to system reads the desktop again at once, without waiting for a notice.
    if (mode == ThemeMode::system)
        setSystemIsDark(systemAppearanceIsDark());
}

bool AppSettings::systemAppearanceIsDark()
{
    return m_appearance->isDark();
}

void AppSettings::themeChanged()
{
    // The desktop may announce the change before every reader sees the new scheme.
    QTimer::singleShot(0, this, [this] { setSystemIsDark(systemAppearanceIsDark()); });
}

QString AppSettings::pollLabel() const
{
    // 1 gives "1 second", 5 gives "5 seconds", and 0 gives "0 seconds".
    return m_poll == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(m_poll);
}

std::optional<QString> AppSettings::exclusionError() const
{
    // An empty draft shows no error, although exclusionProblem would ask for a path.
    if (m_wlDraft.isEmpty())
        return std::nullopt;
    return exclusionProblem(m_wlDraft, m_whitelist);
}

QVariant AppSettings::exclusionErrorVariant() const
{
    const std::optional<QString> error = exclusionError();
    return error ? QVariant(*error) : QVariant();
}

namespace {
// The draft as an absolute path: trimmed, "~" expanded, "." and ".." resolved,
// doubled and trailing slashes removed. Empty when it is not absolute.
QString exclusionPath(const QString &draft)
{
    const QString expanded = expandedEntry(draft.trimmed());
    // A relative draft such as "Library" gives empty. cleanPath then turns "/a//b/../c/" into
    // "/a/c".
    if (!expanded.startsWith(QLatin1Char('/')))
        return {};
    return QDir::cleanPath(expanded);
}
} // namespace

std::optional<QString> AppSettings::exclusionProblem(const QString &draft, const QStringList &existing)
{
    if (draft.trimmed().isEmpty())
        return QStringLiteral("Enter a path.");
    const QString path = exclusionPath(draft);
    if (path.isEmpty())
        return QStringLiteral("Enter a full path, starting with / or ~.");
    // Excluding the home folder or the root is refused.
    if (path == QDir::cleanPath(homePath()) || path == QLatin1String("/"))
        return QStringLiteral("That would exclude everything, switching Tovik off.");
    // Each stored entry is converted with storedPathText before the coverage check.
    if (std::any_of(existing.begin(), existing.end(),
                    [&](const QString &entry) { return exclusionCovers(storedPathText(entry), path); }))
        return QStringLiteral("Already covered by an existing exclusion.");
    return std::nullopt;
}

void AppSettings::addExclusion()
{
    // Any problem makes the add do nothing; exclusionError already shows why.
    if (exclusionProblem(m_wlDraft, m_whitelist))
        return;
    // The cleaned path is stored in abbreviated form. Clearing the draft afterwards also clears
    // the error.
    setWhitelist(m_whitelist + QStringList{abbreviatedEntry(exclusionPath(m_wlDraft))});
    setWlDraft(QString());
}

void AppSettings::removeExclusion(const QString &entry)
{
    QStringList kept = m_whitelist;
    // Removes every equal entry. An entry that is not listed changes nothing, but setWhitelist
    // still saves.
    kept.removeAll(entry);
    setWhitelist(kept);
}
