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

    // Where a character starts and how long it is, as both the shown text and the Trash's
    // cut of a long name read it; 0 where no valid sequence starts. Each case sits between
    // an ASCII letter and the end, so a sequence read past its bytes shows too.
    void sequenceLength_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("length");
        QTest::addRow("ASCII") << QByteArray("a") << 1;
        QTest::addRow("NUL") << QByteArray(1, '\0') << 1;
        QTest::addRow("two bytes, lowest") << QByteArray("\xc2\x80") << 2;
        QTest::addRow("two bytes, highest") << QByteArray("\xdf\xbf") << 2;
        QTest::addRow("overlong two bytes") << QByteArray("\xc1\xbf") << 0;
        QTest::addRow("overlong slash") << QByteArray("\xc0\xaf") << 0;
        QTest::addRow("three bytes, lowest") << QByteArray("\xe0\xa0\x80") << 3;
        QTest::addRow("overlong three bytes") << QByteArray("\xe0\x9f\xbf") << 0;
        QTest::addRow("last before the surrogates") << QByteArray("\xed\x9f\xbf") << 3;
        QTest::addRow("first surrogate") << QByteArray("\xed\xa0\x80") << 0;
        QTest::addRow("last surrogate") << QByteArray("\xed\xbf\xbf") << 0;
        QTest::addRow("first after the surrogates") << QByteArray("\xee\x80\x80") << 3;
        QTest::addRow("U+FFFF") << QByteArray("\xef\xbf\xbf") << 3;
        QTest::addRow("four bytes, lowest") << QByteArray("\xf0\x90\x80\x80") << 4;
        QTest::addRow("overlong four bytes") << QByteArray("\xf0\x8f\xbf\xbf") << 0;
        QTest::addRow("U+10FFFF") << QByteArray("\xf4\x8f\xbf\xbf") << 4;
        QTest::addRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << 0;
        QTest::addRow("lead past 0xF4") << QByteArray("\xf5\x80\x80\x80") << 0;
        QTest::addRow("0xFF") << QByteArray("\xff") << 0;
        QTest::addRow("stray continuation") << QByteArray("\x80") << 0;
        QTest::addRow("two bytes cut short") << QByteArray("\xc3") << 0;
        QTest::addRow("three bytes cut short") << QByteArray("\xe2\x82") << 0;
        QTest::addRow("four bytes cut short") << QByteArray("\xf0\x9f\x93") << 0;
        QTest::addRow("ASCII where a continuation belongs") << QByteArray("\xe2\x82a") << 0;
        QTest::addRow("new lead where a continuation belongs") << QByteArray("\xf0\x9f\xc3\xa9") << 0;
    }

    void sequenceLength()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, length);
        QCOMPARE(utf8SequenceLength("a" + bytes, 1), length);
        // What pathShown() makes of it agrees: a valid sequence decodes to one character,
        // and its lead byte otherwise stands alone as an escape.
        const QString shown = pathShown(bytes);
        if (length > 0) {
            const QString character = QString::fromUtf8(bytes.left(length));
            QCOMPARE(character.toUcs4().size(), 1);
            QVERIFY(shown.startsWith(character));
        } else {
            QCOMPARE(shown.at(0), QChar(char16_t(0xDC00 + uchar(bytes.at(0)))));
        }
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

    // What is drawn for a name reads in the order of its characters: nothing that
    // reorders or hides text is drawn as itself, and a right-to-left name is isolated.
    void shownName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        const QString fsi(QChar(0x2068));
        const QString pdi(QChar(0x2069));
        const QString hebrew = QStringView(u"\u05D7\u05D2.deb").toString();
        const QString family = QStringView(u"\U0001F468\U0001F3FD\u200D\U0001F469\u200D\U0001F467").toString();
        const QString persian = QStringView(u"\u0645\u06CC\u200C\u062E\u0648\u0627\u0645").toString();
        const QString scotland = QStringView(u"\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F").toString();

        QTest::addRow("plain") << "setup.deb" << "setup.deb";
        QTest::addRow("right-to-left override")
            << QStringView(u"holiday\u202Egpj.deb").toString() << QStringView(u"holiday⟪U+202E⟫gpj.deb").toString();
        QTest::addRow("isolates and marks") << QStringView(u"a\u2067b\u2069c\u200Fd\u061C").toString()
                                            << QStringView(u"a⟪U+2067⟫b⟪U+2069⟫c⟪U+200F⟫d⟪U+061C⟫").toString();
        QTest::addRow("zero width, word joiner, byte order mark")
            << QStringView(u"\uFEFFa\u200Bb\u2060c\u00AD").toString() << QStringView(u"⟪U+FEFF⟫a⟪U+200B⟫b⟪U+2060⟫c⟪U+00AD⟫").toString();
        QTest::addRow("line breaks and controls") << QStringView(u"a.jpg\n\u2028\u0085\t.deb").toString()
                                                  << QStringView(u"a.jpg⟪U+000A⟫⟪U+2028⟫⟪U+0085⟫⟪U+0009⟫.deb").toString();
        QTest::addRow("noncharacter, unassigned invisible, tag")
            << QStringView(u"\uFFFEa\u2065b\U000E0041").toString() << QStringView(u"⟪U+FFFE⟫a⟪U+2065⟫b⟪U+E0041⟫").toString();
        QTest::addRow("joiner between Latin letters") << QStringView(u"a\u200Db\u200Cc").toString()
                                                      << QStringView(u"a⟪U+200D⟫b⟪U+200C⟫c").toString();
        QTest::addRow("Latin-1 byte") << pathShown("caf\xe9.deb") << QStringView(u"caf⟪\\xE9⟫.deb").toString();
        QTest::addRow("a real replacement character") << QStringView(u"caf\uFFFD.deb").toString()
                                                       << QStringView(u"caf\uFFFD.deb").toString();
        QTest::addRow("a name that spells an escape") << QStringView(u"caf⟪\\xE9⟫.deb").toString()
                                                      << QStringView(u"caf⟪U+27EA⟫\\xE9⟫.deb").toString();
        QTest::addRow("lone surrogate from the tool") << QStringView(u"a\xD800").toString() << QStringView(u"a⟪U+D800⟫").toString();
        QTest::addRow("Hebrew") << hebrew << fsi + hebrew + pdi;
        QTest::addRow("Arabic digits") << QStringView(u"\u0661\u0662").toString() << fsi + QStringView(u"\u0661\u0662").toString() + pdi;
        QTest::addRow("Hebrew with an override")
            << QStringView(u"\u05D7\u202Egpj.deb").toString() << fsi + QStringView(u"\u05D7⟪U+202E⟫gpj.deb").toString() + pdi;
        QTest::addRow("Persian with its non-joiner") << persian << fsi + persian + pdi;
        QTest::addRow("emoji family with a skin tone") << family << family;
        QTest::addRow("flag of tags") << scotland << scotland;
    }

    void shownName()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(::shownName(name), shown);
    }
};

QTEST_GUILESS_MAIN(TestPathText)
#include "tst_pathtext.moc"
