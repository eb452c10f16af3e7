#include "platform/paths.h"

#include "support/testhome.h"

#include <QDir>
#include <QtTest>

class TestPaths : public QObject
{
    Q_OBJECT

private slots:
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
        QCOMPARE(trashDir(), trash.replace(QStringLiteral("H/"), home + u'/'));
        tovik::test::freshHome();
    }

    void resourcesAreTheBuiltCopy()
    {
        // From build/tests, ../share/tovik is the build tree's copy itself.
        QCOMPARE(QDir(resourcesDir()).canonicalPath(), QDir(QStringLiteral(TOVIK_BUILD_RESOURCES)).canonicalPath());
        QVERIFY(QFileInfo(resourcesDir()).isDir());
    }
};

TOVIK_TEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
