/*
 * Makes an Ed25519 key pair with libsodium and signs any bytes with its secret key. The public key
 * and each signature come out as Base64. manifest() builds the JSON text that a test signs.
 */
#pragma once

#include <QByteArray>
#include <QString>

#include <sodium.h>

// A fresh Ed25519 key pair that signs manifests the way the feed's publisher does.
class FeedSigner
{
public:
    FeedSigner()
    {
        // sodium_init must succeed before any key is made; a failure stops the whole test run.
        if (sodium_init() < 0)
            qFatal("libsodium failed to initialise");
        m_public.resize(crypto_sign_PUBLICKEYBYTES);
        m_secret.resize(crypto_sign_SECRETKEYBYTES);
        crypto_sign_keypair(bytes(m_public), bytes(m_secret));
    }

    QString publicKey() const { return QString::fromLatin1(m_public.toBase64()); }

    // The Base64 text of the detached signature over exactly these bytes.
    QByteArray sign(const QByteArray &message) const
    {
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(bytes(signature), nullptr,
                             reinterpret_cast<const unsigned char *>(message.constData()),
                             static_cast<unsigned long long>(message.size()),
                             reinterpret_cast<const unsigned char *>(m_secret.constData()));
        return signature.toBase64();
    }

    // Build 7 with the default url gives {"build": 7, "version": "2.0", "url": "<url>"}. extra is
    // pasted raw before the closing brace, so it must bring its own leading comma to stay valid
    // JSON.
    static QByteArray manifest(qint64 build, const QByteArray &url = "https://example.org/download",
                               const QByteArray &extra = {})
    {
        return "{\"build\": " + QByteArray::number(build) + ", \"version\": \"2.0\", \"url\": \"" + url
               + "\"" + extra + "}";
    }

private:
    static unsigned char *bytes(QByteArray &array) { return reinterpret_cast<unsigned char *>(array.data()); }

    QByteArray m_public;
    QByteArray m_secret;
};
