#include "platform/paths.h"
#include "singleinstance.h"
#include "support/testhome.h"
#include "tovikapp.h"

#include <QDBusConnection>
#include <QDir>
#include <QProcess>
#include <QQuickWindow>
#include <QTest>

#include <csignal>

namespace {

const QString appId = QStringLiteral("org.tovik.Tovik");

// A session bus of this test's own, so that no test meets the machine's real one.
class PrivateBus
{
public:
    PrivateBus()
    {
        QProcess daemon;
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--fork"), QStringLiteral("--print-address=1"),
                      QStringLiteral("--print-pid=1")});
        daemon.closeWriteChannel();
        if (!daemon.waitForFinished(tovik::test::patience) || daemon.exitCode() != 0)
            return;
        const QStringList lines = QString::fromUtf8(daemon.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        if (lines.size() < 2)
            return;
        m_address = lines.at(0).trimmed();
        m_pid = lines.at(1).trimmed().toInt();
    }
    ~PrivateBus()
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGTERM);
    }

    QString address() const { return m_address; }

private:
    QString m_address;
    int m_pid = 0;
};

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    // The second start hands over to the running one: it ends at once with status 0,
    // and the first one's closed window comes back.
    void secondStartShowsTheFirstWindow()
    {
        PrivateBus bus;
        QVERIFY2(!bus.address().isEmpty(), "dbus-daemon did not start");
        // Whatever else asks the session bus (this process's views, the second start)
        // meets the private one too.
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
        QDBusConnection connection = QDBusConnection::connectToBus(bus.address(), QStringLiteral("first"));
        QVERIFY(connection.isConnected());

        SingleInstance first(connection, appId);
        QCOMPARE(first.start(), SingleInstance::Role::First);
        TovikApp tovik;
        QVERIFY(tovik.start());
        connect(&first, &SingleInstance::activateRequested, &tovik, [&tovik] { tovik.openMainWindow(); });
        tovik.mainWindow()->hide();
        QVERIFY(!tovik.mainWindow()->isVisible());

        QProcess second;
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(QDir(resourcesDir()).filePath(QStringLiteral("../../bin/tovik")), QStringList());
        QVERIFY(second.waitForStarted(tovik::test::patience));
        // The first answers only while this loop turns, so no blocking wait here.
        QTRY_COMPARE(second.state(), QProcess::NotRunning);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QTRY_VERIFY(tovik.mainWindow()->isVisible());
    }

    void withoutABusEveryStartRunsAlone()
    {
        SingleInstance instance(QDBusConnection(QStringLiteral("never connected")), appId);
        QCOMPARE(instance.start(), SingleInstance::Role::Alone);
    }
};

TOVIK_TEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
