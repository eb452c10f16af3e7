#pragma once

#include "platform/timings.h"

#include <QByteArray>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariant>

#include <optional>
#include <variant>

class QNetworkAccessManager;
class QNetworkReply;

// The signed manifest of the update feed.
struct UpdateManifest
{
    Q_GADGET
    Q_PROPERTY(qint64 build MEMBER build CONSTANT)
    Q_PROPERTY(QString version MEMBER version CONSTANT)
    Q_PROPERTY(QString url MEMBER url CONSTANT)
    Q_PROPERTY(QVariant notes READ notesValue CONSTANT) // null when absent

public:
    qint64 build = 0;
    QString version;
    QString url;
    std::optional<QString> notes;

    QVariant notesValue() const { return notes ? QVariant(*notes) : QVariant(); }
    bool operator==(const UpdateManifest &) const = default;
};

// The outcome of one update check.
class UpdateCheckResult
{
    Q_GADGET
    Q_PROPERTY(Kind kind READ kind CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)

public:
    enum class Kind { Available, Failed, UpToDate, NotConfigured };
    Q_ENUM(Kind)

    UpdateCheckResult() = default;
    static UpdateCheckResult available(const UpdateManifest &manifest);
    static UpdateCheckResult failed(const QString &message);
    static UpdateCheckResult upToDate();
    static UpdateCheckResult notConfigured();

    Kind kind() const { return m_kind; }
    // Meaningful for Available only.
    UpdateManifest manifest() const { return m_manifest; }
    // Meaningful for Failed only: shown to the user unchanged.
    QString message() const { return m_message; }

    bool operator==(const UpdateCheckResult &) const = default;

private:
    Kind m_kind = Kind::NotConfigured;
    UpdateManifest m_manifest;
    QString m_message;
};

// Fetches the manifest and its detached signature over HTTPS, verifies the exact
// bytes served against the configured Ed25519 key, and only then reads them.
// One object runs one check at a time on the thread it lives on, never blocking it.
class UpdateChecker : public QObject
{
    Q_OBJECT

public:
    struct Failure
    {
        enum class Kind { UntrustedURL, MalformedManifest, BadSignature };
        Kind kind = Kind::BadSignature;
        QString url; // the refused download address, for UntrustedURL

        QString text() const;
        bool operator==(const Failure &) const = default;
    };

    explicit UpdateChecker(const Timings &timings = Timings{}, QObject *parent = nullptr);

    // The seam for tests: which certificate authorities the requests trust.
    void setSslConfiguration(const QSslConfiguration &configuration);

    // Starts a check; finished() follows exactly once, on this object's thread.
    // Returns false (and emits nothing) while a check is already running.
    bool check(const QUrl &manifestURL, const QString &publicKey, qint64 currentBuild);
    bool isRunning() const { return m_running; }

    static std::variant<UpdateManifest, Failure> verify(const QByteArray &manifest,
                                                        const QString &signature,
                                                        const QString &publicKey);
    static bool isTrustedDownloadURL(const QString &text);
    // A bundle version read as a build number: text holding an optional sign and
    // digits within 64 bits; anything else is 0.
    static qint64 currentBuild(const QVariant &bundleVersion);
    // The manifest's address with ".sig" added to its last path component, where
    // check() fetches the signature; public so that its table test needs no server.
    static QUrl signatureURL(const QUrl &manifestURL);

    // Bodies are a few hundred bytes; a larger one is cut off: a manifest as unreadable,
    // a signature as one that fails verification.
    static constexpr qint64 maxBodyBytes = 256 * 1024;

signals:
    void finished(const UpdateCheckResult &result);

private:
    enum class Stage { Manifest, Signature };

    void fetch(const QUrl &url, Stage stage);
    void replyFinished();
    void deadlinePassed();
    UpdateCheckResult oversized() const;
    void finish(const UpdateCheckResult &result);
    UpdateCheckResult judge(const QByteArray &signatureBody) const;

    Timings m_timings;
    QNetworkAccessManager *m_network = nullptr;
    std::optional<QSslConfiguration> m_ssl;
    QNetworkReply *m_reply = nullptr;
    QTimer m_deadline; // of the whole check, both requests
    bool m_running = false;
    Stage m_stage = Stage::Manifest;
    bool m_oversized = false;
    QUrl m_manifestURL;
    QString m_publicKey;
    qint64 m_currentBuild = 0;
    QByteArray m_manifest;
};

Q_DECLARE_METATYPE(UpdateManifest)
Q_DECLARE_METATYPE(UpdateCheckResult)
