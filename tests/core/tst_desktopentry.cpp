#include "core/desktopentry.h"
#include "support/sentinel.h"
#include "support/testhome.h"

#include <QTest>

#include <sys/stat.h>

using namespace tovik::test;

Q_DECLARE_METATYPE(DesktopEntry)

class TestDesktopEntry : public QObject
{
    Q_OBJECT

private slots:
    void keysOfTheEntryGroupOnly_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<DesktopEntry>("expected");

        QTest::addRow("plain")
            << QByteArray("[Desktop Entry]\nType=Application\nName=Neovim\nIcon=nvim\n"
                          "Exec=/home/a/Applications/nvim.appimage %F\nTryExec=/home/a/Applications/nvim.appimage\n")
            << true
            << DesktopEntry{"Neovim", "nvim", "/home/a/Applications/nvim.appimage %F", "/home/a/Applications/nvim.appimage", {}};
        QTest::addRow("translations, comments and blanks around =")
            << QByteArray("# made by hand\n[Desktop Entry]\nName[de]=Notizen\nName = Notes\n\nExec=notes\r\n")
            << true << DesktopEntry{"Notes", {}, "notes", {}, {}};
        // A desktop reads only its own group; an action's Exec starts something else.
        QTest::addRow("other groups ignored")
            << QByteArray("[Desktop Entry]\nName=A\nExec=a\n[Desktop Action new]\nExec=/usr/bin/other\nName=B\n")
            << true << DesktopEntry{"A", {}, "a", {}, {}};
        QTest::addRow("string escapes")
            << QByteArray("[Desktop Entry]\nExec=\"/home/a/My\\sApps/x.AppImage\"\nName=Tab\\tbed\\\\\n") << true
            << DesktopEntry{"Tab\tbed\\", {}, "\"/home/a/My Apps/x.AppImage\"", {}, {}};
        QTest::addRow("key given twice") << QByteArray("[Desktop Entry]\nExec=a\nExec=b\n") << false << DesktopEntry{};
        QTest::addRow("group given twice")
            << QByteArray("[Desktop Entry]\nExec=a\n[Other]\n[Desktop Entry]\nName=b\n") << false << DesktopEntry{};
        QTest::addRow("no entry group") << QByteArray("Exec=/usr/bin/a\nName=A\n") << false << DesktopEntry{};
        // The program's path keeps its bytes; the texts stand for theirs (pathShown()).
        QTest::addRow("bytes that are not UTF-8")
            << QByteArray("[Desktop Entry]\nName=Caf\xe9\nExec=/home/a/caf\xe9.AppImage\nStartupWMClass=caf\xc3\xa9\n")
            << true << DesktopEntry{QStringLiteral("Caf") + QChar(0xdce9), {}, "/home/a/caf\xe9.AppImage", {}, QStringLiteral("caf\u00e9")};
    }

    void keysOfTheEntryGroupOnly()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, readable);
        QFETCH(DesktopEntry, expected);
        const std::optional<DesktopEntry> entry = parseDesktopEntry(text);
        QCOMPARE(entry.has_value(), readable);
        if (entry)
            QCOMPARE(*entry, expected);
    }

    void programOfTheCommandLine_data()
    {
        QTest::addColumn<QByteArray>("exec");
        QTest::addColumn<QByteArray>("program");

        QTest::addRow("bare") << QByteArray("/opt/a/b.AppImage %U") << QByteArray("/opt/a/b.AppImage");
        QTest::addRow("quoted with a blank") << QByteArray("\"/home/a/My Apps/x.AppImage\" --no-sandbox %U")
                                              << QByteArray("/home/a/My Apps/x.AppImage");
        QTest::addRow("quoted escapes") << QByteArray("\"/home/a/\\$x\\\"y\\\\z\\`\" %f") << QByteArray("/home/a/$x\"y\\z`");
        QTest::addRow("leading blanks") << QByteArray("   /usr/bin/a") << QByteArray("/usr/bin/a");
        QTest::addRow("wrapped in another program") << QByteArray("env A=1 /home/a/x.AppImage") << QByteArray("env");
        QTest::addRow("unterminated quote") << QByteArray("\"/home/a/x.AppImage") << QByteArray("");
        QTest::addRow("quote glued to more text") << QByteArray("\"/home/a/x\"y") << QByteArray("");
        QTest::addRow("unknown escape in quotes") << QByteArray("\"/home/a/\\x\"") << QByteArray("");
        QTest::addRow("reserved character unquoted") << QByteArray("/home/a/$HOME/x") << QByteArray("");
    }

    void programOfTheCommandLine()
    {
        QFETCH(QByteArray, exec);
        QFETCH(QByteArray, program);
        QCOMPARE(execProgram(exec), program);
    }

    // The path itself, never a longer or shorter one that contains it.
    void startsOnlyTheExactProgram()
    {
        const QByteArray app("/home/a/Applications/nvim.appimage");
        QVERIFY(startsProgram({{}, {}, app + " %F", {}, {}}, app));
        QVERIFY(startsProgram({{}, {}, "nvim", app, {}}, app));
        QVERIFY(!startsProgram({{}, {}, app + ".old %F", {}, {}}, app));
        QVERIFY(!startsProgram({{}, {}, "/usr/bin/xdg-open " + app, {}, {}}, app));
        QVERIFY(!startsProgram({{}, {}, "/home/a/Applications/nvim", {}, {}}, app));
        QVERIFY(!startsProgram({{}, {}, {}, {}, {}}, QByteArray()));
    }

    // Only a small regular file is read: never through a link, a pipe or a huge file.
    void readsOnlyASmallRegularFile()
    {
        const QString home = freshHome();
        const QByteArray text("[Desktop Entry]\nName=A\nExec=/home/a/x.AppImage\n");
        writeFile(home + "/a.desktop", text);
        QCOMPARE(readDesktopEntry(QFile::encodeName(home + "/a.desktop"))->name, QStringLiteral("A"));
        makeLink(home + "/a.desktop", home + "/link.desktop");
        QVERIFY(!readDesktopEntry(QFile::encodeName(home + "/link.desktop")));
        QCOMPARE(::mkfifo(QFile::encodeName(home + "/pipe.desktop").constData(), 0600), 0);
        QVERIFY(!readDesktopEntry(QFile::encodeName(home + "/pipe.desktop")));
        writeFile(home + "/big.desktop", text + QByteArray(70 * 1024, '#'));
        QVERIFY(!readDesktopEntry(QFile::encodeName(home + "/big.desktop")));
    }
};

TOVIK_TEST_GUILESS_MAIN(TestDesktopEntry)
#include "tst_desktopentry.moc"
