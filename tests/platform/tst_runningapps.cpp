#include "platform/runningapps.h"

#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>

#include <unistd.h>

namespace {
// A fixture application whose executable is a copy of sleep(1), so the process's
// executable really lies inside the bundle.
QString makeBundle(const QString &root, const QString &name)
{
    const QString bin = root + u'/' + name + QStringLiteral("/Contents/MacOS");
    QDir().mkpath(bin);
    const QString exe = bin + QStringLiteral("/fixture");
    QFile::copy(QStringLiteral("/usr/bin/sleep"), exe);
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return exe;
}

void startSleeping(QProcess &process, const QString &exe, bool ignoreTerm = false)
{
    process.setProgram(exe);
    process.setArguments({QStringLiteral("60")});
    if (ignoreTerm) // an ignored signal stays ignored across exec
        process.setChildProcessModifier([] { ::signal(SIGTERM, SIG_IGN); });
    process.start();
}
} // namespace

class TestRunningApps : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

private slots:
    void initTestCase() { TOVIK_SKIP_UNLESS_TEMPORARY_FOLDER_RUNS_PROGRAMS(); }

    void findsOnlyProcessesInsideTheBundle()
    {
        const QString app = m_root.filePath("Fixture.app");
        QProcess inside;
        startSleeping(inside, makeBundle(m_root.path(), "Fixture.app"));
        QProcess sibling; // a bundle whose name merely begins with the same text
        startSleeping(sibling, makeBundle(m_root.path(), "Fixture.app2"));
        QProcess outside;
        startSleeping(outside, QStringLiteral("/usr/bin/sleep"));
        QVERIFY(inside.waitForStarted(tovik::test::patience) && sibling.waitForStarted(tovik::test::patience) && outside.waitForStarted(tovik::test::patience));

        const QList<RunningApps::Instance> found = RunningApps::find(QFile::encodeName(app));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().pid, int(inside.processId()));
        QVERIFY(RunningApps::isRunning(QFile::encodeName(app)));
        QVERIFY(!RunningApps::isRunning(QFile::encodeName(m_root.filePath("Other.app"))));

        for (QProcess *p : {&inside, &sibling, &outside}) {
            p->kill();
            p->waitForFinished(tovik::test::patience);
        }
        QVERIFY(!RunningApps::isRunning(QFile::encodeName(app)));
    }

    // A one-file application is its own executable.
    void findsAOneFileApplication()
    {
        const QString app = m_root.filePath("Tool-1.0-x86_64.AppImage");
        QVERIFY(QFile::copy(QStringLiteral("/usr/bin/sleep"), app));
        QVERIFY(QFile::setPermissions(app, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcess process;
        startSleeping(process, app);
        QVERIFY(process.waitForStarted(tovik::test::patience));
        const QList<RunningApps::Instance> found = RunningApps::find(QFile::encodeName(app));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().pid, int(process.processId()));
        QVERIFY(!RunningApps::isRunning(QFile::encodeName(m_root.filePath("Tool-1.0"))));
        process.kill();
        process.waitForFinished(tovik::test::patience);
    }

    // The executable is compared by the bytes the kernel gives: two names that are not
    // UTF-8 can decode to the same text. A one-file application replaced on disk while
    // it runs shows as "<path> (deleted)" and is still that application; a file that is
    // really named so is not.
    void matchesTheExecutableAsBytes_data()
    {
        QTest::addColumn<QByteArray>("running"); // its name once started
        QTest::addColumn<QByteArray>("checked");
        QTest::addColumn<bool>("replace"); // a new file takes its path while it runs
        QTest::addColumn<bool>("found");
        QTest::addRow("the same bytes") << QByteArray("caf\xe9") << QByteArray("caf\xe9") << false << true;
        QTest::addRow("other bytes, the same text") << QByteArray("caf\xe8") << QByteArray("caf\xe9") << false << false;
        QTest::addRow("replaced while running") << QByteArray("Tool.AppImage") << QByteArray("Tool.AppImage") << true
                                                << true;
        QTest::addRow("a file named (deleted)") << QByteArray("Tool (deleted)") << QByteArray("Tool") << false << false;
    }

    void matchesTheExecutableAsBytes()
    {
        QFETCH(QByteArray, running);
        QFETCH(QByteArray, checked);
        QFETCH(bool, replace);
        QFETCH(bool, found);
        QTemporaryDir root;
        const QByteArray folder = QFile::encodeName(root.path()) + '/';
        const QString start = root.filePath(QStringLiteral("start"));
        QVERIFY(QFile::copy(QStringLiteral("/usr/bin/sleep"), start));
        QVERIFY(QFile::setPermissions(start, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcess process;
        startSleeping(process, start);
        QVERIFY(process.waitForStarted(tovik::test::patience));
        // The kernel names a running executable by where its file is now.
        QCOMPARE(::rename(QFile::encodeName(start).constData(), (folder + running).constData()), 0);
        if (replace) {
            QCOMPARE(::unlink((folder + running).constData()), 0);
            QFile fresh(QFile::decodeName(folder + running));
            QVERIFY(fresh.open(QIODevice::WriteOnly));
            fresh.write("a newer version");
        }

        const QList<RunningApps::Instance> instances = RunningApps::find(folder + checked);
        QCOMPARE(instances.size(), found ? 1 : 0);
        if (found)
            QCOMPARE(instances.first().pid, int(process.processId()));
        process.kill();
        process.waitForFinished(tovik::test::patience);
        // QTemporaryDir cannot remove a name that is not UTF-8.
        ::unlink((folder + running).constData());
    }

    void quitsWithSigterm()
    {
        const QString app = m_root.filePath("Polite.app");
        QProcess process;
        startSleeping(process, makeBundle(m_root.path(), "Polite.app"));
        QVERIFY(process.waitForStarted(tovik::test::patience));
        const QList<RunningApps::Instance> found = RunningApps::find(QFile::encodeName(app));
        QCOMPARE(found.size(), 1);
        QVERIFY(!RunningApps::hasExited(found.first()));

        QVERIFY(RunningApps::requestQuit(found.first()));
        QTRY_VERIFY(RunningApps::hasExited(found.first()));
        QTRY_COMPARE(process.state(), QProcess::NotRunning);
        QCOMPARE(process.exitStatus(), QProcess::CrashExit); // ended by the signal
    }

    void aProcessIgnoringSigtermKeepsRunning()
    {
        const QString app = m_root.filePath("Stubborn.app");
        QProcess process;
        startSleeping(process, makeBundle(m_root.path(), "Stubborn.app"), true);
        QVERIFY(process.waitForStarted(tovik::test::patience));
        const QList<RunningApps::Instance> found = RunningApps::find(QFile::encodeName(app));
        QCOMPARE(found.size(), 1);
        QVERIFY(RunningApps::requestQuit(found.first()));
        QTest::qWait(300);
        QVERIFY(!RunningApps::hasExited(found.first()));
        process.kill();
        QVERIFY(process.waitForFinished(tovik::test::patience));
        QTRY_VERIFY(RunningApps::hasExited(found.first()));
    }
};

TOVIK_TEST_GUILESS_MAIN(TestRunningApps)
#include "tst_runningapps.moc"
