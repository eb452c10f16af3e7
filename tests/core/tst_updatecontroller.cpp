/*
 * Tests UpdateController. It reads a feed address and a public key from a property list in a
 * resources directory and decides whether updating is configured. It runs UpdateChecker on demand
 * (checkNow) or when a stored stamp is a day old (checkIfDue), publishes lastResult and
 * isChecking, and logs each outcome. The tests inject Seams (clock, SSL configuration, current
 * build, timings and openUrl), so time is fixed, the test certificate is accepted and no URL is
 * really opened. One CapturingLogSink is installed for the whole case and cleared before each
 * slot, so the entries checked belong to the current slot.
 */
#include "core/appversion.h"
#include "core/log.h"
#include "core/prefs.h"
#include "core/updatecontroller.h"
#include "platform/capturinglogsink.h"
#include "platform/memorysettingsstore.h"

#include "support/feedsigner.h"
#include "support/testhome.h"
#include "support/tlsfeedserver.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A fixed UTC instant; nowSeconds is the same moment as a double, the form in which the last-check
// stamp is compared.
const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
const double nowSeconds = double(now.toSecsSinceEpoch());

// Values are passed as whole XML elements, so a test can put a non-string element such as an
// integer in place of a value.
QByteArray configPlist(const QByteArray &manifestURL, const QByteArray &publicKey)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>ManifestURL</key>" + manifestURL + "<key>PublicKey</key>" + publicKey + "</dict></plist>\n";
}

// Wraps the value in a string element without escaping it.
QByteArray text(const QByteArray &value)
{
    return "<string>" + value + "</string>";
}
} // namespace

// m_resources stands in for the resources directory, and the configuration is written into it
// under UpdateConfig::fileName.
class TestUpdateController : public QObject
{
    Q_OBJECT

    QTemporaryDir m_resources;
    CapturingLogSink m_log;
    const FeedSigner m_signer;

    // The file is truncated, so each write replaces the previous slot's configuration.
    void writeConfig(const QByteArray &content)
    {
        QFile file(m_resources.filePath(UpdateConfig::fileName));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    // A controller whose feed is served by `server` (or an address nothing answers).
    std::unique_ptr<UpdateController> configured(TlsFeedServer *server, UpdateController::Seams seams = {})
    {
        // Without a server the feed points at port 1, where nothing listens, so the check fails on
        // connect.
        const QByteArray url = server ? server->url("/update.json").toString().toUtf8()
                                      : QByteArray("https://127.0.0.1:1/update.json");
        writeConfig(configPlist(text(url), text(m_signer.publicKey().toLatin1())));
        if (server)
            seams.ssl = server->clientConfiguration();
        seams.clock = [] { return now; };
        return std::make_unique<UpdateController>(m_resources.path(), seams);
    }

    // The signature is made over the exact bytes served. Each call replaces both paths, so a slot
    // can swap in a new manifest between checks.
    void serveManifest(TlsFeedServer &server, qint64 build, const QByteArray &url = "https://example.org/download")
    {
        const QByteArray manifest = FeedSigner::manifest(build, url);
        server.serve("/update.json", manifest);
        server.serve("/update.json.sig", m_signer.sign(manifest));
    }

private slots:
    void initTestCase() { Log::setSink(&m_log); }
    void cleanupTestCase() { Log::setSink(nullptr); }
    void init() { m_log.clear(); }

    // A usable configuration needs a parseable address and a string key, neither blank and neither
    // containing the placeholder in any letter case.
    void readsConfiguration_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("configured");
        const QByteArray url = text("https://updates.example.org/tovik/update.json");
        const QByteArray key = text("MCowBQYDK2VwAyEAu3uN3pJm0bx2qk0d4uTz2Hq1nyV3FhZ9vYt1p8QwQxQ=");

        QTest::addRow("usable") << configPlist(url, key) << true;
        QTest::addRow("shipped placeholders") << configPlist(text("REPLACE_ME"), text("REPLACE_ME")) << false;
        QTest::addRow("placeholder key in lower case") << configPlist(url, text("replace_me-key")) << false;
        QTest::addRow("blank address") << configPlist(text("  \n "), key) << false;
        QTest::addRow("address that does not parse") << configPlist(text("https://exa mple.org/u"), key) << false;
        QTest::addRow("key not text") << configPlist(url, "<integer>5</integer>") << false;
        QTest::addRow("not a dictionary") << QByteArray("<plist version=\"1.0\"><array/></plist>") << false;
        QTest::addRow("not a property list") << QByteArray("ManifestURL=https://x") << false;
        // An empty row means no file is written, since the slot removes the old one first.
        QTest::addRow("missing file") << QByteArray() << false;
    }

    void readsConfiguration()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, configured);
        // Removes the file left by the previous row so a "missing file" row really finds none.
        QFile::remove(m_resources.filePath(UpdateConfig::fileName));
        if (!content.isEmpty())
            writeConfig(content);

        UpdateController controller(m_resources.path());
        QCOMPARE(controller.isConfigured(), configured);
        QCOMPARE(controller.lastResult(),
                 configured ? UpdateCheckResult::upToDate() : UpdateCheckResult::notConfigured());
        QCOMPARE(controller.isChecking(), false);
        const QString line = configured
                                 ? QStringLiteral("updater enabled, feed https://updates.example.org/tovik/update.json")
                                 : QStringLiteral("updater inert: no signed feed configured for this build");
        // Construction logs exactly one line, which states either the feed address or that the
        // updater is inert.
        QCOMPARE(m_log.entries(), (QList<CapturingLogSink::Entry>{{"app", LogLevel::Default, line}}));

        // Nothing at all happens without a feed.
        MemorySettingsStore store;
        controller.checkNow();
        controller.checkIfDue(store, std::chrono::seconds(86'400));
        // Without a feed, neither call starts a check or writes the stamp. With one, the empty
        // store makes checkIfDue due, so it runs and stamps.
        QCOMPARE(controller.isChecking(), configured);
        QCOMPARE(store.contains(Prefs::lastUpdateCheckKey), configured);
    }

    void shippedResourceIsNotConfigured()
    {
        // The resources in the source tree are read as not configured.
        UpdateController controller(qEnvironmentVariable("TOVIK_SOURCE_DIR") + QStringLiteral("/resources"));
        QVERIFY(!controller.isConfigured());
        QCOMPARE(controller.lastResult(), UpdateCheckResult::notConfigured());
    }

    // A setting is usable only if, once trimmed, it is non-empty and nowhere contains "replace_me"
    // in any case.
    void usableSetting_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("usable");
        QTest::addRow("text") << "https://a.b/u.json" << true;
        QTest::addRow("padded text") << "  key \n" << true;
        QTest::addRow("empty") << "" << false;
        QTest::addRow("blanks and breaks") << " \t\n" << false;
        QTest::addRow("placeholder") << "REPLACE_ME" << false;
        QTest::addRow("placeholder mixed case inside") << "https://Replace_Me.example/feed" << false;
    }

    void usableSetting()
    {
        QFETCH(QString, value);
        QFETCH(bool, usable);
        QCOMPARE(UpdateController::isUsableSetting(value), usable);
    }

    // Due means no stamp, a stamp of 0, or one at least 86,400 s old. For example, nowSeconds −
    // 86,399 leaves 86,399 s elapsed, one short, so no check runs. A stamp in the future gives a
    // negative elapsed time and also runs nothing.
    void checkIfDue_data()
    {
        QTest::addColumn<QVariant>("stamp");
        QTest::addColumn<bool>("runs");
        QTest::addRow("never checked") << QVariant() << true;
        QTest::addRow("stamp 0") << QVariant(0) << true;
        QTest::addRow("a second short of a day") << QVariant(nowSeconds - 86'399) << false;
        QTest::addRow("a day ago") << QVariant(nowSeconds - 86'400) << true;
        QTest::addRow("a week ago") << QVariant(nowSeconds - 7 * 86'400) << true;
        QTest::addRow("in the future") << QVariant(nowSeconds + 3'600) << false;
    }

    void checkIfDue()
    {
        QFETCH(QVariant, stamp);
        QFETCH(bool, runs);
        TlsFeedServer server;
        QVERIFY(server.start());
        serveManifest(server, 2);
        auto controller = configured(&server);
        MemorySettingsStore store;
        if (stamp.isValid())
            store.setValue(Prefs::lastUpdateCheckKey, stamp);

        controller->checkIfDue(store, std::chrono::seconds(86'400));
        QCOMPARE(controller->isChecking(), runs);
        // Stamped before the network is touched, whatever the outcome.
        QVERIFY(server.requests().isEmpty());
        // A run stamps nowSeconds; a skipped check leaves the stored stamp unchanged.
        QCOMPARE(Prefs(store).lastUpdateCheck(), runs ? nowSeconds : stamp.toDouble());
        if (runs)
            QTRY_VERIFY(!controller->isChecking());
    }

    // The signals fire in the order checking, result, idle, so by the time the controller is idle
    // the new result is already published.
    void checkPublishesResultThenIdle()
    {
        TlsFeedServer server;
        QVERIFY(server.start());
        serveManifest(server, 121);
        UpdateController::Seams seams;
        seams.currentBuild = 120;
        QList<QUrl> opened;
        seams.openUrl = [&opened](const QUrl &url) { opened.append(url); };
        auto controller = configured(&server, seams);

        QStringList order;
        connect(controller.get(), &UpdateController::lastResultChanged, this, [&] { order << "result"; });
        connect(controller.get(), &UpdateController::isCheckingChanged, this,
                [&] { order << (controller->isChecking() ? "checking" : "idle"); });

        controller->checkNow();
        // The requests checked below show each path once, which proves the second call fetched
        // nothing.
        controller->checkNow(); // starts nothing while the first runs
        QVERIFY(controller->isChecking());
        QCOMPARE(controller->lastResult(), UpdateCheckResult::upToDate()); // the old result until the new one
        QTRY_VERIFY(!controller->isChecking());

        QCOMPARE(order, (QStringList{"checking", "result", "idle"}));
        QCOMPARE(controller->lastResult().kind(), UpdateCheckResult::Kind::Available);
        QCOMPARE(controller->lastResult().manifest().build, 121);
        QCOMPARE(server.requests(), (QStringList{"/update.json", "/update.json.sig"}));
        QCOMPARE(m_log.entries().last(),
                 (CapturingLogSink::Entry{"app", LogLevel::Default, "update check: build 121 available"}));

        // openDownload passes the available manifest's download address to seams.openUrl.
        controller->openDownload();
        QCOMPARE(opened, QList<QUrl>{QUrl("https://example.org/download")});
    }

    void failureIsLoggedAsErrorAndOpensNothing()
    {
        UpdateController::Seams seams;
        bool opened = false;
        seams.openUrl = [&opened](const QUrl &) { opened = true; };
        auto controller = configured(nullptr, seams); // nothing listens on port 1
        controller->checkNow();
        QTRY_VERIFY(!controller->isChecking());
        QCOMPARE(controller->lastResult().kind(), UpdateCheckResult::Kind::Failed);
        QVERIFY(!controller->lastResult().message().isEmpty());
        // A failure is logged at Error level with the same message stored in lastResult.
        QCOMPARE(m_log.entries().last().level, LogLevel::Error);
        QCOMPARE(m_log.entries().last().line, "update check failed: " + controller->lastResult().message());
        // With no available update, openDownload opens nothing.
        controller->openDownload();
        QVERIFY(!opened);
    }

    // "Check for Updates…" is not held by a server that drips its answer: the check
    // ends at its deadline with a message, and the next one runs.
    void drippingServerLeavesCheckingAvailable()
    {
        TlsFeedServer server;
        QVERIFY(server.start());
        // Only the manifest drips; the 500 ms deadline ends the check long before the ten-minute
        // idle timeout.
        server.serve("/update.json", TlsFeedServer::Response{"200 OK", QByteArray(100'000, ' '), false, true, 20});
        UpdateController::Seams seams;
        seams.currentBuild = 120;
        seams.timings.networkTimeout = std::chrono::minutes(10); // only the deadline can end it
        seams.timings.updateCheckDeadline = std::chrono::milliseconds(500);
        auto controller = configured(&server, seams);

        controller->checkNow();
        QVERIFY(controller->isChecking());
        QTRY_VERIFY(!controller->isChecking());
        QCOMPARE(controller->lastResult(), UpdateCheckResult::failed(QStringLiteral("The request timed out.")));
        QCOMPARE(m_log.entries().last().line, QStringLiteral("update check failed: The request timed out."));

        // The dripping answer is replaced with a normal signed manifest, and the next check
        // completes.
        serveManifest(server, 121);
        controller->checkNow();
        QVERIFY(controller->isChecking());
        QTRY_VERIFY(!controller->isChecking());
        QCOMPARE(controller->lastResult().kind(), UpdateCheckResult::Kind::Available);
    }

    // The refusal names what is wrong: the feed Tovik was set up with, not an update.
    void plainHttpFeedIsRefusedAsSuch()
    {
        // An http feed still counts as configured; the refusal comes only when a check runs.
        writeConfig(configPlist(text("http://127.0.0.1:1/update.json"), text(m_signer.publicKey().toLatin1())));
        UpdateController controller(m_resources.path());
        QVERIFY(controller.isConfigured());
        controller.checkNow();
        QTRY_VERIFY(!controller.isChecking());
        const QString why = QStringLiteral("The configured update feed is not HTTPS, so Tovik will not check it.");
        QCOMPARE(controller.lastResult(), UpdateCheckResult::failed(why));
        QCOMPARE(m_log.entries().last(),
                 (CapturingLogSink::Entry{"app", LogLevel::Error, "update check failed: " + why}));
    }

    void upToDateIsLoggedAndOpensNothing()
    {
        TlsFeedServer server;
        QVERIFY(server.start());
        serveManifest(server, 5);
        UpdateController::Seams seams;
        seams.currentBuild = 5;
        bool opened = false;
        seams.openUrl = [&opened](const QUrl &) { opened = true; };
        auto controller = configured(&server, seams);
        QSignalSpy resultSpy(controller.get(), &UpdateController::lastResultChanged);
        controller->checkNow();
        QTRY_VERIFY(!controller->isChecking());
        QCOMPARE(controller->lastResult(), UpdateCheckResult::upToDate());
        // The result starts as upToDate, so an equal new result emits no lastResultChanged.
        QCOMPARE(resultSpy.count(), 0); // an equal result notifies nobody
        QCOMPARE(m_log.entries().last().line, QStringLiteral("update check: already current"));
        controller->openDownload();
        QVERIFY(!opened);
    }

    // A missing field, or one that is not text, is shown as an em dash.
    void appVersion_data()
    {
        QTest::addColumn<QVariant>("shortVersion");
        QTest::addColumn<QVariant>("bundleVersion");
        QTest::addColumn<QString>("expected");
        QTest::addRow("both") << QVariant("1.4") << QVariant("120") << "1.4 (120)";
        QTest::addRow("neither") << QVariant() << QVariant() << "— (—)";
        // The build given as the number 120 is not accepted, only text is, as with currentBuild.
        QTest::addRow("build not text") << QVariant("1.4") << QVariant(120) << "1.4 (—)";
    }

    void appVersion()
    {
        QFETCH(QVariant, shortVersion);
        QFETCH(QVariant, bundleVersion);
        QFETCH(QString, expected);
        QCOMPARE(appVersionString(shortVersion, bundleVersion), expected);
    }

    // With no arguments the version string comes from the build's own version and build number,
    // and the default Seams use that build number as the current build.
    void appVersionComesFromTheBuild()
    {
        QCOMPARE(appVersionString(), QStringLiteral(TOVIK_VERSION " (" TOVIK_BUILD_NUMBER ")"));
        QCOMPARE(UpdateController::Seams{}.currentBuild, QByteArray(TOVIK_BUILD_NUMBER).toLongLong());
    }
};

TOVIK_TEST_GUILESS_MAIN(TestUpdateController)
#include "tst_updatecontroller.moc"
