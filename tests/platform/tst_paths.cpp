/*
 * Checks where the path functions of platform/paths.h lead. homePath() and logsDir() must follow a
 * change of home between calls, and trashDir() must honour only a non-empty absolute
 * XDG_DATA_HOME. resourcesDir() and PrivilegedMover::defaultHelper() are checked by copying this
 * test program into a temporary prefix and starting it with TOVIK_PATHS_CHILD set. The copy then
 * runs only foundFromACopy, which prints what it found, and the parent matches that output against
 * the prefix's folders or against empty paths.
 */
#include "platform/paths.h"
#include "platform/privilegedmover.h"

#include "support/sentinel.h"
#include "support/testhome.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The presence of this variable marks the process as the started copy. Without it foundFromACopy
// skips, so an ordinary run prints nothing from it.
const char *const childVariable = "TOVIK_PATHS_CHILD";
}

class TestPaths : public QObject
{
    Q_OBJECT

private slots:
    // Both functions are read again after freshHome(), so a value cached from the first call would
    // fail the second pair of comparisons.
    void followHomeAtEachCall()
    {
        const QString first = homePath();
        QCOMPARE(logsDir(), first + QStringLiteral("/.local/state/tovik"));
        const QString second = tovik::test::freshHome();
        QCOMPARE(homePath(), second);
        QCOMPARE(logsDir(), second + QStringLiteral("/.local/state/tovik"));
    }

    void trash_data()
    {
        QTest::addColumn<QByteArray>("dataHome"); // "-": unset
        QTest::addColumn<QString>("trash");       // "H" stands for the home folder

        // The trailing slash is dropped: "/srv/data/" gives "/srv/data/Trash". Unset, empty and
        // relative values all fall back to the home's .local/share.
        QTest::addRow("XDG data home") << QByteArray("/srv/data/") << "/srv/data/Trash";
        QTest::addRow("unset") << QByteArray("-") << "H/.local/share/Trash";
        QTest::addRow("empty") << QByteArray("") << "H/.local/share/Trash";
        QTest::addRow("relative is ignored") << QByteArray("data") << "H/.local/share/Trash";
    }

    void trash()
    {
        QFETCH(QByteArray, dataHome);
        QFETCH(QString, trash);
        const QString home = tovik::test::freshHome();
        if (dataHome == "-")
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", dataHome);
        // "H/" becomes the fresh home plus a slash, so the "unset" row expects home +
        // "/.local/share/Trash".
        QCOMPARE(trashDir(), trash.replace(QStringLiteral("H/"), home + u'/'));
        tovik::test::freshHome();
    }

    void resourcesAreTheBuiltCopy()
    {
        // From build/tests, ../share/tovik is the build tree's copy itself.
        QCOMPARE(QDir(resourcesDir()).canonicalPath(), QDir(buildTreeDir() + QStringLiteral("/share/tovik")).canonicalPath());
        QVERIFY(QFileInfo(resourcesDir()).isDir());
    }

    // Not a test of its own: what a copy of this program started elsewhere finds.
    void foundFromACopy()
    {
        if (qEnvironmentVariableIsEmpty(childVariable))
            QSKIP("runs only in a copy of this program");
        // One key=value line each, in the form buildTreeServesOnlyItsOwnPrograms builds as its
        // expected text.
        std::printf("resources=%s\nhelper=%s\n", qPrintable(resourcesDir()), qPrintable(PrivilegedMover::defaultHelper()));
    }

    // The build tree's copies serve only a program that runs from the build tree; a copy
    // moved elsewhere finds what is installed beside it, or nothing.
    void buildTreeServesOnlyItsOwnPrograms_data()
    {
        QTest::addColumn<bool>("installed"); // share/tovik and libexec/tovik beside the copy
        QTest::addRow("copied away alone") << false;
        QTest::addRow("copied into an installation") << true;
    }

    void buildTreeServesOnlyItsOwnPrograms()
    {
        TOVIK_SKIP_UNLESS_TEMPORARY_FOLDER_RUNS_PROGRAMS();
        QFETCH(bool, installed);
        QTemporaryDir prefix;
        const QString copy = prefix.filePath(QStringLiteral("bin/tst_paths"));
        QVERIFY(QDir().mkpath(prefix.filePath(QStringLiteral("bin"))));
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
        // Owner read and execute are enough for the copy to be started.
        QVERIFY(QFile(copy).setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        const QString resources = prefix.filePath(QStringLiteral("share/tovik"));
        // The helper is looked for at libexec/tovik/tovik-trash-move under the copy's prefix; in
        // the installed row a small shell script is written there.
        const QString helper = prefix.filePath(QStringLiteral("libexec/tovik/tovik-trash-move"));
        if (installed) {
            QVERIFY(QDir().mkpath(resources));
            tovik::test::writeFile(helper, "#!/bin/sh\n");
        }

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        // Naming the slot makes QTest run foundFromACopy alone in the copy.
        child.start(copy, {QStringLiteral("foundFromACopy")});
        QVERIFY(child.waitForFinished(tovik::test::patience));
        const QByteArray output = child.readAllStandardOutput();
        // With nothing installed the expected text is "resources=\nhelper=\n". contains() is used
        // because QTest's own report lines surround the printed ones.
        const QByteArray expected = "resources=" + QFile::encodeName(installed ? resources : QString()) + "\nhelper="
            + QFile::encodeName(installed ? helper : QString()) + "\n";
        QVERIFY2(output.contains(expected), output.constData());
    }
};

TOVIK_TEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
