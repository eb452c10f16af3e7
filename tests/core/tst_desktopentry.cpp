/*
 * Checks how desktop entries are read and matched. parseDesktopEntry turns a file's bytes into a
 * DesktopEntry, or into nothing when the text is refused. execProgram picks the program out of an
 * Exec command line. startsProgram tells whether an entry runs a given path. readDesktopEntry
 * reads a file from disk and yields a parsed entry. The data-driven slots pair each input with its
 * expected result; the rest build their cases inline.
 */
#include "core/desktopentry.h"
#include "support/sentinel.h"
#include "support/testhome.h"

#include <QTest>

#include <sys/stat.h>

using namespace tovik::test;

// Registers DesktopEntry with the meta-type system, which QTest::addColumn and QFETCH need for the
// "expected" column.
Q_DECLARE_METATYPE(DesktopEntry)

class TestDesktopEntry : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the raw bytes, whether they parse, and the entry expected. The positional
    // fields follow the "plain" row: Name, Icon, Exec, TryExec, then the StartupWMClass value.
    // Refused rows carry a default entry that is never compared.
    void keysOfTheEntryGroupOnly_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<DesktopEntry>("expected");

        // Field codes such as %F stay in Exec as written; only execProgram drops them.
        QTest::addRow("plain")
            << QByteArray("[Desktop Entry]\nType=Application\nName=Neovim\nIcon=nvim\n"
                          "Exec=/home/a/Applications/nvim.appimage %F\nTryExec=/home/a/Applications/nvim.appimage\n")
            << true
            << DesktopEntry{"Neovim", "nvim", "/home/a/Applications/nvim.appimage %F", "/home/a/Applications/nvim.appimage", {}};
        // Comment lines, empty lines and translated Name[de] are passed over. The blanks around =
        // are trimmed, and the trailing \r of the last line goes.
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
        // A menu editor that appends its own Name= and leaves the old one: shown by its last.
        QTest::addRow("key given twice: the last wins")
            << QByteArray("[Desktop Entry]\nName=Obsidian\nIcon=obsidian\nExec=/home/a/Apps/Obsidian.AppImage\n"
                          "Name=Obsidian Notes\n")
            << true << DesktopEntry{"Obsidian Notes", "obsidian", "/home/a/Apps/Obsidian.AppImage", {}, {}};
        // Two installers each writing their [Desktop Entry]: one group, later keys win.
        QTest::addRow("group given twice: one group")
            << QByteArray("[Desktop Entry]\nExec=a\nName=A\n[Desktop Action new]\nExec=/usr/bin/other\n"
                          "[Desktop Entry]\nName=B\n")
            << true << DesktopEntry{"B", {}, "a", {}, {}};
        // Saved on Windows: each carriage return before a line feed goes.
        QTest::addRow("carriage returns before line feeds")
            << QByteArray("[Desktop Entry]\r\nName=Krita\r\nIcon=krita \r\nExec=krita %F\r\n") << true
            << DesktopEntry{"Krita", "krita", "krita %F", {}, {}};
        // QByteArrayLiteral keeps the embedded NUL, where QByteArray(const char *) would stop at
        // it. So "junk" reaches the parser, and Exec=a on the next line must still be read.
        QTest::addRow("a NUL ends its line") << QByteArrayLiteral("[Desktop Entry]\nName=A\0junk\nExec=a\n") << true
                                             << DesktopEntry{"A", {}, "a", {}, {}};
        // Locale suffixes with @, underscores or non-ASCII bytes are accepted and then ignored;
        // only the untranslated Name fills the entry.
        QTest::addRow("translated keys of any locale")
            << QByteArray("[Desktop Entry]\nName[sr_RS@latin]=B\nName[\xc3\xa9]=C\nName=A\n") << true
            << DesktopEntry{"A", {}, {}, {}, {}};
        // What GLib refuses whole, so that no desktop that reads entries with it shows them.
        QTest::addRow("stray line") << QByteArray("[Desktop Entry]\nName=A\nExec=a\nwhoops\n") << false << DesktopEntry{};
        // A key needs a group above it, even when a [Desktop Entry] group follows.
        QTest::addRow("key before the first group")
            << QByteArray("Name=A\n[Desktop Entry]\nExec=a\n") << false << DesktopEntry{};
        QTest::addRow("empty key") << QByteArray("[Desktop Entry]\nExec=a\n=b\n") << false << DesktopEntry{};
        // A locale must follow the key directly, close with ], and hold no blank; these rows are
        // each refused whole.
        QTest::addRow("blank before a locale") << QByteArray("[Desktop Entry]\nName [de]=A\n") << false << DesktopEntry{};
        QTest::addRow("locale not closed") << QByteArray("[Desktop Entry]\nName[de=A\n") << false << DesktopEntry{};
        QTest::addRow("locale of other characters") << QByteArray("[Desktop Entry]\nName[d e]=A\n") << false << DesktopEntry{};
        // A group header must end the line at its ], and its name may not hold a tab.
        QTest::addRow("text after a group") << QByteArray("[Desktop Entry] x\nName=A\n") << false << DesktopEntry{};
        QTest::addRow("group with a tab in its name") << QByteArray("[Desktop\tEntry]\nName=A\n") << false << DesktopEntry{};
        // With no line feed after it, the final \r is not stripped, so the header is malformed and
        // the whole text is refused.
        QTest::addRow("last line a group with a carriage return")
            << QByteArray("[Other]\nName=A\n[Desktop Entry]\r") << false << DesktopEntry{};
        // Entries of old desktops said how they were encoded; GLib reads only UTF-8.
        QTest::addRow("legacy encoding")
            << QByteArray("[Desktop Entry]\nEncoding=Legacy-Mixed\nName=A\n") << false << DesktopEntry{};
        // Encoding=utf-8 is accepted in lower case; only other encodings refuse the entry.
        QTest::addRow("UTF-8 said so") << QByteArray("[Desktop Entry]\nEncoding=utf-8\nName=A\n") << true
                                       << DesktopEntry{"A", {}, {}, {}, {}};
        // Text with no [Desktop Entry] group is refused, not read as an empty entry.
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
        // An empty optional means refused; the expected entry is compared only when one was
        // parsed.
        const std::optional<DesktopEntry> entry = parseDesktopEntry(text);
        QCOMPARE(entry.has_value(), readable);
        if (entry)
            QCOMPARE(*entry, expected);
    }

    // Each row maps an Exec value to the first argument after shell-like splitting and field-code
    // removal. An empty result means there is no usable program.
    void programOfTheCommandLine_data()
    {
        QTest::addColumn<QByteArray>("exec");
        QTest::addColumn<QByteArray>("program");

        QTest::addRow("bare") << QByteArray("/opt/a/b.AppImage %U") << QByteArray("/opt/a/b.AppImage");
        QTest::addRow("quoted with a blank") << QByteArray("\"/home/a/My Apps/x.AppImage\" --no-sandbox %U")
                                              << QByteArray("/home/a/My Apps/x.AppImage");
        QTest::addRow("quoted escapes") << QByteArray("\"/home/a/\\$x\\\"y\\\\z\\`\" %f") << QByteArray("/home/a/$x\"y\\z`");
        QTest::addRow("leading blanks") << QByteArray("   /usr/bin/a") << QByteArray("/usr/bin/a");
        // Only the first word counts, so a wrapper such as env is the program, not the path after
        // it.
        QTest::addRow("wrapped in another program") << QByteArray("env A=1 /home/a/x.AppImage") << QByteArray("env");
        // What GLib's splitting takes besides the entry format's quoting, as people write it.
        QTest::addRow("single quotes") << QByteArray("'/home/u/Apps/foo' %U") << QByteArray("/home/u/Apps/foo");
        QTest::addRow("single quotes around a blank") << QByteArray("'/home/a/My Apps/x.AppImage' %U")
                                                       << QByteArray("/home/a/My Apps/x.AppImage");
        QTest::addRow("single quotes keep backslashes") << QByteArray("'/home/u/a\\b' %U") << QByteArray("/home/u/a\\b");
        QTest::addRow("escaped blank") << QByteArray("/home/a/My\\ Apps/x.AppImage %U") << QByteArray("/home/a/My Apps/x.AppImage");
        QTest::addRow("tab between arguments") << QByteArray("/opt/a\t%U") << QByteArray("/opt/a");
        // A quoted part and the text right after it join into one word, as in a shell.
        QTest::addRow("quote glued to more text") << QByteArray("\"/home/a/x\"y") << QByteArray("/home/a/xy");
        QTest::addRow("other escape in quotes kept") << QByteArray("\"/home/a/\\x\"") << QByteArray("/home/a/\\x");
        QTest::addRow("dollar sign as it is") << QByteArray("/home/a/$HOME/x") << QByteArray("/home/a/$HOME/x");
        // %% stands for a literal percent, while a field code glued to the path (next row) is
        // removed.
        QTest::addRow("percent sign") << QByteArray("/home/a/100%%/x.AppImage %U") << QByteArray("/home/a/100%/x.AppImage");
        QTest::addRow("file code glued to the program") << QByteArray("/home/a/x.AppImage%U") << QByteArray("/home/a/x.AppImage");
        // A # at the start of a word begins a comment, so it and the rest of the line are dropped.
        QTest::addRow("comment after the program") << QByteArray("/opt/a # from the menu") << QByteArray("/opt/a");
        // What GLib cannot split: no program.
        QTest::addRow("unterminated quote") << QByteArray("\"/home/a/x.AppImage") << QByteArray("");
        QTest::addRow("unterminated quote later") << QByteArray("/home/a/x.AppImage --name 'a") << QByteArray("");
        QTest::addRow("backslash at the end") << QByteArray("/home/a/x.AppImage \\") << QByteArray("");
        QTest::addRow("only blanks") << QByteArray(" \t ") << QByteArray("");
        QTest::addRow("only a comment") << QByteArray("#/home/a/x.AppImage") << QByteArray("");
        // The program named by the entry's own name or file is none of the user's.
        QTest::addRow("the entry's file as the program") << QByteArray("%k --run") << QByteArray("");
        QTest::addRow("the entry's name in the program") << QByteArray("/opt/%c/run") << QByteArray("");
    }

    void programOfTheCommandLine()
    {
        QFETCH(QByteArray, exec);
        QFETCH(QByteArray, program);
        // execProgram returns bytes, so paths that are not UTF-8 survive the comparison unchanged.
        QCOMPARE(execProgram(exec), program);
    }

    // The path itself, never a longer or shorter one that contains it.
    void startsOnlyTheExactProgram()
    {
        // An entry matches when its Exec program or its TryExec equals the path byte for byte.
        const QByteArray app("/home/a/Applications/nvim.appimage");
        QVERIFY(startsProgram({{}, {}, app + " %F", {}, {}}, app));
        // Exec is a bare "nvim", but TryExec names the path, and that alone is enough.
        QVERIFY(startsProgram({{}, {}, "nvim", app, {}}, app));
        QVERIFY(!startsProgram({{}, {}, app + ".old %F", {}, {}}, app));
        // A wrapper that opens the path as an argument does not count as starting it.
        QVERIFY(!startsProgram({{}, {}, "/usr/bin/xdg-open " + app, {}, {}}, app));
        QVERIFY(!startsProgram({{}, {}, "/home/a/Applications/nvim", {}, {}}, app));
        // An empty entry never matches, even an empty path.
        QVERIFY(!startsProgram({{}, {}, {}, {}, {}}, QByteArray()));
    }

    // Only a small regular file is read: never through a link, a pipe or a huge file.
    void readsOnlyASmallRegularFile()
    {
        // A fresh home per run keeps files left by earlier runs from interfering.
        const QString home = freshHome();
        const QByteArray text("[Desktop Entry]\nName=A\nExec=/home/a/x.AppImage\n");
        writeFile(home + "/a.desktop", text);
        // The plain file parses, and ->name shows readDesktopEntry yields a full entry.
        QCOMPARE(readDesktopEntry(QFile::encodeName(home + "/a.desktop"))->name, QStringLiteral("A"));
        makeLink(home + "/a.desktop", home + "/link.desktop");
        QVERIFY(!readDesktopEntry(QFile::encodeName(home + "/link.desktop")));
        // mkfifo must succeed so the next check really faces a pipe. The test only finishes if the
        // read returns instead of waiting for a writer.
        QCOMPARE(::mkfifo(QFile::encodeName(home + "/pipe.desktop").constData(), 0600), 0);
        QVERIFY(!readDesktopEntry(QFile::encodeName(home + "/pipe.desktop")));
        // The valid entry is followed by 70 KiB of '#', which is still well-formed comment text.
        // The size alone is what gets it refused.
        writeFile(home + "/big.desktop", text + QByteArray(70 * 1024, '#'));
        QVERIFY(!readDesktopEntry(QFile::encodeName(home + "/big.desktop")));
    }
};

TOVIK_TEST_GUILESS_MAIN(TestDesktopEntry)
#include "tst_desktopentry.moc"
