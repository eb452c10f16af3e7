#include "platform/homeowner.h"
#include "platform/paths.h"
#include "support/sentinel.h"
#include "support/testhome.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>


// Started by root over a user's home (sudo -E), Tovik must stop before it writes
// anything there: every file it made would be root's, written through whatever that
// user had put in its place.
class TestForeignHome : public QObject
{
    Q_OBJECT

    // The judgment Tovik makes first thing, and, where `start` says so, Tovik itself
    // started with the test's environment, which must refuse at once. A few real starts
    // show the refusal comes before anything is written; the other rows need only the
    // judgment.
    void expectRefusal(bool start)
    {
        QVERIFY(folderOfAnotherUser());
        if (!start)
            return;
        QProcess tovik;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Should it start after all, it meets no session bus.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        tovik.setProcessEnvironment(environment);
        tovik.start(QDir(resourcesDir()).filePath(QStringLiteral("../../bin/tovik")), QStringList());
        const bool ended = tovik.waitForFinished(tovik::test::patience);
        if (!ended) {
            tovik.kill();
            tovik.waitForFinished(tovik::test::patience);
        }
        QVERIFY2(ended, "Tovik started over folders that are not its user's");
        QCOMPARE(tovik.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tovik.exitCode(), 1);
        QCOMPARE(tovik.readAllStandardError(),
                 QByteArray("Tovik runs as the owner of its home folder and asks for administrator rights itself when "
                            "an item needs them.\n"));
    }

private slots:
    void refusesFoldersOfAnotherUser_data()
    {
        QTest::addColumn<QString>("folder"); // "H" is the home folder
        QTest::addColumn<bool>("start");
        QTest::addRow("home") << "H" << true;
        QTest::addRow("configuration") << "H/.config" << false;
        QTest::addRow("state") << "H/.local/state" << false;
        QTest::addRow("data") << "H/.local/share" << false;
        QTest::addRow("cache") << "H/.cache" << true;
    }

    void refusesFoldersOfAnotherUser()
    {
        QFETCH(QString, folder);
        QFETCH(bool, start);
        const QString home = tovik::test::freshHome();
        for (const char *xdg : {"/.config", "/.local/state", "/.local/share", "/.cache"})
            QVERIFY(QDir().mkpath(home + QLatin1String(xdg)));
        const QString foreign = tovik::test::withHome(folder, home);
        if (!tovik::test::giveToAnotherUser(foreign))
            QSKIP("giving a folder to another user is not allowed here (needs root)");
        const QStringList before = tovik::test::treeLines(home);

        expectRefusal(start);
        QCOMPARE(tovik::test::treeLines(home), before);
    }

    // Root's own home, with the XDG variables a user's session left (sudo -E): the
    // folders they name in that user's home are not made, nor is anything written
    // where a link there leads.
    void makesNothingInAnotherUsersHome_data()
    {
        QTest::addColumn<bool>("linkedConfiguration"); // else the folders do not exist yet
        QTest::addColumn<bool>("start");
        QTest::addRow("missing folders") << false << false;
        QTest::addRow("configuration folder linked to root's folder") << true << true;
    }

    void makesNothingInAnotherUsersHome()
    {
        QFETCH(bool, linkedConfiguration);
        QFETCH(bool, start);
        const QString area = tovik::test::freshHome();
        const QString rootHome = area + QStringLiteral("/root");
        const QString userHome = area + QStringLiteral("/user");
        const QString rootFolder = area + QStringLiteral("/rootfolder");
        QVERIFY(QDir().mkpath(rootHome));
        QVERIFY(QDir().mkpath(userHome));
        QVERIFY(QDir().mkpath(rootFolder));
        if (linkedConfiguration)
            tovik::test::makeLink(rootFolder, userHome + QStringLiteral("/.config"));
        if (::chown(QFile::encodeName(userHome).constData(), tovik::test::unusedUid(), ::getgid()) != 0)
            QSKIP("needs to give a folder to another user (run as root)");
        qputenv("HOME", QFile::encodeName(rootHome));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(userHome + QStringLiteral("/.config")));
        qputenv("XDG_STATE_HOME", QFile::encodeName(userHome + QStringLiteral("/.local/state")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(rootHome + QStringLiteral("/.local/share")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(rootHome + QStringLiteral("/.cache")));
        const QStringList before = tovik::test::treeLines(area);

        expectRefusal(start);
        QCOMPARE(tovik::test::treeLines(area), before);
        QCOMPARE(tovik::test::treeLines(rootFolder), QStringList());
    }

    // Root's start with a folder still to be made in a folder that every user may
    // write, as /tmp: another user could make it first, their own or a link.
    void makesNothingWhereOthersMayWrite_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<bool>("start");
        QTest::addRow("state") << QByteArray("XDG_STATE_HOME") << true;
        QTest::addRow("configuration") << QByteArray("XDG_CONFIG_HOME") << false;
        QTest::addRow("data") << QByteArray("XDG_DATA_HOME") << false;
        QTest::addRow("cache") << QByteArray("XDG_CACHE_HOME") << false;
    }

    void makesNothingWhereOthersMayWrite()
    {
        QFETCH(QByteArray, variable);
        QFETCH(bool, start);
        if (::geteuid() != 0)
            QSKIP("judged so for root alone");
        const QString home = tovik::test::freshHome();
        const QString shared = home + QStringLiteral("/shared");
        QVERIFY(QDir().mkpath(shared));
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        qputenv(variable.constData(), QFile::encodeName(shared + QStringLiteral("/st")));
        const QStringList before = tovik::test::treeLines(home);

        expectRefusal(start);
        QCOMPARE(tovik::test::treeLines(home), before);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestForeignHome)
#include "tst_foreignhome.moc"
