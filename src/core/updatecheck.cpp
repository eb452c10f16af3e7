#include "updatecheck.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

#include <sodium.h>

namespace {

// Standard Base64 only: no white space inside, padding required.
std::optional<QByteArray> strictBase64(const QString &text)
{
    static const QRegularExpression form(QRegularExpression::anchoredPattern(
        QStringLiteral("(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?")));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

bool signatureHolds(const QByteArray &manifest, const QString &signature, const QString &publicKey)
{
    const std::optional<QByteArray> sig = strictBase64(signature.trimmed());
    const std::optional<QByteArray> key = strictBase64(publicKey.trimmed());
    if (!sig || !key || sig->size() != crypto_sign_BYTES || key->size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    if (sodium_init() < 0)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(sig->constData()),
                                       reinterpret_cast<const unsigned char *>(manifest.constData()),
                                       static_cast<unsigned long long>(manifest.size()),
                                       reinterpret_cast<const unsigned char *>(key->constData()))
           == 0;
}

// A JSON number with an integral value within 64 bits. Qt keeps integers exact;
// asking with two different fallbacks tells a real conversion from a fallback.
std::optional<qint64> integerOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const qint64 a = value.toInteger(0);
    const qint64 b = value.toInteger(1);
    if (a != b)
        return std::nullopt;
    return a;
}

std::optional<UpdateManifest> decodeManifest(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    const std::optional<qint64> build = integerOf(object.value(u"build"));
    const QJsonValue version = object.value(u"version");
    const QJsonValue url = object.value(u"url");
    const QJsonValue notes = object.value(u"notes");
    if (!build || !version.isString() || !url.isString())
        return std::nullopt;
    if (!notes.isUndefined() && !notes.isNull() && !notes.isString())
        return std::nullopt;
    UpdateManifest manifest;
    manifest.build = *build;
    manifest.version = version.toString();
    manifest.url = url.toString();
    if (notes.isString())
        manifest.notes = notes.toString();
    return manifest;
}

// Any answer the server gave, whatever its status, carries the body to verify: an
// error page simply fails the signature. Only a fetch that got no answer (no
// connection, TLS refused, timed out, a redirect we would not follow) fails as such.
bool gotAnAnswer(const QNetworkReply *reply)
{
    switch (reply->error()) {
    case QNetworkReply::NoError:
        return true;
    case QNetworkReply::OperationCanceledError: // our transfer timeout or deadline, also mid-body
    case QNetworkReply::TimeoutError:
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::TooManyRedirectsError:
        return false;
    default:
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    }
}

// Why a feed configured with an address other than https (with a host) is not checked.
QString insecureFeedText()
{
    return QStringLiteral("The configured update feed is not HTTPS, so Tovik will not check it.");
}

} // namespace

UpdateCheckResult UpdateCheckResult::available(const UpdateManifest &manifest)
{
    UpdateCheckResult result;
    result.m_kind = Kind::Available;
    result.m_manifest = manifest;
    return result;
}

UpdateCheckResult UpdateCheckResult::failed(const QString &message)
{
    UpdateCheckResult result;
    result.m_kind = Kind::Failed;
    result.m_message = message;
    return result;
}

UpdateCheckResult UpdateCheckResult::upToDate()
{
    UpdateCheckResult result;
    result.m_kind = Kind::UpToDate;
    return result;
}

UpdateCheckResult UpdateCheckResult::notConfigured()
{
    return UpdateCheckResult();
}

QString UpdateChecker::Failure::text() const
{
    switch (kind) {
    case Kind::UntrustedURL:
        return QStringLiteral("The update points somewhere Tovik will not follow.");
    case Kind::MalformedManifest:
        return QStringLiteral("The update information was unreadable.");
    case Kind::BadSignature:
        break;
    }
    return QStringLiteral("The update information could not be verified.");
}

UpdateChecker::UpdateChecker(const Timings &timings, QObject *parent)
    : QObject(parent), m_timings(timings), m_network(new QNetworkAccessManager(this))
{
    // The transfer timeout only ends a request that goes silent; a server that sends a
    // byte now and then would hold the check, and with it every later one, for ever.
    m_deadline.setSingleShot(true);
    m_deadline.setTimerType(Qt::CoarseTimer);
    connect(&m_deadline, &QTimer::timeout, this, &UpdateChecker::deadlinePassed);
}

void UpdateChecker::setSslConfiguration(const QSslConfiguration &configuration)
{
    m_ssl = configuration;
}

std::variant<UpdateManifest, UpdateChecker::Failure>
UpdateChecker::verify(const QByteArray &manifest, const QString &signature, const QString &publicKey)
{
    // Nothing in the manifest is looked at before its exact bytes are known good.
    if (!signatureHolds(manifest, signature, publicKey))
        return Failure{Failure::Kind::BadSignature, {}};
    std::optional<UpdateManifest> decoded = decodeManifest(manifest);
    if (!decoded)
        return Failure{Failure::Kind::MalformedManifest, {}};
    if (!isTrustedDownloadURL(decoded->url))
        return Failure{Failure::Kind::UntrustedURL, decoded->url};
    return *decoded;
}

bool UpdateChecker::isTrustedDownloadURL(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && url.scheme().toLower() == u"https" && !url.host().isEmpty();
}

qint64 UpdateChecker::currentBuild(const QVariant &bundleVersion)
{
    if (bundleVersion.typeId() != QMetaType::QString)
        return 0;
    // Anchored on the whole text: "$" alone would also let a final line feed through.
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    const QString text = bundleVersion.toString();
    if (!form.match(text).hasMatch())
        return 0;
    bool ok = false;
    const qint64 build = text.toLongLong(&ok);
    return ok ? build : 0;
}

QUrl UpdateChecker::signatureURL(const QUrl &manifestURL)
{
    QUrl url = manifestURL;
    QString path = url.path(QUrl::FullyEncoded);
    qsizetype end = path.size();
    while (end > 0 && path.at(end - 1) == u'/')
        --end;
    path.insert(end, QStringLiteral(".sig"));
    url.setPath(path, QUrl::TolerantMode);
    return url;
}

bool UpdateChecker::check(const QUrl &manifestURL, const QString &publicKey, qint64 currentBuild)
{
    if (m_running)
        return false;
    m_running = true;
    m_manifestURL = manifestURL;
    m_publicKey = publicKey;
    m_currentBuild = currentBuild;
    m_manifest.clear();
    if (manifestURL.scheme().toLower() != u"https" || manifestURL.host().isEmpty()) {
        // Never fetched over anything but HTTPS; report on the next turn like any result.
        QMetaObject::invokeMethod(this, [this] {
            finish(UpdateCheckResult::failed(insecureFeedText()));
        }, Qt::QueuedConnection);
        return true;
    }
    m_deadline.start(m_timings.updateCheckDeadline);
    fetch(manifestURL, Stage::Manifest);
    return true;
}

void UpdateChecker::fetch(const QUrl &url, Stage stage)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(static_cast<int>(m_timings.networkTimeout.count()));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    // Redirects may move the request, but never away from HTTPS.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (m_ssl)
        request.setSslConfiguration(*m_ssl);

    m_stage = stage;
    m_oversized = false;
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (received > maxBodyBytes || total > maxBodyBytes) {
            m_oversized = true;
            m_reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::finished, this, &UpdateChecker::replyFinished);
}

void UpdateChecker::replyFinished()
{
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();

    if (m_oversized) {
        finish(oversized());
        return;
    }
    if (!gotAnAnswer(reply)) {
        // Qt 6.4 reports its own transfer timeout as a cancelled operation; the only
        // other cancel is the check's deadline, a timeout too.
        const bool timedOut = reply->error() == QNetworkReply::OperationCanceledError;
        finish(UpdateCheckResult::failed(timedOut ? QStringLiteral("The request timed out.")
                                                  : reply->errorString()));
        return;
    }
    const QByteArray body = reply->read(maxBodyBytes + 1);
    if (body.size() > maxBodyBytes) {
        finish(oversized());
        return;
    }
    if (m_stage == Stage::Manifest) {
        m_manifest = body;
        fetch(signatureURL(m_manifestURL), Stage::Signature);
        return;
    }
    finish(judge(body));
}

void UpdateChecker::deadlinePassed()
{
    // Ends the request under way; its reply finishes as cancelled, reported as a timeout.
    if (m_reply)
        m_reply->abort();
}

// What was not read whole is neither parsed nor verified: a manifest that big is no
// update information Tovik can read, and a signature that big is no signature.
UpdateCheckResult UpdateChecker::oversized() const
{
    const auto kind = m_stage == Stage::Manifest ? Failure::Kind::MalformedManifest : Failure::Kind::BadSignature;
    return UpdateCheckResult::failed(Failure{kind, {}}.text());
}

UpdateCheckResult UpdateChecker::judge(const QByteArray &signatureBody) const
{
    const auto verified = verify(m_manifest, QString::fromUtf8(signatureBody), m_publicKey);
    if (const auto *failure = std::get_if<Failure>(&verified))
        return UpdateCheckResult::failed(failure->text());
    const UpdateManifest &manifest = std::get<UpdateManifest>(verified);
    if (m_currentBuild >= manifest.build)
        return UpdateCheckResult::upToDate();
    return UpdateCheckResult::available(manifest);
}

void UpdateChecker::finish(const UpdateCheckResult &result)
{
    m_deadline.stop();
    m_manifest.clear();
    m_running = false;
    emit finished(result);
}
