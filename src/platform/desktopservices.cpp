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

QUrl DesktopServices::fileUrl(const QByteArray &path)
{
    return QUrl::fromEncoded("file://" + QUrl::toPercentEncoding(path, "/"), QUrl::StrictMode);
}

void DesktopServices::revealItem(const QByteArray &path)
{
    if (callFileManager(QStringLiteral("ShowItems"), path))
        return;
    // Without a file manager on the bus, its folder is the nearest we can show.
    const qsizetype slash = path.lastIndexOf('/');
    openUrl(fileUrl(slash > 0 ? path.left(slash) : QByteArray("/")));
}

void DesktopServices::openFolder(const QByteArray &path)
{
    if (callFileManager(QStringLiteral("ShowFolders"), path))
        return;
    openUrl(fileUrl(path));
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
    call << QStringList{fileUrl(path).toString(QUrl::FullyEncoded)} << QString();
    // Not awaited: the file manager may take its time to start, and the answer changes nothing.
    return bus.send(call);
}

// Compiled here rather than with the layer's other classes: see CMakeLists.txt.
#include "moc_desktopservices.cpp"
