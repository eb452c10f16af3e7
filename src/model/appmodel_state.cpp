#include "appmodel.h"

#include "core/crashlog.h"
#include "core/log.h"
#include "core/pathsafety.h"
#include "platform/desktopservices.h"
#include "platform/paths.h"
#include "platform/pools.h"
#include "platform/poolwork.h"
#include "platform/systemappearance.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace {
// Whether anything is at the path, a dangling link included.
bool itemExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}
} // namespace

AppModel::AppModel(Prefs prefs, AppModelSeams seams, QObject *parent)
    : QObject(parent)
    , m_seams(std::move(seams))
    , m_prefs(prefs)
{
    m_runs = new Runs(this);
    connect(m_runs, &Runs::bulkChanged, this, &AppModel::bulkChanged);
    connect(m_runs, &Runs::cancelRequestedChanged, this, &AppModel::cancelRequestedChanged);
    fillDefaultSeams();
    createSelections();
    createLive();
    createUpdates();
    m_toasts = new ToastModel(this);
    m_seams.installCrashHandlers();
    m_systemIsDark = systemAppearanceIsDark();
    connectDerived();
    loadPrefs();
    // The appearance object lasts as long as the model, and so does this subscription.
    connect(m_seams.appearance, &SystemAppearance::themeChanged, this, &AppModel::themeChanged);
    startMonitors();
    checkInterruptedRun();
    tidyPhantomInfo();
    reportAdministratorMoveLeftovers();
    maybeShowAccessIntro();
    checkUpdatesIfDue();
}

AppModel::~AppModel() = default;

QString AppModel::themeModeName(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::light: return QStringLiteral("light");
    case ThemeMode::dark: return QStringLiteral("dark");
    case ThemeMode::system: break;
    }
    return QStringLiteral("system");
}

std::optional<AppModel::ThemeMode> AppModel::themeModeFromName(const QString &raw)
{
    for (ThemeMode mode : {ThemeMode::system, ThemeMode::light, ThemeMode::dark}) {
        if (themeModeName(mode) == raw)
            return mode;
    }
    return std::nullopt;
}

AppModel::ColorScheme AppModel::colorScheme() const
{
    switch (m_themeMode) {
    case ThemeMode::light: return ColorScheme::light;
    case ThemeMode::dark: return ColorScheme::dark;
    case ThemeMode::system: break;
    }
    return m_systemIsDark ? ColorScheme::dark : ColorScheme::light;
}

QString AppModel::colorSchemeText() const
{
    return colorScheme() == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

void AppModel::emitColorSchemeIfChanged(ColorScheme before)
{
    if (colorScheme() != before)
        emit colorSchemeChanged();
}

void AppModel::setScreen(const QString &screen)
{
    if (m_screen == screen)
        return;
    m_screen = screen;
    emit screenChanged();
}

void AppModel::setSystemIsDark(bool dark)
{
    if (m_systemIsDark == dark)
        return;
    const ColorScheme before = colorScheme();
    m_systemIsDark = dark;
    emit systemIsDarkChanged();
    emitColorSchemeIfChanged(before);
}

void AppModel::setWlDraft(const QString &draft)
{
    if (m_wlDraft == draft)
        return;
    m_wlDraft = draft;
    emit wlDraftChanged();
    emit derivedChanged();
}

void AppModel::setPrefsLoaded(bool loaded)
{
    if (m_prefsLoaded == loaded)
        return;
    m_prefsLoaded = loaded;
    emit prefsLoadedChanged();
}

void AppModel::setBlockedLocations(const QList<DiskAccess::Location> &locations)
{
    if (m_blockedLocations == locations)
        return;
    m_blockedLocations = locations;
    emit blockedLocationsChanged();
}

void AppModel::setShowAccessIntro(bool shown)
{
    if (m_showAccessIntro == shown)
        return;
    m_showAccessIntro = shown;
    emit showAccessIntroChanged();
}

void AppModel::setThemeMode(ThemeMode mode)
{
    if (m_themeMode != mode) {
        const ColorScheme before = colorScheme();
        m_themeMode = mode;
        emit themeModeChanged();
        emitColorSchemeIfChanged(before);
    }
    savePrefs();
}

void AppModel::setPoll(int seconds)
{
    if (m_poll != seconds) {
        m_poll = seconds;
        emit pollChanged();
    }
    handPollToLive();
    savePrefs();
}

void AppModel::setThreshold(int percent)
{
    if (m_threshold != percent) {
        m_threshold = percent;
        emit thresholdChanged();
    }
    savePrefs();
}

void AppModel::setTouchid(bool on)
{
    if (m_touchid != on) {
        m_touchid = on;
        emit touchidChanged();
    }
    savePrefs();
}

void AppModel::setKeepInTrash(bool on)
{
    if (m_keepInTrash != on) {
        m_keepInTrash = on;
        emit keepInTrashChanged();
        emit derivedChanged();
    }
    savePrefs();
}

void AppModel::setWhitelist(const QStringList &entries)
{
    if (m_whitelist != entries) {
        m_whitelist = entries;
        emit whitelistChanged();
        emit derivedChanged();
    }
    savePrefs();
}

void AppModel::loadPrefs()
{
    setThemeMode(themeModeFromName(m_prefs.themeMode()).value_or(ThemeMode::system));
    setPoll(m_prefs.pollInterval());
    setThreshold(m_prefs.diskThreshold());
    setTouchid(m_prefs.requireTouchID());
    setKeepInTrash(m_prefs.keepInTrash());
    setWhitelist(m_prefs.whitelist());
    setPrefsLoaded(true);
}

void AppModel::savePrefs()
{
    // Writing before the first load would replace the stored settings with defaults.
    if (!m_prefsLoaded)
        return;
    m_prefs.setThemeMode(themeModeName(m_themeMode));
    m_prefs.setPollInterval(m_poll);
    m_prefs.setDiskThreshold(m_threshold);
    m_prefs.setRequireTouchID(m_touchid);
    m_prefs.setKeepInTrash(m_keepInTrash);
    m_prefs.setWhitelist(m_whitelist);
}

void AppModel::setTheme(ThemeMode mode)
{
    setThemeMode(mode);
    if (mode == ThemeMode::system)
        setSystemIsDark(systemAppearanceIsDark());
}

void AppModel::setTheme(const QString &raw)
{
    if (const auto mode = themeModeFromName(raw))
        setTheme(*mode);
}

bool AppModel::systemAppearanceIsDark()
{
    return m_seams.appearance->isDark();
}

void AppModel::themeChanged()
{
    // The desktop may announce the change before every reader sees the new scheme.
    QTimer::singleShot(0, this, [this] { setSystemIsDark(systemAppearanceIsDark()); });
}

void AppModel::go(const QString &screen)
{
    setScreen(screen);
    setSheet(std::nullopt);
    setCleanFreed(0);
    setPurgeFreed(0);
}

QString AppModel::pollLabel() const
{
    return m_poll == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(m_poll);
}

std::optional<QString> AppModel::exclusionError() const
{
    if (m_wlDraft.isEmpty())
        return std::nullopt;
    return exclusionProblem(m_wlDraft, m_whitelist);
}

namespace {
// The draft as an absolute path: trimmed, "~" expanded, "." and ".." resolved,
// doubled and trailing slashes removed. Empty when it is not absolute.
QString exclusionPath(const QString &draft)
{
    const QString expanded = expandingTilde(draft.trimmed());
    if (!expanded.startsWith(QLatin1Char('/')))
        return {};
    return QDir::cleanPath(expanded);
}
} // namespace

std::optional<QString> AppModel::exclusionProblem(const QString &draft, const QStringList &existing)
{
    if (draft.trimmed().isEmpty())
        return QStringLiteral("Enter a path.");
    const QString path = exclusionPath(draft);
    if (path.isEmpty())
        return QStringLiteral("Enter a full path, starting with / or ~.");
    if (path == QDir::cleanPath(homePath()) || path == QLatin1String("/"))
        return QStringLiteral("That would exclude everything, switching Tovik off.");
    if (isExcluded(path, existing))
        return QStringLiteral("Already covered by an existing exclusion.");
    return std::nullopt;
}

void AppModel::addExclusion()
{
    if (exclusionProblem(m_wlDraft, m_whitelist))
        return;
    setWhitelist(m_whitelist + QStringList{abbreviatingHome(exclusionPath(m_wlDraft))});
    setWlDraft(QString());
}

void AppModel::removeExclusion(const QString &entry)
{
    QStringList kept = m_whitelist;
    kept.removeAll(entry);
    setWhitelist(kept);
}

void AppModel::runAccessProbe(std::function<void(const QList<DiskAccess::Location> &)> apply)
{
    runInPool(defaultPool(), this, m_seams.accessProbe, std::move(apply));
}

void AppModel::maybeShowAccessIntro()
{
    if (m_prefs.seenAccessIntro())
        return;
    QTimer::singleShot(0, this, &AppModel::probeAccess);
}

void AppModel::probeAccess()
{
    runAccessProbe([this](const QList<DiskAccess::Location> &blocked) {
        if (blocked.isEmpty())
            return;
        setBlockedLocations(blocked);
        setShowAccessIntro(true);
    });
}

void AppModel::recheckAccess()
{
    runAccessProbe([this](const QList<DiskAccess::Location> &blocked) {
        setBlockedLocations(blocked);
        if (blocked.isEmpty())
            return;
        QStringList labels;
        for (const DiskAccess::Location &location : blocked)
            labels.append(location.label);
        Log::blockedByPrivacy(labels);
    });
}

void AppModel::dismissAccessIntro(bool openSettings)
{
    setShowAccessIntro(false);
    m_prefs.setSeenAccessIntro(true);
    if (openSettings)
        openAccessSettings();
    Log::accessIntroShown(openSettings);
}

void AppModel::openAccessSettings()
{
    m_seams.desktop->openAccessSettings(m_blockedLocations.isEmpty() ? QString() : m_blockedLocations.first().url);
}

void AppModel::revealInFinder(const QString &path)
{
    QString target = QDir::cleanPath(expandingTilde(path));
    if (!itemExists(target)) {
        do {
            target = QFileInfo(target).path();
        } while (target != QLatin1String("/") && !itemExists(target));
    }
    m_seams.desktop->revealItem(target);
}
