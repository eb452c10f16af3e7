#pragma once

#include "core/updatecheck.h"

#include <QString>
#include <QUrl>

#include <optional>

// The Updates card's button: which title, look and operation it has.
struct UpdateButton
{
    QString title;
    bool download = false; // "Download" opens the offer; otherwise the button checks
    bool enabled = true;
    bool operator==(const UpdateButton &) const = default;
};

// What the Settings screen shows, worked out from the model's values alone.
class SettingsRules
{
public:
    // Where the shipped tool's source lives: the prefix names one version's tree
    // when the version text follows it, the project page serves every version.
    static constexpr const char *kToolSourcePrefix = "https://tovik.app/mo/source/V";
    static constexpr const char *kToolProjectPage = "https://tovik.app/mo";

    static QString trashExplanation(bool keepInTrash);
    static QString trashAccessibilityValue(bool keepInTrash);
    // "Add" is blocked while the draft is empty or the model finds a problem with it.
    static bool addBlocked(const QString &draft, const std::optional<QString> &error);
    // A slider position as the integer setting it writes: truncated toward zero, and
    // kept inside the slider's range (a value that is not a number gives the minimum).
    static int sliderValue(double position, int minimum, int maximum);
    static QString thresholdText(int threshold);

    static QString updateStatusText(bool configured, bool checking, const UpdateCheckResult &last);
    static UpdateButton updateButton(bool checking, const UpdateCheckResult &last);

    static QString toolNotice(const std::optional<QString> &moVersion);
    static QString toolSourceNotice(const std::optional<QString> &moVersion);
    // sourceLabel is where the tool was found, as LiveData words it.
    static QString toolLine(const std::optional<QString> &moVersion, const QString &sourceLabel);
    // Only an https address on the project's own host; the version text is encoded,
    // so that it can name nothing but one tree under the prefix.
    static std::optional<QUrl> toolSourceUrl(const std::optional<QString> &moVersion);
    static std::optional<QUrl> toolLicenseUrl(const QString &resourcesDir);
};
