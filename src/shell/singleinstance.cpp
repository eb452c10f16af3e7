#include "singleinstance.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QVariantMap>

namespace {

const QString applicationInterface = QStringLiteral("org.freedesktop.Application");

// "/org/tovik/Tovik" for "org.tovik.Tovik".
QString objectPath(const QString &appId)
{
    return u'/' + QString(appId).replace(u'.', u'/');
}

// The part of the freedesktop application interface a running Tovik answers.
class ApplicationAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    explicit ApplicationAdaptor(SingleInstance *owner) : QDBusAbstractAdaptor(owner), m_owner(owner) {}

public slots:
    void Activate(const QVariantMap &platformData)
    {
        Q_UNUSED(platformData);
        emit m_owner->activateRequested();
    }

private:
    SingleInstance *m_owner;
};

} // namespace

SingleInstance::SingleInstance(const QDBusConnection &bus, const QString &appId, QObject *parent)
    : QObject(parent), m_bus(bus), m_appId(appId)
{
    new ApplicationAdaptor(this);
}

SingleInstance::~SingleInstance()
{
    if (!m_registered)
        return;
    m_bus.unregisterObject(objectPath(m_appId));
    m_bus.unregisterService(m_appId);
}

SingleInstance::Role SingleInstance::start()
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Claim claimed = claim();
        if (claimed == Claim::Owned)
            return Role::First;
        if (claimed == Claim::NoBus)
            return Role::Alone;
        if (askOwnerToShow())
            return Role::Second;
        // An owner that ended between the claim and the call left the name free: claim
        // again. One that is still there does not answer.
        if (m_bus.interface()->isServiceRegistered(m_appId).value())
            break;
    }
    // A second Tovik beside a hung one would be the very overlap the name prevents.
    qWarning("Tovik is already running but does not answer; not starting another.");
    return Role::Second;
}

SingleInstance::Claim SingleInstance::claim()
{
    if (!m_bus.isConnected() || !m_bus.interface())
        return Claim::NoBus;
    // The object is there before the name, so no call can arrive to find it missing.
    if (!m_bus.registerObject(objectPath(m_appId), this, QDBusConnection::ExportAdaptors))
        return Claim::NoBus;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = m_bus.interface()->registerService(
        m_appId, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        m_registered = true;
        return Claim::Owned;
    }
    m_bus.unregisterObject(objectPath(m_appId));
    return reply.isValid() ? Claim::Taken : Claim::NoBus;
}

bool SingleInstance::askOwnerToShow()
{
    QDBusMessage call = QDBusMessage::createMethodCall(m_appId, objectPath(m_appId), applicationInterface,
                                                       QStringLiteral("Activate"));
    call << QVariantMap();
    return m_bus.call(call, QDBus::Block, kCallTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

#include "singleinstance.moc"
