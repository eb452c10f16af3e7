/*
 * Checks Places from platform/places.h against a fresh home that init() makes for every test, with
 * "H" in expected values standing for that home. The tests cover the XDG base folders and the
 * places that follow them, the program and launcher folders read from PATH and XDG_DATA_DIRS, the
 * user folders read from user-dirs.dirs in the configuration folder, and the folder, naming and
 * suffix used for each kind of application data. Each test sets the environment and writes its
 * files before calling Places, and userFoldersFollowTheConfigurationFolder shows the file being
 * looked up again after XDG_CONFIG_HOME changes.
 */
#include "platform/places.h"

#include "platform/pathtext.h"
#include "support/testhome.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>

// "H" in expectations stands for the home folder.
class TestPlaces : public QObject
{
    Q_OBJECT

    QString m_home;

    QString withHome(const QString &text) const { return tovik::test::withHome(text, m_home); }

    // The file goes into whatever Places::preferences() is at the time, made first because a fresh
    // home may lack it. A failing QVERIFY here returns from this helper only, not from the calling
    // test.
    void writeUserDirs(const QByteArray &content)
    {
        QVERIFY(QDir().mkpath(Places::preferences()));
        QFile file(Places::preferences() + QStringLiteral("/user-dirs.dirs"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

private slots:
    void init() { m_home = tovik::test::freshHome(); }

    void baseFolders_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("value"); // "-": unset
        QTest::addColumn<QString>("folder");

        // The rows show a trailing slash dropped, and an unset, empty or relative value falling
        // back to its default under the home.
        QTest::addRow("cache set") << QByteArray("XDG_CACHE_HOME") << QByteArray("/srv/cache/") << "/srv/cache";
        QTest::addRow("cache unset") << QByteArray("XDG_CACHE_HOME") << QByteArray("-") << "H/.cache";
        QTest::addRow("config empty") << QByteArray("XDG_CONFIG_HOME") << QByteArray("") << "H/.config";
        QTest::addRow("config set") << QByteArray("XDG_CONFIG_HOME") << QByteArray("/etc/x") << "/etc/x";
        QTest::addRow("data relative is ignored") << QByteArray("XDG_DATA_HOME") << QByteArray("data") << "H/.local/share";
        QTest::addRow("state unset") << QByteArray("XDG_STATE_HOME") << QByteArray("-") << "H/.local/state";
        QTest::addRow("state set") << QByteArray("XDG_STATE_HOME") << QByteArray("/var/tmp/s") << "/var/tmp/s";
    }

    void baseFolders()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        QFETCH(QString, folder);
        if (value == "-")
            qunsetenv(variable.constData());
        else
            qputenv(variable.constData(), value);
        // All four functions are read after the change, and the row picks the one that reads its
        // variable.
        const QHash<QByteArray, QString> read{
            {"XDG_CACHE_HOME", Places::caches()},
            {"XDG_CONFIG_HOME", Places::preferences()},
            {"XDG_DATA_HOME", Places::applicationSupport()},
            {"XDG_STATE_HOME", Places::logs()},
        };
        QCOMPARE(read.value(variable), withHome(folder));
    }

    // The places that follow a base folder move with it.
    void placesFollowTheirBaseFolders()
    {
        // All three base variables are moved under /x, so each derived place must show the
        // matching prefix.
        qputenv("XDG_STATE_HOME", "/x/state");
        qputenv("XDG_CACHE_HOME", "/x/cache");
        qputenv("XDG_DATA_HOME", "/x/data");
        QCOMPARE(Places::tovikLogs(), QStringLiteral("/x/state/tovik"));
        QCOMPARE(Places::goBuildCache(), QStringLiteral("/x/cache/go-build"));
        QCOMPARE(Places::homebrewDownloads(), QStringLiteral("/x/cache/Homebrew/downloads"));
        QCOMPARE(Places::trash(), QStringLiteral("/x/data/Trash"));
        // Containers stays under the home even though every XDG variable was moved.
        QCOMPARE(Places::containers(), m_home + QStringLiteral("/.var/app"));
        // Places without a counterpart keep their own path, so nothing is found there.
        QCOMPARE(Places::savedApplicationState(), m_home + QStringLiteral("/Library/Saved Application State"));
        QCOMPARE(Places::applicationLogs(), m_home + QStringLiteral("/Library/Logs"));
    }

#ifndef Q_OS_MACOS
    // Programs installed another way: PATH's folders, the home's own among them (a relative
    // or empty entry read from the home, where a terminal starts), then the
    // home's program folders and the usual ones; launcher entries from XDG_DATA_DIRS (its
    // default when unset), then Flatpak's; one-file applications where a user keeps them.
    void otherInstallationFolders_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("dataDirs"); // "-": unset
        QTest::addColumn<QStringList>("programsFirst");
        QTest::addColumn<QStringList>("launchersFirst");

        // Traced: "/usr/bin/" is cleaned to "/usr/bin", "relative" is read from the home as
        // H/relative, and the trailing empty entry gives H itself. After PATH come only the
        // defaults not already listed, here H/Apps and /usr/local/bin.
        QTest::addRow("system folders on PATH")
            << QByteArray("/opt/tools/bin:H/bin:H/.local/bin:/usr/bin/:relative:") << QByteArray("/opt/share/:/usr/share")
            << QStringList{"/opt/tools/bin", "H/bin", "H/.local/bin", "/usr/bin", "H/relative", "H", "H/Apps", "/usr/local/bin"}
            << QStringList{"/opt/share/applications", "/usr/share/applications"};
        // With an empty PATH the defaults alone come first. An unset XDG_DATA_DIRS gives
        // /usr/local/share and /usr/share, each with applications appended.
        QTest::addRow("nothing set") << QByteArray() << QByteArray("-")
                                     << QStringList{"H/.local/bin", "H/bin", "H/Apps", "/usr/bin", "/usr/local/bin"}
                                     << QStringList{"/usr/local/share/applications", "/usr/share/applications"};
        // The home's own data folder in XDG_DATA_DIRS yields no system launcher folder, so the
        // launchers begin at /usr/share/applications.
        QTest::addRow("the user's data folder among the data folders")
            << QByteArray("/usr/bin") << QByteArray("H/.local/share:/usr/share")
            << QStringList{"/usr/bin", "H/.local/bin", "H/bin", "H/Apps", "/usr/local/bin"}
            << QStringList{"/usr/share/applications"};
    }

    void otherInstallationFolders()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, dataDirs);
        QFETCH(QStringList, programsFirst);
        QFETCH(QStringList, launchersFirst);
        // Every "H" in the row's text is replaced, so the rows use that letter only to stand for
        // the home.
        qputenv("PATH", path.replace("H", m_home.toUtf8()));
        if (dataDirs == "-")
            qunsetenv("XDG_DATA_DIRS");
        else
            qputenv("XDG_DATA_DIRS", dataDirs.replace("H", m_home.toUtf8()));
        const QStringList programs = Places::programFolders();
        // Only the leading part is compared; further folders may follow, such as the ones checked
        // below.
        QCOMPARE(programs.mid(0, programsFirst.size()), programsFirst.replaceInStrings(QRegularExpression("^H"), m_home));
        const QStringList appImages = Places::appImageFolders();
        // Each of these folders under the home must be among the AppImage folders.
        for (const char *kept : {"Applications", "AppImages", "Apps", "bin", ".local/bin", "Downloads", "Desktop"})
            QVERIFY2(appImages.contains(m_home + '/' + kept), kept);
        // Every absolute PATH entry, cleaned, is also searched for AppImages; relative entries are
        // not checked here.
        for (const QString &entry : qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts)) {
            if (entry.startsWith(u'/'))
                QVERIFY2(appImages.contains(QDir::cleanPath(entry)), qPrintable(entry));
        }
        QVERIFY(programs.contains("/usr/games") && programs.contains("/snap/bin")
                && programs.contains("/var/lib/flatpak/exports/bin"));
        const QStringList launchers = Places::systemLauncherFolders();
        QCOMPARE(launchers.mid(0, launchersFirst.size()), launchersFirst);
        QVERIFY(!launchers.contains(Places::userLauncherFolder()));
        QVERIFY(launchers.contains("/var/lib/flatpak/exports/share/applications"));
    }
#endif

    // Each file read as GLib 2.74 reads it (g_get_user_special_dir(), checked against the
    // library): the folder the desktop uses is the one to protect and to look in. Where
    // GLib gives the home folder itself, the root, a system folder or nothing, the
    // default under the home applies instead.
    void userFolders_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no file
        QTest::addColumn<int>("folder");
        QTest::addColumn<QByteArray>("expected"); // "H": the home folder

        // Every row made through row() asks for the Downloads folder.
        const int downloads = int(Places::UserFolder::Downloads);
        const auto row = [&](const char *tag, const QByteArray &file, const QByteArray &expected) {
            QTest::addRow("%s", tag) << file << downloads << expected;
        };
        row("no file", {}, "H/Downloads");
        row("under home", "XDG_DOWNLOAD_DIR=\"$HOME/T\xc3\xa9l\xc3\xa9" "chargements\"\n", "H/T\xc3\xa9l\xc3\xa9" "chargements");
        row("absolute", "XDG_DOWNLOAD_DIR=\"/data/dl/\"", "/data/dl");
        row("blanks and tabs around", "# written by hand\n\n \tXDG_DOWNLOAD_DIR \t= \t\"$HOME/dl\"  \n", "H/dl");
        row("last one wins", "XDG_DOWNLOAD_DIR=\"$HOME/a\"\nXDG_DOWNLOAD_DIR=\"$HOME/b\"", "H/b");
        row("other keys only", "XDG_DESKTOP_DIR=\"$HOME/dl\"", "H/Downloads");
        // A line GLib cannot read sets nothing: the key's earlier line stands.
        row("empty after a value", "XDG_DOWNLOAD_DIR=\"$HOME/dl\"\nXDG_DOWNLOAD_DIR=\"\"\n", "H/dl");
        row("relative after a value", "XDG_DOWNLOAD_DIR=\"$HOME/dl\"\nXDG_DOWNLOAD_DIR=\"dl\"\n", "H/dl");
        row("unquoted after a value", "XDG_DOWNLOAD_DIR=\"$HOME/dl\"\nXDG_DOWNLOAD_DIR=$HOME/x\n", "H/dl");
        row("relative", "XDG_DOWNLOAD_DIR=\"dl\"", "H/Downloads");
        row("unquoted", "XDG_DOWNLOAD_DIR=$HOME/dl", "H/Downloads");
        row("no closing quote", "XDG_DOWNLOAD_DIR=\"$HOME/dl\n", "H/Downloads");
        row("another variable", "XDG_DOWNLOAD_DIR=\"$XDG_DATA_HOME/dl\"", "H/Downloads");
        row("escaped dollar", "XDG_DOWNLOAD_DIR=\"\\$HOME/dl\"", "H/Downloads");
        row("vertical tab before the key", "\vXDG_DOWNLOAD_DIR=\"$HOME/dl\"", "H/Downloads");
        row("longer key", "XDG_DOWNLOAD_DIRS=\"$HOME/dl\"", "H/Downloads");
        row("commented out", "#XDG_DOWNLOAD_DIR=\"$HOME/dl\"", "H/Downloads");
        // Nothing after the NUL is read, so the second line never replaces H/a.
        row("a NUL ends the file", QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/a\"\n") + '\0' + "XDG_DOWNLOAD_DIR=\"$HOME/b\"\n", "H/a");
        // "$HOME" is replaced wherever the value starts with it; nothing is unescaped
        // and nothing else expanded.
        row("home with letters after", "XDG_DOWNLOAD_DIR=\"$HOMEStuff\"", "H/Stuff");
        row("variable inside", "XDG_DOWNLOAD_DIR=\"$HOME/$USER\"", "H/$USER");
        row("command inside", "XDG_DOWNLOAD_DIR=\"$HOME/`id`\"", "H/`id`");
        row("escaped quotes", "XDG_DOWNLOAD_DIR=\"$HOME/a \\\"b\\\"\"", "H/a \\\"b\\\"");
        // The value runs to the line's last double quote.
        row("text after the value", "XDG_DOWNLOAD_DIR=\"$HOME/Tunes\" # set by me\n", "H/Tunes");
        // The last double quote on the line ends the value, so the comment's quotes become part of
        // the path.
        row("quote after the value", "XDG_DOWNLOAD_DIR=\"$HOME/dl\" # \"x\"\n", "H/dl\" # \"x");
        row("carriage return", "XDG_DOWNLOAD_DIR=\"$HOME/dl\"\r\n", "H/dl");
        // The folder the path leads to.
        row("cleaned inside home", "XDG_DOWNLOAD_DIR=\"$HOME/./a//b/\"", "H/a/b");
        row("back up inside home", "XDG_DOWNLOAD_DIR=\"$HOME/a/../Stuff\"", "H/Stuff");
        // ".." is taken against where the link leads. H/link points to H/far/away, so
        // H/link/../Stuff becomes H/far/Stuff rather than the textual H/Stuff.
        row("back up from a link", "XDG_DOWNLOAD_DIR=\"$HOME/link/../Stuff\"", "H/far/Stuff");
        row("control character", "XDG_DOWNLOAD_DIR=\"$HOME/a\tb\x01\"", "H/a\tb\x01");
        row("C1 control character", "XDG_DOWNLOAD_DIR=\"$HOME/a\xc2\x85\"", "H/a\xc2\x85");
        row("Latin-1 name", "XDG_DOWNLOAD_DIR=\"$HOME/T\xe9l\xe9" "chargements\"\n", "H/T\xe9l\xe9" "chargements");
        row("Latin-1 name outside the home", "XDG_DOWNLOAD_DIR=\"/data/\xe9t\xe9\"\n", "/data/\xe9t\xe9");
        row("inside a system folder", "XDG_DOWNLOAD_DIR=\"/mnt/data/dl\"", "/mnt/data/dl");
        // No user folder: the home (switched off), the root, a system folder.
        row("switched off", "XDG_DOWNLOAD_DIR=\"$HOME/\"", "H/Downloads");
        row("home alone", "XDG_DOWNLOAD_DIR=\"$HOME\"", "H/Downloads");
        row("home and a dot", "XDG_DOWNLOAD_DIR=\"$HOME/.\"", "H/Downloads");
        row("home and two slashes", "XDG_DOWNLOAD_DIR=\"$HOME//\"", "H/Downloads");
        row("root", "XDG_DOWNLOAD_DIR=\"/\"", "H/Downloads");
        row("root doubled", "XDG_DOWNLOAD_DIR=\"//\"", "H/Downloads");
        row("system folder", "XDG_DOWNLOAD_DIR=\"/usr/\"", "H/Downloads");
        row("folder of homes", "XDG_DOWNLOAD_DIR=\"/home\"", "H/Downloads");
        // Sixteen ".." climb from the home to the root and then into /etc, a system folder, so the
        // default applies.
        row("way out to a system folder",
            "XDG_DOWNLOAD_DIR=\"$HOME/../../../../../../../../../../../../../../../../etc\"", "H/Downloads");
        // Unlike an unreadable line, a readable line naming a system folder does replace the
        // earlier value, and that folder is then refused in favour of the default.
        row("system folder after a value", "XDG_DOWNLOAD_DIR=\"$HOME/dl\"\nXDG_DOWNLOAD_DIR=\"/usr\"\n", "H/Downloads");
        // The desktop folder: its default when the file sets none.
        const int desktop = int(Places::UserFolder::Desktop);
        QTest::addRow("desktop set") << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n") << desktop << QByteArray("H/Bureau");
        QTest::addRow("desktop unreadable") << QByteArray("XDG_DESKTOP_DIR=\"\"\n") << desktop << QByteArray("H/Desktop");
        QTest::addRow("desktop of others") << QByteArray("XDG_DOCUMENTS_DIR=\"$HOME/d\"\n") << desktop
                                           << QByteArray("H/Desktop");
    }

    void userFolders()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, folder);
        QFETCH(QByteArray, expected);
        // The link for the "back up from a link" row is made in every row; it is harmless to the
        // others.
        QVERIFY(QDir().mkpath(m_home + "/far/away"));
        QVERIFY(QFile::link(m_home + "/far/away", m_home + "/link"));
        if (!file.isEmpty())
            writeUserDirs(file);
        // Only the leading H is replaced, with the home's encoded bytes, so Latin-1 names are
        // compared as raw bytes.
        if (expected.startsWith('H'))
            expected.replace(0, 1, QFile::encodeName(m_home));
        QCOMPARE(Places::userFolder(Places::UserFolder(folder)), expected);
        // Movies is checked in every row against its default, H/Videos, so lines meant for another
        // key must never change it.
        if (folder != int(Places::UserFolder::Movies))
            QCOMPARE(Places::userFolder(Places::UserFolder::Movies), QFile::encodeName(m_home) + "/Videos");
    }

    // Only a regular file is read: a FIFO in its place would hold the reader forever.
    void userFoldersFromAFifoAreTheDefaults()
    {
        QVERIFY(QDir().mkpath(Places::preferences()));
        const QByteArray fifo = QFile::encodeName(Places::preferences() + "/user-dirs.dirs");
        // A blocking open of this FIFO would wait for a writer that never comes, so the call
        // returning the default shows the FIFO is not read.
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        QCOMPARE(Places::userFolder(Places::UserFolder::Downloads), QFile::encodeName(m_home) + "/Downloads");
    }

    // The list is read from wherever the configuration folder is at the time.
    void userFoldersFollowTheConfigurationFolder()
    {
        writeUserDirs("XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
        QCOMPARE(Places::userFolder(Places::UserFolder::Desktop), QFile::encodeName(m_home) + "/Bureau");
        // The new configuration folder holds no user-dirs.dirs, so Desktop falls back to its
        // default.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home + QStringLiteral("/other")));
        QCOMPARE(Places::userFolder(Places::UserFolder::Desktop), QFile::encodeName(m_home) + "/Desktop");
    }

    // An application is found under its name in the cache, configuration, data and
    // state folders, and under its identifier in Flatpak's folder.
    void applicationData_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("byBundleId");
        QTest::addColumn<QString>("suffix");

        using K = Places::AppData;
        // byBundleId marks kinds named by the application's identifier. The suffix is appended to
        // that name for saved state and cookies and is empty elsewhere.
        QTest::addRow("caches") << int(K::Caches) << "H/.cache" << false << "";
        QTest::addRow("containers") << int(K::Containers) << "H/.var/app" << true << "";
        QTest::addRow("group containers") << int(K::GroupContainers) << "H/Library/Group Containers" << true << "";
        QTest::addRow("preferences") << int(K::Preferences) << "H/.config" << false << "";
        QTest::addRow("saved state") << int(K::SavedState) << "H/Library/Saved Application State" << true
                                     << ".savedState";
        QTest::addRow("cookies") << int(K::Cookies) << "H/Library/Cookies" << true << ".binarycookies";
        QTest::addRow("support") << int(K::Support) << "H/.local/share" << false << "";
        QTest::addRow("logs") << int(K::Logs) << "H/.local/state" << false << "";
    }

    void applicationData()
    {
        QFETCH(int, kind);
        QFETCH(QString, folder);
        QFETCH(bool, byBundleId);
        QFETCH(QString, suffix);
        // A row passes only if the folder, the naming and the suffix all match.
        const Places::AppDataPlace place = Places::appData(Places::AppData(kind));
        QCOMPARE(place.folder, withHome(folder));
        QCOMPARE(place.namedByBundleId, byBundleId);
        QCOMPARE(place.suffix, suffix);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestPlaces)
#include "tst_places.moc"
