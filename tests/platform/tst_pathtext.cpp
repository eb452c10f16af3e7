#include "platform/pathtext.h"

#include <QFile>
#include <QTest>

// The text a path is shown by: what QFile::decodeName() makes of valid UTF-8, and for a
// name that is not UTF-8 a text no other name shares, whose bytes come back exactly.
class TestPathText : public QObject
{
    Q_OBJECT

private slots:
    void shownAndBack_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::addRow("ASCII") << QByteArray("/home/u/setup.deb") << true;
        QTest::addRow("UTF-8") << QByteArray("/home/u/na\xc3\xafve \xf0\x9f\x93\xa6") << true;
        QTest::addRow("replacement character") << QByteArray("/home/u/caf\xef\xbf\xbd") << true;
        QTest::addRow("Latin-1") << QByteArray("/home/u/caf\xe9.deb") << false;
        QTest::addRow("cut sequence") << QByteArray("/home/u/\xe2\x82") << false;
        QTest::addRow("overlong slash") << QByteArray("/home/u/\xc0\xaf") << false;
        QTest::addRow("encoded surrogate") << QByteArray("/home/u/\xed\xb3\xa9") << false;
        QTest::addRow("past U+10FFFF") << QByteArray("/home/u/\xf4\x90\x80\x80") << false;
        QTest::addRow("byte order mark after a stray byte") << QByteArray("/home/u/caf\xe9\xef\xbb\xbf.deb") << false;
    }

    void shownAndBack()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        const QString shown = pathShown(bytes);
        QCOMPARE(pathBytesOf(shown), bytes);
        QCOMPARE(shown == QFile::decodeName(bytes), valid);
        // What a settings file can keep: no lone surrogate, and a valid name unchanged.
        QVERIFY(storedPathText(shown).isValidUtf16());
        if (valid)
            QCOMPARE(storedPathText(shown), shown);
    }

    // "caf\xe9" and the bytes of its text encoded again are two names with two texts.
    void twoNamesNeverShareOneText()
    {
        const QByteArray latin1("caf\xe9");
        const QByteArray again = QFile::encodeName(QFile::decodeName(latin1));
        QVERIFY(again != latin1);
        QVERIFY(pathShown(latin1) != pathShown(again));
        QCOMPARE(storedPathText(pathShown(latin1)), pathShown(again)); // the form a stored list keeps
        // A byte order mark is a character of the name, at its start or after a stray byte.
        QVERIFY(pathShown("\xef\xbb\xbfsetup.deb") != pathShown("setup.deb"));
        QCOMPARE(pathBytesOf(pathShown("\xef\xbb\xbfsetup.deb")), QByteArray("\xef\xbb\xbfsetup.deb"));
        QVERIFY(pathShown("caf\xe9\xef\xbb\xbf") != pathShown(latin1));
    }
};

QTEST_GUILESS_MAIN(TestPathText)
#include "tst_pathtext.moc"
