#include "desktopservices.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>

DesktopServices::DesktopServices(QObject *parent)
    : QObject(parent)
{
}

void DesktopServices::openUrl(const QUrl &url)
{
    if (m_opener && m_opener(url))
        return;
    QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

QString DesktopServices::fileAddress(const QByteArray &path)
{
    return QString::fromLatin1("file://" + path.toPercentEncoding("/"));
}

// QUrl holds its path as text: an address of bytes that are not UTF-8 comes out of it
// naming another file (U+FFFD), so such an address goes to xdg-open as it is.
void DesktopServices::openAddress(const QString &address)
{
    const QUrl url = QUrl::fromEncoded(address.toLatin1(), QUrl::StrictMode);
    if (url.toString(QUrl::FullyEncoded) == address)
        openUrl(url);
    else
        QProcess::startDetached(QStringLiteral("xdg-open"), {address});
}

void DesktopServices::revealItem(const QByteArray &path)
{
    if (callFileManager(QStringLiteral("ShowItems"), path))
        return;
    // Without a file manager on the bus, its folder is the nearest we can show.
    const qsizetype slash = path.lastIndexOf('/');
    openAddress(fileAddress(slash > 0 ? path.left(slash) : QByteArrayLiteral("/")));
}

void DesktopServices::openFolder(const QByteArray &path)
{
    if (callFileManager(QStringLiteral("ShowFolders"), path))
        return;
    openAddress(fileAddress(path));
}

void DesktopServices::openAccessSettings(const QByteArray &blockedFolder)
{
#if defined(Q_OS_MACOS)
    Q_UNUSED(blockedFolder);
    openUrl(QUrl(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles")));
#else
    // Nothing to show once every folder became readable again.
    if (!blockedFolder.isEmpty())
        revealItem(blockedFolder);
#endif
}

void DesktopServices::setUrlOpener(std::function<bool(const QUrl &)> opener)
{
    m_opener = std::move(opener);
}

bool DesktopServices::callFileManager(const QString &method, const QByteArray &path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    if (!bus.isConnected() || !bus.interface())
        return false;
    // The file manager is usually started on demand, so an activatable name counts too.
    if (!bus.interface()->isServiceRegistered(service)
        && !bus.interface()->activatableServiceNames().value().contains(service))
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        service, QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), method);
    call << QStringList{fileAddress(path)} << QString();
    // Not awaited: the file manager may take its time to start, and the answer changes nothing.
    return bus.send(call);
}

// Compiled here rather than with the layer's other classes: see CMakeLists.txt.
#include "moc_desktopservices.cpp"
