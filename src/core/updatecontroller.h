#pragma once

#include "core/appversion.h"
#include "core/updatecheck.h"
#include "core/updateconfig.h"
#include "platform/clock.h"
#include "platform/timings.h"

#include <QObject>
#include <QSslConfiguration>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class SettingsStore;

// The observable state of the update feed: whether this build can check at all,
// whether a check runs, and the last result. Lives on the GUI thread.
class UpdateController : public QObject
{
    Q_OBJECT

public:
    struct Seams
    {
        Timings timings;
        Clock clock = systemClock();
        qint64 currentBuild = UpdateChecker::currentBuild(QVariant(appBundleVersion()));
        // Which authorities the requests trust; the system's when absent.
        std::optional<QSslConfiguration> ssl;
        // Opens an address in the user's browser. The core layer cannot reach the
        // desktop, so whoever owns the controller passes this in; without it
        // openDownload() does nothing.
        std::function<void(const QUrl &)> openUrl;
    };

    // Reads UpdateConfig.plist from the resources folder once, and logs whether the
    // updater is enabled.
    explicit UpdateController(const QString &resourcesDir, QObject *parent = nullptr);
    UpdateController(const QString &resourcesDir, Seams seams, QObject *parent = nullptr);

    static UpdateConfig loadConfig(const QString &resourcesDir);
    // Usable: not empty after trimming and free of "REPLACE_ME" in any letter case.
    static bool isUsableSetting(const QString &text);

    bool isConfigured() const { return m_manifestURL.has_value() && !m_publicKey.isEmpty(); }
    bool isChecking() const { return m_isChecking; }
    UpdateCheckResult lastResult() const { return m_lastResult; }
    std::optional<QUrl> manifestURL() const { return m_manifestURL; }
    QString publicKey() const { return m_publicKey; }

    // Starts a check unless the feed is unconfigured or a check already runs.
    void checkNow();
    // The automatic check: at most once per interval, the time stamped before the
    // check whatever its outcome.
    void checkIfDue(SettingsStore &defaults, std::chrono::seconds interval);
    // Opens the offered update's download page, and nothing else.
    void openDownload();

signals:
    void isCheckingChanged();
    void lastResultChanged();

private:
    void setIsChecking(bool checking);
    void setLastResult(const UpdateCheckResult &result);
    void checkFinished(const UpdateCheckResult &result);

    Seams m_seams;
    UpdateChecker *m_checker = nullptr;
    std::optional<QUrl> m_manifestURL;
    QString m_publicKey;
    bool m_isChecking = false;
    UpdateCheckResult m_lastResult = UpdateCheckResult::notConfigured();
};
