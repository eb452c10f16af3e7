/*
 * Runs a loopback HTTPS server for tests. start() has the openssl tool make a self-signed key and
 * certificate in a temporary folder, loads them into the server's TLS configuration and listens on
 * a free port. Tests register responses by exact request target with serve(), build addresses with
 * url() and give their clients clientConfiguration(). Each accepted socket gathers bytes until a
 * blank line, records the target, then answers from the table, with a 404 page, or not at all; a
 * dripped body goes out through a timer owned by the socket.
 */
#include "tlsfeedserver.h"
#include "patience.h"

#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QSslSocket>
#include <QTimer>

TlsFeedServer::TlsFeedServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, &TlsFeedServer::accept);
}

bool TlsFeedServer::start()
{
    const QString keyPath = m_dir.filePath(QStringLiteral("key.pem"));
    const QString certPath = m_dir.filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                   "-addext", "subjectAltName=IP:127.0.0.1",
                   "-keyout", keyPath, "-out", certPath});
    // openssl gets nothing on standard input, so it cannot wait there.
    openssl.closeWriteChannel();
    if (!openssl.waitForFinished(tovik::test::patience) || openssl.exitCode() != 0) {
        qWarning("openssl could not make a certificate: %s", openssl.readAll().constData());
        return false;
    }
    QFile keyFile(keyPath);
    QFile certFile(certPath);
    if (!keyFile.open(QIODevice::ReadOnly) || !certFile.open(QIODevice::ReadOnly))
        return false;
    const QSslKey key(&keyFile, QSsl::Ec);
    m_certificate = QSslCertificate(&certFile);
    if (key.isNull() || m_certificate.isNull())
        return false;

    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(m_certificate);
    configuration.setPrivateKey(key);
    // The server asks clients for no certificate of their own.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(configuration);
    return m_server.listen(QHostAddress::LocalHost);
}

void TlsFeedServer::serve(const QString &path, const Response &response)
{
    m_routes.insert(path, response);
}

QUrl TlsFeedServer::url(const QString &pathAndQuery) const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(pathAndQuery));
}

QSslConfiguration TlsFeedServer::clientConfiguration() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // This run's certificate is the only authority, so the client trusts this server and no other.
    configuration.setCaCertificates({m_certificate});
    return configuration;
}

void TlsFeedServer::accept()
{
    // Takes every queued connection. The server owns each socket, and the socket is freed after it
    // disconnects. Bytes that arrived before readyRead was connected are answered at once.
    while (QTcpSocket *next = m_server.nextPendingConnection()) {
        auto *socket = qobject_cast<QSslSocket *>(next);
        socket->setParent(this);
        connect(socket, &QSslSocket::readyRead, this, [this, socket] { answer(socket); });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        if (socket->bytesAvailable() > 0)
            answer(socket);
    }
}

void TlsFeedServer::answer(QSslSocket *socket)
{
    // A request is complete at its blank line; these clients send no body.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    // The partial request is kept on the socket itself between readyRead calls.
    socket->setProperty("buffer", buffer);
    if (!buffer.contains("\r\n\r\n"))
        return;
    socket->setProperty("buffer", QByteArray());
    // The target is the second word of the request line: "GET /feed?x=1 HTTP/1.1" gives
    // "/feed?x=1", which is matched against serve() exactly, query included.
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    const QString target = requestLine.size() >= 2 ? QString::fromUtf8(requestLine.at(1)) : QString();
    // Recorded before the route lookup, so silent and unknown requests appear in requests() too.
    m_requests.append(target);

    const Response response = m_routes.value(target, Response{"404 Not Found", "<html>Not Found</html>"});
    if (response.silent)
        return;
    QByteArray head = "HTTP/1.1 " + response.status + "\r\nContent-Type: application/octet-stream\r\n"
                      "Connection: close\r\n";
    // Without it the client learns where the body ends only from the close.
    if (response.withLength)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    if (response.dripMs > 0) {
        // The head goes out at once; only the body waits on the timer.
        socket->write(head + "\r\n");
        drip(socket, response.body, response.dripMs);
        return;
    }
    socket->write(head + "\r\n" + response.body);
    // The socket closes once the written bytes are sent.
    socket->disconnectFromHost();
}

// Sends `body` a byte at a time, each `everyMs` after the one before: a server that
// is never silent long enough for an idle timeout, and never done.
void TlsFeedServer::drip(QSslSocket *socket, const QByteArray &body, int everyMs)
{
    auto *timer = new QTimer(socket);
    // Each tick sends the next byte. With a three-byte body every 100 ms, the bytes leave at 100,
    // 200 and 300 ms and the close comes at 400. An empty body closes on the first tick.
    connect(timer, &QTimer::timeout, socket, [socket, timer, body, sent = qsizetype(0)]() mutable {
        if (sent == body.size()) {
            timer->stop();
            socket->disconnectFromHost();
            return;
        }
        socket->write(body.mid(sent++, 1));
    });
    timer->start(everyMs);
}
