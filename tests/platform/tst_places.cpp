#include "platform/places.h"

#include "platform/pathtext.h"
#include "support/testhome.h"

#include <QDir>
#include <QTest>

// "H" in expectations stands for the home folder.
class TestPlaces : public QObject
{
    Q_OBJECT

    QString m_home;

    QString withHome(const QString &text) const { return tovik::test::withHome(text, m_home); }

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
        qputenv("XDG_STATE_HOME", "/x/state");
        qputenv("XDG_CACHE_HOME", "/x/cache");
        qputenv("XDG_DATA_HOME", "/x/data");
        QCOMPARE(Places::tovikLogs(), QStringLiteral("/x/state/tovik"));
        QCOMPARE(Places::goBuildCache(), QStringLiteral("/x/cache/go-build"));
        QCOMPARE(Places::homebrewDownloads(), QStringLiteral("/x/cache/Homebrew/downloads"));
        QCOMPARE(Places::trash(), QStringLiteral("/x/data/Trash"));
        QCOMPARE(Places::containers(), m_home + QStringLiteral("/.var/app"));
        // Places without a counterpart keep their own path, so nothing is found there.
        QCOMPARE(Places::savedApplicationState(), m_home + QStringLiteral("/Library/Saved Application State"));
        QCOMPARE(Places::applicationLogs(), m_home + QStringLiteral("/Library/Logs"));
    }

#ifndef Q_OS_MACOS
    // Programs installed another way: PATH's folders outside the home, then the usual
    // ones; launcher entries from XDG_DATA_DIRS (its default when unset), then Flatpak's.
    void otherInstallationFolders_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("dataDirs"); // "-": unset
        QTest::addColumn<QStringList>("programsFirst");
        QTest::addColumn<QStringList>("launchersFirst");

        QTest::addRow("system folders on PATH")
            << QByteArray("/opt/tools/bin:H/bin:H/.local/bin:/usr/bin/:relative:") << QByteArray("/opt/share/:/usr/share")
            << QStringList{"/opt/tools/bin", "/usr/bin", "/usr/local/bin"}
            << QStringList{"/opt/share/applications", "/usr/share/applications"};
        QTest::addRow("nothing set") << QByteArray() << QByteArray("-") << QStringList{"/usr/bin", "/usr/local/bin"}
                                     << QStringList{"/usr/local/share/applications", "/usr/share/applications"};
        QTest::addRow("the user's data folder among the data folders")
            << QByteArray("/usr/bin") << QByteArray("H/.local/share:/usr/share") << QStringList{"/usr/bin"}
            << QStringList{"/usr/share/applications"};
    }

    void otherInstallationFolders()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, dataDirs);
        QFETCH(QStringList, programsFirst);
        QFETCH(QStringList, launchersFirst);
        qputenv("PATH", path.replace("H", m_home.toUtf8()));
        if (dataDirs == "-")
            qunsetenv("XDG_DATA_DIRS");
        else
            qputenv("XDG_DATA_DIRS", dataDirs.replace("H", m_home.toUtf8()));
        const QStringList programs = Places::systemProgramFolders();
        QCOMPARE(programs.mid(0, programsFirst.size()), programsFirst);
        for (const QString &folder : programs)
            QVERIFY2(!folder.startsWith(m_home) || folder.startsWith(Places::applicationSupport() + "/flatpak/"),
                     qPrintable(folder));
        QVERIFY(programs.contains("/usr/games") && programs.contains("/snap/bin")
                && programs.contains("/var/lib/flatpak/exports/bin"));
        const QStringList launchers = Places::systemLauncherFolders();
        QCOMPARE(launchers.mid(0, launchersFirst.size()), launchersFirst);
        QVERIFY(!launchers.contains(Places::userLauncherFolder()));
        QVERIFY(launchers.contains("/var/lib/flatpak/exports/share/applications"));
    }
#endif

    void userFolders_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no file
        QTest::addColumn<QString>("downloads");

        QTest::addRow("no file") << QByteArray() << "H/Downloads";
        QTest::addRow("under home") << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n")
                                    << "H/Téléchargements";
        QTest::addRow("absolute") << QByteArray("XDG_DOWNLOAD_DIR=\"/data/dl/\"") << "/data/dl";
        QTest::addRow("comments and blanks") << QByteArray("# written by hand\n\n  XDG_DOWNLOAD_DIR = \"$HOME/dl\"  \n")
                                             << "H/dl";
        QTest::addRow("escaped quote") << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/a \\\"b\\\"\"") << "H/a \"b\"";
        QTest::addRow("last one wins") << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/a\"\nXDG_DOWNLOAD_DIR=\"$HOME/b\"")
                                       << "H/b";
        QTest::addRow("other keys only") << QByteArray("XDG_DESKTOP_DIR=\"$HOME/dl\"") << "H/Downloads";
        QTest::addRow("switched off") << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/\"") << "H/Downloads";
        QTest::addRow("relative") << QByteArray("XDG_DOWNLOAD_DIR=\"dl\"") << "H/Downloads";
        QTest::addRow("unquoted") << QByteArray("XDG_DOWNLOAD_DIR=$HOME/dl") << "H/Downloads";
        QTest::addRow("another variable") << QByteArray("XDG_DOWNLOAD_DIR=\"$XDG_DATA_HOME/dl\"") << "H/Downloads";
        QTest::addRow("variable inside") << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/$USER\"") << "H/Downloads";
        QTest::addRow("command") << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/`id`\"") << "H/Downloads";
        QTest::addRow("way out") << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/../../etc\"") << "H/Downloads";
        QTest::addRow("control character") << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/a\tb\"") << "H/Downloads";
        // Read as the shell reads it: a value that cleans to the home folder is the
        // home itself (switched off); "$HOME" counts only unescaped; the root and the
        // system's folders are no user folder.
        QTest::addRow("home and a dot") << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/.\"") << "H/Downloads";
        QTest::addRow("home and two slashes") << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME//\"") << "H/Downloads";
        QTest::addRow("home, dot, slash") << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/./\"") << "H/Downloads";
        QTest::addRow("cleaned inside home") << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/./a//b/\"") << "H/a/b";
        QTest::addRow("escaped dollar") << QByteArray("XDG_DOWNLOAD_DIR=\"\\$HOME/dl\"") << "H/Downloads";
        QTest::addRow("home with letters after") << QByteArray("XDG_DOWNLOAD_DIR=\"$HOMEdir/dl\"") << "H/Downloads";
        QTest::addRow("root") << QByteArray("XDG_DOWNLOAD_DIR=\"/\"") << "H/Downloads";
        QTest::addRow("root doubled") << QByteArray("XDG_DOWNLOAD_DIR=\"//\"") << "H/Downloads";
        QTest::addRow("system folder") << QByteArray("XDG_DOWNLOAD_DIR=\"/usr/\"") << "H/Downloads";
        QTest::addRow("folder of homes") << QByteArray("XDG_DOWNLOAD_DIR=\"/home\"") << "H/Downloads";
        QTest::addRow("inside a system folder") << QByteArray("XDG_DOWNLOAD_DIR=\"/mnt/data/dl\"") << "/mnt/data/dl";
        // The value runs to the last double quote on its line, as the desktop reads it,
        // and its bytes are the folder's name whatever their encoding.
        QTest::addRow("comment after the value") << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/Tunes\" # set by me\n")
                                                 << "H/Tunes";
        QTest::addRow("line ends with a carriage return") << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/dl\"\r\n") << "H/dl";
        QTest::addRow("quote in the comment") << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/dl\" # \"x\"\n")
                                              << "H/Downloads";
        QTest::addRow("no closing quote") << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/dl\n") << "H/Downloads";
        QTest::addRow("Latin-1 name") << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/T\xe9l\xe9" "chargements\"\n")
                                      << "H/T" + pathShown("\xe9") + "l" + pathShown("\xe9") + "chargements";
        QTest::addRow("Latin-1 name outside the home") << QByteArray("XDG_DOWNLOAD_DIR=\"/data/\xe9t\xe9\"\n")
                                                       << "/data/" + pathShown("\xe9t\xe9");
        QTest::addRow("C1 control character") << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/a\xc2\x85\"") << "H/Downloads";
    }

    void userFolders()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, downloads);
        if (!file.isEmpty())
            writeUserDirs(file);
        QCOMPARE(Places::userFolder(Places::UserFolder::Downloads), withHome(downloads));
        QCOMPARE(Places::userFolder(Places::UserFolder::Movies), m_home + QStringLiteral("/Videos"));
    }

    // The list is read from wherever the configuration folder is at the time.
    void userFoldersFollowTheConfigurationFolder()
    {
        writeUserDirs("XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
        QCOMPARE(Places::userFolder(Places::UserFolder::Desktop), m_home + QStringLiteral("/Bureau"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home + QStringLiteral("/other")));
        QCOMPARE(Places::userFolder(Places::UserFolder::Desktop), m_home + QStringLiteral("/Desktop"));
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
        const Places::AppDataPlace place = Places::appData(Places::AppData(kind));
        QCOMPARE(place.folder, withHome(folder));
        QCOMPARE(place.namedByBundleId, byBundleId);
        QCOMPARE(place.suffix, suffix);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestPlaces)
#include "tst_places.moc"
