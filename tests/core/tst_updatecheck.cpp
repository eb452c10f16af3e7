/*
 * Tests UpdateChecker, which fetches a signed update manifest and its detached signature over
 * HTTPS and reports one UpdateCheckResult. The static parts (verify, isTrustedDownloadURL,
 * currentBuild and signatureURL) are checked against tables. The remaining slots run real checks
 * against a local TlsFeedServer whose certificate the checker is told to accept. FeedSigner makes
 * manifests and signs them with the test's own key pairs. The network rows show the order of a
 * check: the manifest is fetched first, then the signature at the derived ".sig" address, then the
 * bytes are verified, and a single finished signal is emitted; a failed manifest fetch leaves the
 * signature unrequested.
 */
#include "core/updatecheck.h"

#include "support/feedsigner.h"
#include "support/testhome.h"
#include "support/tlsfeedserver.h"

#include <QSignalSpy>
#include <QTest>

using Failure = UpdateChecker::Failure;
using Verified = std::variant<UpdateManifest, Failure>;
// Registered so the manifest-or-failure variant can travel in a QVariant test column and be read
// back with value<Verified>().
Q_DECLARE_METATYPE(Verified)

namespace {
const QString download = QStringLiteral("https://example.org/download");

// The url argument matters only for UntrustedURL rows, where the failure carries the rejected
// address.
QVariant refused(Failure::Kind kind, const QString &url = {})
{
    return QVariant::fromValue(Verified(Failure{kind, url}));
}

// The expected manifest has version "2.0" and, by default, the download address, matching what the
// table rows build with FeedSigner::manifest.
QVariant accepted(qint64 build, const QString &url = download, std::optional<QString> notes = std::nullopt)
{
    return QVariant::fromValue(Verified(UpdateManifest{build, QStringLiteral("2.0"), url, notes}));
}

// This is the message the user sees for any signature that fails. The network rows compare against
// it, so a missing, wrong or foreign signature all read the same.
QString unverifiedText()
{
    return Failure{Failure::Kind::BadSignature, {}}.text();
}
} // namespace

class TestUpdateCheck : public QObject
{
    Q_OBJECT

    const FeedSigner m_signer;
    // A second, separate key: its signatures must fail against m_signer's public key.
    const FeedSigner m_other;

    // verify takes the signature as text, so the signer's bytes are widened from Latin-1.
    QString sign(const QByteArray &bytes) const { return QString::fromLatin1(m_signer.sign(bytes)); }

private slots:
    // verify(manifest bytes, signature text, public key text) yields either the parsed manifest or
    // a Failure. Every key or signature problem comes back as BadSignature, and only content
    // problems in correctly signed bytes are MalformedManifest or UntrustedURL.
    void verify_data()
    {
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected");

        const QString key = m_signer.publicKey();
        const QByteArray good = FeedSigner::manifest(121);
        const QString sig = sign(good);
        // row() signs whatever manifest it gets, so in those rows only the manifest content
        // decides the outcome.
        auto row = [&](const char *tag, const QByteArray &manifest, const QVariant &expected) {
            QTest::addRow("%s", tag) << manifest << sign(manifest) << key << expected;
        };

        row("signed manifest", good, accepted(121));
        // A single trailing line break, as a signature file often ends with, is accepted.
        QTest::addRow("signature with trailing line break") << good << sig + u'\n' << key << accepted(121);
        // A break inside the text is not skipped, so the same base64 split in two is refused.
        QTest::addRow("signature split over two lines")
            << good << sig.left(40) + u'\n' + sig.mid(40) << key << refused(Failure::Kind::BadSignature);
        QTest::addRow("signature not base64") << good << QStringLiteral("not a signature!") << key
                                              << refused(Failure::Kind::BadSignature);
        // A prefix of the valid signature decodes but does not verify.
        QTest::addRow("signature cut short") << good << sig.left(44) << key << refused(Failure::Kind::BadSignature);
        QTest::addRow("one byte changed after signing")
            << QByteArray(good).insert(1, ' ') << sig << key << refused(Failure::Kind::BadSignature);
        QTest::addRow("signed by another key") << good << QString::fromLatin1(m_other.sign(good)) << key
                                               << refused(Failure::Kind::BadSignature);
        // Blanks and a line break around the key are trimmed before it is decoded.
        QTest::addRow("key trimmed before use") << good << sig << "  " + key + "\n" << accepted(121);
        QTest::addRow("empty key") << good << sig << QString() << refused(Failure::Kind::BadSignature);
        QTest::addRow("placeholder key") << good << sig << QStringLiteral("REPLACE_ME")
                                         << refused(Failure::Kind::BadSignature);
        // Well-formed base64 that decodes to the wrong length is refused as a key.
        QTest::addRow("31-byte key") << good << sig << QString::fromLatin1(QByteArray(31, 'k').toBase64())
                                     << refused(Failure::Kind::BadSignature);
        // The real key, decoded and re-encoded without '=' padding, holds the same bytes yet is
        // refused, so the key text must be padded base64.
        QTest::addRow("unpadded key")
            << good << sig << QString::fromLatin1(QByteArray::fromBase64(key.toLatin1()).toBase64(QByteArray::OmitTrailingEquals))
            << refused(Failure::Kind::BadSignature);

        row("notes present", FeedSigner::manifest(7, download.toUtf8(), ", \"notes\": \"Faster\""),
            accepted(7, download, QStringLiteral("Faster")));
        row("notes null", FeedSigner::manifest(7, download.toUtf8(), ", \"notes\": null"), accepted(7));
        row("unknown keys ignored", FeedSigner::manifest(7, download.toUtf8(), ", \"size\": 12"), accepted(7));
        // From here the bytes verify, so any refusal comes from the JSON: build must be an
        // integer, url a string, and notes absent, null or a string.
        row("no url", R"({"build": 7, "version": "2.0"})", refused(Failure::Kind::MalformedManifest));
        row("build as text", R"({"build": "7", "version": "2.0", "url": "https://a.b/"})",
            refused(Failure::Kind::MalformedManifest));
        row("build fractional", R"({"build": 7.5, "version": "2.0", "url": "https://a.b/"})",
            refused(Failure::Kind::MalformedManifest));
        row("notes a number", FeedSigner::manifest(7, "https://a.b/", ", \"notes\": 3"),
            refused(Failure::Kind::MalformedManifest));
        row("not json", "build=7", refused(Failure::Kind::MalformedManifest));
        row("json array", "[1,2]", refused(Failure::Kind::MalformedManifest));
        // An http download address is refused after verification, and the failure carries that
        // address.
        row("http download", FeedSigner::manifest(7, "http://example.org/x"),
            refused(Failure::Kind::UntrustedURL, QStringLiteral("http://example.org/x")));
        row("https without host", FeedSigner::manifest(7, "https:///x"),
            refused(Failure::Kind::UntrustedURL, QStringLiteral("https:///x")));
        // The scheme is compared case-insensitively, and the URL is kept exactly as written.
        row("HTTPS in capitals", FeedSigner::manifest(7, "HTTPS://example.org/x"),
            accepted(7, QStringLiteral("HTTPS://example.org/x")));
    }

    void verify()
    {
        QFETCH(QByteArray, manifest);
        QFETCH(QString, signature);
        QFETCH(QString, key);
        QFETCH(QVariant, expected);
        // The whole variant is compared: the failure kind and address, or every manifest field.
        QCOMPARE(UpdateChecker::verify(manifest, signature, key), expected.value<Verified>());
    }

    // Only https with a host is accepted; other schemes and text that is not an address are
    // refused.
    void trustedDownloadURL_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("trusted");
        QTest::addRow("https") << "https://example.org/get" << true;
        QTest::addRow("capital scheme") << "HTTPS://example.org" << true;
        QTest::addRow("http") << "http://example.org/get" << false;
        QTest::addRow("no host") << "https:///get" << false;
        QTest::addRow("not an address") << "download page" << false;
        QTest::addRow("javascript") << "javascript:alert(1)" << false;
        QTest::addRow("file") << "file:///etc/passwd" << false;
        QTest::addRow("empty") << "" << false;
    }

    void trustedDownloadURL()
    {
        QFETCH(QString, text);
        QFETCH(bool, trusted);
        QCOMPARE(UpdateChecker::isTrustedDownloadURL(text), trusted);
    }

    // The value must be text of an optional sign and decimal digits that fit qint64. Anything else
    // gives 0, including a QVariant holding the number 120 rather than the text "120".
    void currentBuild_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("build");
        QTest::addRow("digits") << QVariant("120") << qint64(120);
        QTest::addRow("plus") << QVariant("+7") << qint64(7);
        QTest::addRow("minus") << QVariant("-7") << qint64(-7);
        // 9223372036854775807 is 2^63 − 1, the largest qint64; one more overflows and gives 0.
        QTest::addRow("largest") << QVariant("9223372036854775807") << std::numeric_limits<qint64>::max();
        QTest::addRow("too large") << QVariant("9223372036854775808") << qint64(0);
        QTest::addRow("dotted") << QVariant("1.2") << qint64(0);
        QTest::addRow("blank before") << QVariant(" 12") << qint64(0);
        QTest::addRow("line feed after") << QVariant("120\n") << qint64(0);
        QTest::addRow("empty") << QVariant("") << qint64(0);
        QTest::addRow("a number, not text") << QVariant(qint64(120)) << qint64(0);
        QTest::addRow("missing") << QVariant() << qint64(0);
    }

    void currentBuild()
    {
        QFETCH(QVariant, value);
        QFETCH(qint64, build);
        QCOMPARE(UpdateChecker::currentBuild(value), build);
    }

    // ".sig" is appended to the path and the query is kept. With a trailing slash it lands before
    // the slash: "/feed/" gives "/feed.sig/".
    void signatureURL_data()
    {
        QTest::addColumn<QString>("manifest");
        QTest::addColumn<QString>("signature");
        QTest::addRow("plain") << "https://a.b/feed/update.json" << "https://a.b/feed/update.json.sig";
        QTest::addRow("query kept") << "https://a.b/update.json?ch=beta" << "https://a.b/update.json.sig?ch=beta";
        QTest::addRow("escaped name") << "https://a.b/my%20update.json" << "https://a.b/my%20update.json.sig";
        QTest::addRow("trailing slash") << "https://a.b/feed/" << "https://a.b/feed.sig/";
    }

    void signatureURL()
    {
        QFETCH(QString, manifest);
        QFETCH(QString, signature);
        QCOMPARE(UpdateChecker::signatureURL(QUrl(manifest)).toString(QUrl::FullyEncoded), signature);
    }

    // End to end over TLS: what the check reports for each thing a server can send.
    void overTheWire_data()
    {
        // The signature column is a full Response so its status and body shape can vary; the
        // manifest is always served as a plain 200 answer.
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<TlsFeedServer::Response>("signature");
        QTest::addColumn<qint64>("currentBuild");
        QTest::addColumn<QVariant>("expected");

        const QByteArray newer = FeedSigner::manifest(121);
        const QByteArray untrusted = FeedSigner::manifest(121, "http://example.org/x");
        // The notes alone are maxBodyBytes long, so the whole manifest is larger than the checker
        // reads.
        const QByteArray oversized = FeedSigner::manifest(
            121, download.toUtf8(), ", \"notes\": \"" + QByteArray(UpdateChecker::maxBodyBytes, 'n') + "\"");
        auto body = [](const QByteArray &bytes) { return TlsFeedServer::Response{"200 OK", bytes}; };
        auto result = [](const UpdateCheckResult &r) { return QVariant::fromValue(r); };
        const QVariant unverified = result(UpdateCheckResult::failed(unverifiedText()));

        // The server's 121 is above the current 120, so the check reports it available. The same
        // build or an older one gives upToDate.
        QTest::addRow("newer build") << newer << body(m_signer.sign(newer) + "\n") << qint64(120)
                                     << result(UpdateCheckResult::available(
                                            UpdateManifest{121, QStringLiteral("2.0"), download, std::nullopt}));
        QTest::addRow("same build") << FeedSigner::manifest(120) << body(m_signer.sign(FeedSigner::manifest(120)))
                                    << qint64(120) << result(UpdateCheckResult::upToDate());
        QTest::addRow("older build") << FeedSigner::manifest(90) << body(m_signer.sign(FeedSigner::manifest(90)))
                                     << qint64(120) << result(UpdateCheckResult::upToDate());
        // Valid base64 that is not a signature by m_signer.
        QTest::addRow("wrong signature") << newer << body("c2lnbmF0dXJl\n") << qint64(120) << unverified;
        QTest::addRow("another key") << newer << body(m_other.sign(newer)) << qint64(120) << unverified;
        // The signature of the build-120 manifest is served with the build-121 manifest, so the
        // bytes do not match.
        QTest::addRow("changed after signing") << newer << body(m_signer.sign(FeedSigner::manifest(120)))
                                               << qint64(120) << unverified;
        // The status is not checked: the 404 page itself is read as the signature and fails
        // verification.
        QTest::addRow("signature missing (404 page)")
            << newer << TlsFeedServer::Response{"404 Not Found", "<html>Not Found</html>"} << qint64(120)
            << unverified;
        // A valid signature served with status 500 still verifies, which again shows that the
        // status is ignored.
        QTest::addRow("signature served with an error status")
            << newer << TlsFeedServer::Response{"500 Internal Server Error", m_signer.sign(newer)} << qint64(120)
            << result(UpdateCheckResult::available(UpdateManifest{121, QStringLiteral("2.0"), download, std::nullopt}));
        QTest::addRow("http download") << untrusted << body(m_signer.sign(untrusted)) << qint64(120)
                                       << result(UpdateCheckResult::failed(
                                              Failure{Failure::Kind::UntrustedURL, {}}.text()));
        // Signed, but more than Tovik reads: not what the key failed to verify.
        QTest::addRow("oversized manifest")
            << oversized << body(m_signer.sign(oversized)) << qint64(120)
            << result(UpdateCheckResult::failed(Failure{Failure::Kind::MalformedManifest, {}}.text()));
        // A body four times the limit, sent without a length, reports the same failure as a bad
        // signature, unlike the oversized manifest above.
        QTest::addRow("oversized signature without a length")
            << newer << TlsFeedServer::Response{"200 OK", QByteArray(4 * UpdateChecker::maxBodyBytes, 'A'), false, false}
            << qint64(120) << unverified;
    }

    // Each row runs the whole flow. The server serves both paths, the checker accepts its
    // certificate, check() starts the work, and isRunning stays true until exactly one finished
    // signal arrives.
    void overTheWire()
    {
        QFETCH(QByteArray, manifest);
        QFETCH(TlsFeedServer::Response, signature);
        QFETCH(qint64, currentBuild);
        QFETCH(QVariant, expected);

        TlsFeedServer server;
        QVERIFY(server.start());
        server.serve("/feed/update.json", manifest);
        server.serve("/feed/update.json.sig", signature);

        UpdateChecker checker;
        checker.setSslConfiguration(server.clientConfiguration());
        QSignalSpy spy(&checker, &UpdateChecker::finished);
        // check() returns whether it started; the result comes only through the finished signal.
        QVERIFY(checker.check(server.url("/feed/update.json"), m_signer.publicKey(), currentBuild));
        QVERIFY(checker.isRunning());
        QVERIFY(spy.wait(tovik::test::patience));
        QCOMPARE(spy.takeFirst().at(0).value<UpdateCheckResult>(), expected.value<UpdateCheckResult>());
        QVERIFY(!checker.isRunning());
        // The short wait catches a second finished emission that would come after the first.
        QTest::qWait(50);
        QCOMPARE(spy.count(), 0);
    }

    // Whatever status the server answers with, the body is what gets verified, and a
    // manifest that came with one still has its signature fetched.
    void answersWithAnErrorStatusAreVerified_data()
    {
        // The statuses of both answers vary independently to show that neither status decides the
        // outcome, only the bytes do.
        QTest::addColumn<TlsFeedServer::Response>("manifest");
        QTest::addColumn<TlsFeedServer::Response>("signature");
        QTest::addColumn<bool>("verifies");

        const QByteArray good = FeedSigner::manifest(121);
        const QByteArray page = "<html>Error</html>";
        const QByteArray sig = m_signer.sign(good);
        using R = TlsFeedServer::Response;
        QTest::addRow("manifest 400 page") << R{"400 Bad Request", page} << R{"200 OK", sig} << false;
        QTest::addRow("manifest 407 page") << R{"407 Proxy Authentication Required", page} << R{"200 OK", sig} << false;
        QTest::addRow("manifest 401 page") << R{"401 Unauthorized", page} << R{"200 OK", sig} << false;
        QTest::addRow("signature 400 page") << R{"200 OK", good} << R{"400 Bad Request", page} << false;
        QTest::addRow("signature 407 page") << R{"200 OK", good} << R{"407 Proxy Authentication Required", page} << false;
        // Correctly signed bytes verify even when both answers carry error statuses.
        QTest::addRow("signed bytes with 400") << R{"400 Bad Request", good} << R{"407 Proxy Authentication Required", sig}
                                               << true;
    }

    void answersWithAnErrorStatusAreVerified()
    {
        QFETCH(TlsFeedServer::Response, manifest);
        QFETCH(TlsFeedServer::Response, signature);
        QFETCH(bool, verifies);

        TlsFeedServer server;
        QVERIFY(server.start());
        server.serve("/update.json", manifest);
        server.serve("/update.json.sig", signature);
        UpdateChecker checker;
        checker.setSslConfiguration(server.clientConfiguration());
        QSignalSpy spy(&checker, &UpdateChecker::finished);
        QVERIFY(checker.check(server.url("/update.json"), m_signer.publicKey(), 120));
        QVERIFY(spy.wait(tovik::test::patience));
        const auto result = spy.takeFirst().at(0).value<UpdateCheckResult>();
        if (verifies)
            QCOMPARE(result.kind(), UpdateCheckResult::Kind::Available);
        else
            QCOMPARE(result, UpdateCheckResult::failed(unverifiedText()));
        // The signature is still fetched after a manifest that came with an error status, and in
        // that order.
        QCOMPARE(server.requests(), (QStringList{"/update.json", "/update.json.sig"}));
    }

    // The silent path is re-served with an answer that never arrives, once for the manifest and
    // once for the signature.
    void serverThatNeverAnswersTimesOut_data()
    {
        QTest::addColumn<QString>("silentPath");
        QTest::addColumn<QStringList>("requested");
        // A manifest fetch that fails leaves the signature unfetched.
        QTest::addRow("manifest") << "/update.json" << QStringList{"/update.json"};
        QTest::addRow("signature") << "/update.json.sig" << QStringList{"/update.json", "/update.json.sig"};
    }

    void serverThatNeverAnswersTimesOut()
    {
        QFETCH(QString, silentPath);
        QFETCH(QStringList, requested);
        TlsFeedServer server;
        QVERIFY(server.start());
        const QByteArray manifest = FeedSigner::manifest(121);
        server.serve("/update.json", manifest);
        server.serve("/update.json.sig", m_signer.sign(manifest));
        server.serve(silentPath, TlsFeedServer::Response{"200 OK", {}, true});

        Timings quick;
        // An idle timeout of 1.5 s keeps the test short while staying under tovik::test::patience.
        quick.networkTimeout = std::chrono::milliseconds(1500);
        UpdateChecker checker(quick);
        checker.setSslConfiguration(server.clientConfiguration());
        QSignalSpy spy(&checker, &UpdateChecker::finished);
        QVERIFY(checker.check(server.url("/update.json"), m_signer.publicKey(), 1));
        // A second check while one is running is refused and sends nothing; the expected request
        // list holds each path once.
        QVERIFY(!checker.check(server.url("/update.json"), m_signer.publicKey(), 1)); // one at a time
        QVERIFY(spy.wait(tovik::test::patience));
        const auto result = spy.takeFirst().at(0).value<UpdateCheckResult>();
        QCOMPARE(result.kind(), UpdateCheckResult::Kind::Failed);
        QCOMPARE(result.message(), QStringLiteral("The request timed out."));
        // When the manifest is the silent one, only it is requested.
        QCOMPARE(server.requests(), requested);
    }

    // A server that sends a byte now and then is never silent for the idle timeout;
    // the whole check still ends at its deadline, and the next check runs.
    void drippingServerEndsAtTheDeadline_data()
    {
        // Either request may be the slow one; the deadline must end the check in both cases.
        QTest::addColumn<QString>("drippingPath");
        QTest::addRow("manifest") << "/update.json";
        QTest::addRow("signature") << "/update.json.sig";
    }

    void drippingServerEndsAtTheDeadline()
    {
        QFETCH(QString, drippingPath);
        TlsFeedServer server;
        QVERIFY(server.start());
        const QByteArray manifest = FeedSigner::manifest(121);
        server.serve("/update.json", manifest);
        server.serve("/update.json.sig", m_signer.sign(manifest));
        server.serve(drippingPath, TlsFeedServer::Response{"200 OK", QByteArray(100'000, ' '), false, true, 20});

        Timings timings;
        timings.networkTimeout = std::chrono::minutes(10); // only the deadline can end it
        // The deadline spans the whole check, both requests included, not each request alone.
        timings.updateCheckDeadline = std::chrono::milliseconds(1000);
        UpdateChecker checker(timings);
        checker.setSslConfiguration(server.clientConfiguration());
        QSignalSpy spy(&checker, &UpdateChecker::finished);
        QVERIFY(checker.check(server.url("/update.json"), m_signer.publicKey(), 1));
        QVERIFY(spy.wait(tovik::test::patience));
        QCOMPARE(spy.takeFirst().at(0).value<UpdateCheckResult>(),
                 UpdateCheckResult::failed(QStringLiteral("The request timed out.")));
        // The deadline covers both requests; a slow machine may reach it in the first.
        const QStringList both{"/update.json", "/update.json.sig"};
        // The requests made must be a non-empty prefix of the manifest-then-signature order.
        QVERIFY(!server.requests().isEmpty() && both.mid(0, server.requests().size()) == server.requests());

        // The slow answer is replaced with normal content, and the same checker then completes, so
        // no state from the timed-out check blocks the next one.
        server.serve(drippingPath, drippingPath.endsWith(u".sig") ? m_signer.sign(manifest) : manifest);
        QVERIFY(checker.check(server.url("/update.json"), m_signer.publicKey(), 1));
        QVERIFY(spy.wait(tovik::test::patience));
        QCOMPARE(spy.takeFirst().at(0).value<UpdateCheckResult>().kind(), UpdateCheckResult::Kind::Available);
    }

    // With no SSL configuration set, the checker uses the system's authorities. The handshake
    // fails, no request reaches the server, and the message differs from a signature failure.
    void untrustedCertificateFails()
    {
        TlsFeedServer server;
        QVERIFY(server.start());
        const QByteArray manifest = FeedSigner::manifest(121);
        server.serve("/update.json", manifest);
        server.serve("/update.json.sig", m_signer.sign(manifest));
        UpdateChecker checker; // the system's authorities do not know the test certificate
        QSignalSpy spy(&checker, &UpdateChecker::finished);
        QVERIFY(checker.check(server.url("/update.json"), m_signer.publicKey(), 1));
        QVERIFY(spy.wait(tovik::test::patience));
        const auto result = spy.takeFirst().at(0).value<UpdateCheckResult>();
        QCOMPARE(result.kind(), UpdateCheckResult::Kind::Failed);
        QVERIFY(result.message() != unverifiedText());
        QVERIFY(server.requests().isEmpty());
    }

    // An http feed is refused without connecting, yet check() still returns true and reports the
    // refusal through finished.
    void plainHttpFeedIsNeverFetched()
    {
        UpdateChecker checker;
        QSignalSpy spy(&checker, &UpdateChecker::finished);
        QVERIFY(checker.check(QUrl("http://127.0.0.1:9/update.json"), m_signer.publicKey(), 1));
        QVERIFY(spy.wait(tovik::test::patience));
        QCOMPARE(spy.takeFirst().at(0).value<UpdateCheckResult>(),
                 UpdateCheckResult::failed(QStringLiteral("The configured update feed is not HTTPS, so Tovik will not check it.")));
    }
};

TOVIK_TEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
