#include "appmodel.h"

#include "core/crashlog.h"
#include "core/pathsafety.h"
#include "platform/desktopservices.h"
#include "platform/pathtext.h"
#include "platform/paths.h"
#include "platform/systemappearance.h"

#include <QDir>

#include <sys/stat.h>

namespace {
// Whether anything is at the path, a dangling link included.
bool itemExists(const QByteArray &path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}
} // namespace

AppModel::AppModel(Prefs prefs, AppModelSeams seams, QObject *parent)
    : QObject(parent)
    , m_seams(std::move(seams))
    , m_prefs(prefs)
{
    m_runs = new Runs(this);
    connect(m_runs, &Runs::bulkChanged, this, &AppModel::bulkChanged);
    fillDefaultSeams();
    createStatus();
    createNavigation();
    createSelections();
    createLive();
    createUpdates();
    m_toasts = new ToastModel(this);
    m_seams.installCrashHandlers();
    createSettings();
    connectDerived();
    loadPrefs();
    startMonitors();
    checkInterruptedRun();
    tidyPhantomInfo();
    reportAdministratorMoveLeftovers();
    maybeShowAccessIntro();
    checkUpdatesIfDue();
}

AppModel::~AppModel() = default;

void AppModel::createSettings()
{
    m_settings = new AppSettings(m_prefs, m_seams.appearance, this);
    // The model's own names for the settings' notices, which its properties announce.
    connect(m_settings, &AppSettings::themeModeChanged, this, &AppModel::themeModeChanged);
    connect(m_settings, &AppSettings::systemIsDarkChanged, this, &AppModel::systemIsDarkChanged);
    connect(m_settings, &AppSettings::colorSchemeChanged, this, &AppModel::colorSchemeChanged);
    connect(m_settings, &AppSettings::pollChanged, this, &AppModel::pollChanged);
    connect(m_settings, &AppSettings::thresholdChanged, this, &AppModel::thresholdChanged);
    connect(m_settings, &AppSettings::touchidChanged, this, &AppModel::touchidChanged);
    connect(m_settings, &AppSettings::keepInTrashChanged, this, &AppModel::keepInTrashChanged);
    connect(m_settings, &AppSettings::whitelistChanged, this, &AppModel::whitelistChanged);
    connect(m_settings, &AppSettings::wlDraftChanged, this, &AppModel::wlDraftChanged);
    connect(m_settings, &AppSettings::prefsLoadedChanged, this, &AppModel::prefsLoadedChanged);
    connect(m_settings, &AppSettings::exclusionErrorChanged, this, &AppModel::exclusionErrorChanged);
    // What the scans offer and the confirmation says follow the exclusions and the Trash switch.
    connect(m_settings, &AppSettings::keepInTrashChanged, this, &AppModel::derivedChanged);
    connect(m_settings, &AppSettings::whitelistChanged, this, &AppModel::derivedChanged);
    connect(m_settings, &AppSettings::pollAssigned, this, &AppModel::handPollToLive);
    // The appearance object lasts as long as the model, and so does this subscription.
    connect(m_seams.appearance, &SystemAppearance::themeChanged, m_settings, &AppSettings::themeChanged);
}

void AppModel::setTheme(const QString &raw)
{
    if (const auto mode = themeModeFromName(raw))
        setTheme(*mode);
}

void AppModel::createNavigation()
{
    m_navigation = new Navigation(m_prefs, m_seams.accessProbe, m_seams.desktop, this);
    // The model's own names for what its properties announce.
    connect(m_navigation, &Navigation::screenChanged, this, &AppModel::screenChanged);
    connect(m_navigation, &Navigation::sheetChanged, this, &AppModel::sheetChanged);
    connect(m_navigation, &Navigation::blockedLocationsChanged, this, &AppModel::blockedLocationsChanged);
    connect(m_navigation, &Navigation::showAccessIntroChanged, this, &AppModel::showAccessIntroChanged);
}

void AppModel::go(const QString &screen)
{
    m_navigation->go(screen);
}

// The row's text stands for the bytes it was made of: the item is found, and shown, by
// those bytes.
void AppModel::revealInFinder(const QString &path)
{
    QByteArray target = standardizedPath(pathBytesOf(path));
    if (!itemExists(target)) {
        do {
            const qsizetype slash = target.lastIndexOf('/');
            target = slash > 0 ? target.left(slash) : QByteArrayLiteral("/");
        } while (target != "/" && !itemExists(target));
    }
    m_seams.desktop->revealItem(target);
}
