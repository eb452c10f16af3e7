/*
 * Checks that the test home is never the real one, and that each freshHome call points
 * QDir::homePath and the standard data location at a new, empty folder.
 */
#include "support/testhome.h"

#include <QDir>
#include <QStandardPaths>

// Guards the guard: every other test relies on never seeing the real home.
class TestHome : public QObject
{
    Q_OBJECT
private slots:
    void homeIsIsolatedAndFreshPerCall()
    {
        const QString first = QDir::homePath();
        QVERIFY(first.contains(QStringLiteral("tovik-test-")));
        const QString second = tovik::test::freshHome();
        QCOMPARE(QDir::homePath(), second);
        QVERIFY(second != first);
        // Hidden is included so that a leftover dotfile also counts as content.
        QVERIFY(QDir(second).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
        // Data written through QStandardPaths must land inside the fresh home.
        QVERIFY(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).startsWith(second));
    }
};

TOVIK_TEST_GUILESS_MAIN(TestHome)
#include "tst_testhome.moc"
