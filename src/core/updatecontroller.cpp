/*
 * Keeps the update feed's observable state for the GUI. The constructor reads the feed's address
 * and key from the shipped plist once and keeps each only when usable; the controller counts as
 * configured only with both. checkNow() and checkIfDue() hand a check to the owned UpdateChecker.
 * Its finished signal comes back through checkFinished(), which stores the result, clears the
 * checking flag and logs. openDownload() acts only on an Available result whose address passes the
 * checker's trust test, and both setters emit their change signal only when the value really
 * differs.
 */
#include "updatecontroller.h"

#include "core/log.h"
#include "core/prefs.h"
#include "platform/plistreader.h"

#include <QFile>

namespace {
// Only three kinds are logged; NotConfigured writes nothing here, since the constructor already
// logs the updater's state.
void logCheck(const UpdateCheckResult &result)
{
    switch (result.kind()) {
    case UpdateCheckResult::Kind::Available:
        Log::updateAvailable(result.manifest().build);
        break;
    case UpdateCheckResult::Kind::Failed:
        Log::updateCheckFailed(result.message());
        break;
    case UpdateCheckResult::Kind::UpToDate:
        Log::updateCurrent();
        break;
    case UpdateCheckResult::Kind::NotConfigured:
        break;
    }
}
} // namespace

UpdateController::UpdateController(const QString &resourcesDir, QObject *parent)
    : UpdateController(resourcesDir, Seams{}, parent)
{
}

UpdateController::UpdateController(const QString &resourcesDir, Seams seams, QObject *parent)
    : QObject(parent), m_seams(std::move(seams)), m_checker(new UpdateChecker(m_seams.timings, this))
{
    if (m_seams.ssl)
        m_checker->setSslConfiguration(*m_seams.ssl);
    connect(m_checker, &UpdateChecker::finished, this, &UpdateController::checkFinished);

    const UpdateConfig config = loadConfig(resourcesDir);
    if (isUsableSetting(config.manifestURL)) {
        // StrictMode refuses addresses with stray characters instead of repairing them; an invalid
        // URL leaves m_manifestURL empty, so the feed counts as unconfigured.
        const QUrl url(config.manifestURL, QUrl::StrictMode);
        if (url.isValid())
            m_manifestURL = url;
    }
    if (isUsableSetting(config.publicKey))
        m_publicKey = config.publicKey;
    // A configured feed starts as UpToDate before any check. An unconfigured one stays
    // NotConfigured, because checkNow() and checkIfDue() return at once without a feed.
    m_lastResult = isConfigured() ? UpdateCheckResult::upToDate() : UpdateCheckResult::notConfigured();
    Log::updaterState(isConfigured() ? std::optional<QString>(config.manifestURL) : std::nullopt);
}

UpdateConfig UpdateController::loadConfig(const QString &resourcesDir)
{
    // Without a resources folder there is no configuration, not one read from "/".
    if (resourcesDir.isEmpty())
        return {};
    const QVariantMap plist =
        PlistReader::readDictionary(QFile::encodeName(resourcesDir + u'/' + UpdateConfig::fileName));
    return UpdateConfig{PlistReader::text(plist, QStringLiteral("ManifestURL")).value_or(QString()),
                        PlistReader::text(plist, QStringLiteral("PublicKey")).value_or(QString())};
}

bool UpdateController::isUsableSetting(const QString &text)
{
    const QString trimmed = text.trimmed();
    // For example, " replace_me-key " trims to "replace_me-key", whose upper case contains
    // "REPLACE_ME", so it is refused.
    return !trimmed.isEmpty() && !trimmed.toUpper().contains(u"REPLACE_ME");
}

void UpdateController::checkNow()
{
    // The m_isChecking guard keeps check() from being called while the checker still runs.
    if (!isConfigured() || m_isChecking || !m_manifestURL)
        return;
    setIsChecking(true);
    m_checker->check(*m_manifestURL, m_publicKey, m_seams.currentBuild);
}

void UpdateController::checkFinished(const UpdateCheckResult &result)
{
    setLastResult(result);
    setIsChecking(false);
    logCheck(result);
}

void UpdateController::checkIfDue(SettingsStore &defaults, std::chrono::seconds interval)
{
    if (!isConfigured())
        return;
    Prefs prefs(defaults);
    const double last = prefs.lastUpdateCheck();
    const QDateTime now = m_seams.clock();
    // Elapsed seconds since the stored stamp: now at 1000 s and last at 400 s gives 600, which an
    // interval of 3600 skips. A last of 0, meaning never checked, always lets the check run.
    const double elapsed = double(now.toMSecsSinceEpoch()) / 1000.0 - last;
    // A stamp in the future (the clock set back) also counts as recent.
    if (last > 0 && elapsed < double(interval.count()))
        return;
    // Stamped before checking, so a failing or hanging check still waits a full interval before
    // the next automatic try.
    prefs.setLastUpdateCheck(now);
    checkNow();
}

void UpdateController::openDownload()
{
    if (m_lastResult.kind() != UpdateCheckResult::Kind::Available || !m_seams.openUrl)
        return;
    const QString address = m_lastResult.manifest().url;
    // Checked again here rather than relying on the result, so only an address that passes the
    // trust test reaches openUrl.
    if (!UpdateChecker::isTrustedDownloadURL(address))
        return;
    m_seams.openUrl(QUrl(address, QUrl::StrictMode));
}

void UpdateController::setIsChecking(bool checking)
{
    if (m_isChecking == checking)
        return;
    m_isChecking = checking;
    emit isCheckingChanged();
}

void UpdateController::setLastResult(const UpdateCheckResult &result)
{
    if (m_lastResult == result)
        return;
    m_lastResult = result;
    emit lastResultChanged();
}
