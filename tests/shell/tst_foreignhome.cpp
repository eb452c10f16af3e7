#include "platform/paths.h"
#include "support/sentinel.h"
#include "support/testhome.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

#include <unistd.h>

// Started by root over a user's home (sudo -E), Tovik must stop before it writes
// anything there: every file it made would be root's, written through whatever that
// user had put in its place.
class TestForeignHome : public QObject
{
    Q_OBJECT

private slots:
    void refusesFoldersOfAnotherUser_data()
    {
        QTest::addColumn<QString>("folder"); // "H" is the home folder
        QTest::addRow("home") << "H";
        QTest::addRow("configuration") << "H/.config";
        QTest::addRow("state") << "H/.local/state";
        QTest::addRow("data") << "H/.local/share";
        QTest::addRow("cache") << "H/.cache";
    }

    void refusesFoldersOfAnotherUser()
    {
        QFETCH(QString, folder);
        const QString home = tovik::test::freshHome();
        for (const char *xdg : {"/.config", "/.local/state", "/.local/share", "/.cache"})
            QVERIFY(QDir().mkpath(home + QLatin1String(xdg)));
        const QString foreign = tovik::test::withHome(folder, home);
        QCOMPARE(::chown(QFile::encodeName(foreign).constData(), ::getuid() + 4321, ::getgid()), 0);
        const QStringList before = tovik::test::treeLines(home);

        QProcess tovik;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Should it start after all, it meets no session bus.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        tovik.setProcessEnvironment(environment);
        tovik.start(QDir(resourcesDir()).filePath(QStringLiteral("../../bin/tovik")), QStringList());
        const bool ended = tovik.waitForFinished(10'000);
        if (!ended) {
            tovik.kill();
            tovik.waitForFinished();
        }
        QVERIFY2(ended, "Tovik started over a home that is not its user's");
        QCOMPARE(tovik.exitStatus(), QProcess::NormalExit);
        QVERIFY(tovik.exitCode() != 0);
        QCOMPARE(tovik.readAllStandardError(),
                 QByteArray("Tovik runs as the owner of its home folder and asks for administrator rights itself when "
                            "an item needs them.\n"));
        QCOMPARE(tovik::test::treeLines(home), before);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestForeignHome)
#include "tst_foreignhome.moc"
