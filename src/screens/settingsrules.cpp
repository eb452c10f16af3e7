/*
 * Pure functions that turn model values into the Settings screen's texts, button states and links.
 * They cover the trash wording, slider writes, update status and button, and the tool notices and
 * addresses. Each result depends only on the arguments and the platform words, and nothing is
 * stored.
 */
#include "screens/settingsrules.h"

#include "platform/pathtext.h"
#include "platform/platformwords.h"

#include <cmath>

namespace {
QString toolVersionText(const std::optional<QString> &moVersion)
{
    // All three tool texts share this phrase when no version is known.
    return moVersion ? shownName(*moVersion) : QStringLiteral("an unknown version");
}
} // namespace

QString SettingsRules::trashExplanation(bool keepInTrash)
{
    return keepInTrash ? QStringLiteral("Clean, Purge, Installers and Uninstall put things in the Trash, where you can "
                                        "put them back. The space comes back when you empty it.")
                       : QStringLiteral("Clean, Purge, Installers and Uninstall remove things for good. Nothing goes "
                                        "to the Trash and nothing can be undone.");
}

QString SettingsRules::trashAccessibilityValue(bool keepInTrash)
{
    return keepInTrash ? QStringLiteral("On, removals are recoverable") : QStringLiteral("Off, removals are permanent");
}

bool SettingsRules::addBlocked(const QString &draft, const std::optional<QString> &error)
{
    // An error blocks "Add" even when the draft has text.
    return error.has_value() || draft.isEmpty();
}

int SettingsRules::sliderValue(double position, int minimum, int maximum)
{
    // NaN and either infinity give the minimum.
    if (!std::isfinite(position))
        return minimum;
    // Truncation is toward zero. With a range of 1 to 10, 10.6 gives 10, and 0.9 gives 0, which is
    // then raised to 1.
    const double truncated = std::trunc(position);
    if (truncated < minimum)
        return minimum;
    if (truncated > maximum)
        return maximum;
    return int(truncated);
}

QString SettingsRules::thresholdText(int threshold)
{
    return QString::number(threshold) + u'%';
}

QString SettingsRules::updateStatusText(bool configured, bool checking, const UpdateCheckResult &last)
{
    const QString noFeed = QStringLiteral("This build has no update feed, so it will not check for updates.");
    // A missing feed wins over an ongoing check.
    if (!configured)
        return noFeed;
    // While a check runs, the previous result is not shown.
    if (checking)
        return QStringLiteral("Checking for updates…");
    switch (last.kind()) {
    case UpdateCheckResult::Kind::Available: {
        const UpdateManifest offer = last.manifest();
        QString text = QStringLiteral("Tovik ") + offer.version + QStringLiteral(" is available.");
        // Release notes are optional and follow the offer after one space.
        if (offer.notes)
            text += u' ' + *offer.notes;
        return text;
    }
    case UpdateCheckResult::Kind::Failed:
        // A failure shows the result's own message as it stands.
        return last.message();
    case UpdateCheckResult::Kind::UpToDate:
        return QStringLiteral("Up to date. Checked daily, and verified before anything is offered.");
    case UpdateCheckResult::Kind::NotConfigured:
        // NotConfigured leaves the switch and falls through to the same no-feed text as an
        // unconfigured build.
        break;
    }
    return noFeed;
}

UpdateButton SettingsRules::updateButton(bool checking, const UpdateCheckResult &last)
{
    // An available offer wins even during a check: the button is "Download" and enabled.
    if (last.kind() == UpdateCheckResult::Kind::Available)
        return {QStringLiteral("Download"), true, true};
    // Otherwise the button checks, and it is disabled only while a check is running.
    return {checking ? QStringLiteral("Checking…") : QStringLiteral("Check now"), false, !checking};
}

QString SettingsRules::toolNotice(const std::optional<QString> &moVersion)
{
    // arg fills the notice's lowest-numbered placeholder with the version phrase.
    return platformWords().toolNotice.arg(toolVersionText(moVersion));
}

QString SettingsRules::toolSourceNotice(const std::optional<QString> &moVersion)
{
    return platformWords().toolSourceNotice.arg(toolVersionText(moVersion));
}

QString SettingsRules::toolLine(const std::optional<QString> &moVersion, const QString &sourceLabel)
{
    return QStringLiteral("mo ") + toolVersionText(moVersion) + QStringLiteral(" · ") + sourceLabel
        + platformWords().toolLineTail;
}

std::optional<QUrl> SettingsRules::toolSourceUrl(const std::optional<QString> &moVersion)
{
    // Percent-encoding escapes every character outside letters, digits and "-._~". A version
    // "1.2/x" is appended as "1.2%2Fx", so it cannot add path segments, a query or a fragment.
    const QString text = moVersion
        ? QLatin1String(kToolSourcePrefix) + QString::fromLatin1(QUrl::toPercentEncoding(*moVersion))
        : QString::fromLatin1(kToolProjectPage);
    // StrictMode makes a malformed address invalid, so it is not silently repaired.
    const QUrl url(text, QUrl::StrictMode);
    const QUrl expected(QString::fromLatin1(kToolProjectPage));
    // Anything that is not https on the project page's host gives nullopt, and the caller then
    // opens nothing.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host() != expected.host())
        return std::nullopt;
    return url;
}

std::optional<QUrl> SettingsRules::toolLicenseUrl(const QString &resourcesDir)
{
    // An empty directory gives no address, not one rooted at "/mo/LICENSE".
    if (resourcesDir.isEmpty())
        return std::nullopt;
    return QUrl::fromLocalFile(resourcesDir + QStringLiteral("/mo/LICENSE"));
}
