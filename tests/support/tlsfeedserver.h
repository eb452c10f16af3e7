#pragma once

#include <QHash>
#include <QObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslServer>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

class QSslSocket;

// An HTTPS server on the loopback address with a certificate made for this run
// (by the openssl tool). Only clients given clientConfiguration() trust it.
class TlsFeedServer : public QObject
{
    Q_OBJECT

public:
    struct Response
    {
        QByteArray status = "200 OK";
        QByteArray body;
        bool silent = false;        // accept the request and never answer
        bool withLength = true;     // send Content-Length (else the close ends the body)
        int dripMs = 0;             // when above 0, the body goes out one byte this often
    };

    explicit TlsFeedServer(QObject *parent = nullptr);

    // Makes the certificate and starts listening; false (with a warning) on failure.
    bool start();
    void serve(const QString &path, const Response &response);
    void serve(const QString &path, const QByteArray &body) { serve(path, Response{"200 OK", body}); }
    QUrl url(const QString &pathAndQuery) const;
    QSslConfiguration clientConfiguration() const;
    // Every request's path and query, in arrival order.
    QStringList requests() const { return m_requests; }

private:
    void accept();
    void answer(QSslSocket *socket);
    static void drip(QSslSocket *socket, const QByteArray &body, int everyMs);

    QTemporaryDir m_dir;
    QSslServer m_server;
    QSslCertificate m_certificate;
    QHash<QString, Response> m_routes;
    QStringList m_requests;
};
Q_DECLARE_METATYPE(TlsFeedServer::Response)
