#include "core/leftoverscan.h"
#include "core/otherinstalls.h"
#include "core/pathsafety.h"
#include "core/programname.h"
#include "core/sizes.h"
#include "core/uninstallapp.h"
#include "platform/places.h"
#include "support/appfixture.h"
#include "support/filetree.h"
#include "support/sentinel.h"
#include "support/testhome.h"

#include <QFile>
#include <QTest>

using namespace tovik::test;

// Which entries of the base folders and of the home a name leads to: what desktops
// share never, whatever an AppImage or its launcher entry is called; the home's own
// "~/.<name>" folders of a program, but never the home's well-known ones. No other
// installation is looked for here.
class TestLeftoverNames : public QObject
{
    Q_OBJECT

    QString m_home;

    QString at(const QString &relative) const { return m_home + u'/' + relative; }

    // The AppImage, with a launcher entry of these keys when any are given.
    UninstallApp appImage(const QString &file, const QByteArray &entryKeys = {})
    {
        const QString path = at("Applications/" + file);
        writeFile(path, QByteArray(5'000, 'e'));
        if (!entryKeys.isEmpty())
            writeFile(Places::userLauncherFolder() + "/appimagekit-tool.desktop",
                      "[Desktop Entry]\n" + entryKeys + "\nExec=" + path.toUtf8() + " %U\n");
        return appFixture(appImageName(file), QString(), path);
    }

    // The paths of every row, and of every item each row removes.
    QStringList offered(const UninstallApp &app) const
    {
        InstallPlaces places;
        places.userLaunchers = Places::userLauncherFolder();
        places.userIcons = Places::userIconFolders();
        QStringList paths;
        for (const ResidueRow &row : residueRowsIn(app, {app}, places))
            paths << row.p() << row.more();
        return paths;
    }

private slots:
    void initTestCase() { setSizeSource(SizeSource::Logical); }
    void init() { m_home = freshHome(); }

    // Each folder holds something, so that only its name keeps it out.
    void whatDesktopsShareIsNoLeftover_data()
    {
        QTest::addColumn<QString>("file");        // the AppImage
        QTest::addColumn<QByteArray>("entry");    // its launcher entry's keys; empty: none
        QTest::addColumn<QStringList>("shared"); // in the home

        QTest::addRow("Electron") << "Electron-28.2.0-x86_64.AppImage" << QByteArray()
                                  << QStringList{".config/Electron", ".cache/electron"};
        QTest::addRow("fonts") << "fonts.AppImage" << QByteArray() << QStringList{".local/share/fonts", ".cache/fontconfig"};
        QTest::addRow("autostart") << "Autostart-1.0.AppImage" << QByteArray() << QStringList{".config/autostart"};
        QTest::addRow("applications") << "applications.AppImage" << QByteArray()
                                      << QStringList{".local/share/applications"};
        QTest::addRow("keyrings") << "keyrings-x86_64.AppImage" << QByteArray() << QStringList{".local/share/keyrings"};
        QTest::addRow("dconf") << "dconf.AppImage" << QByteArray() << QStringList{".config/dconf"};
        QTest::addRow("icons and themes by the entry") << "Tool-1.0.AppImage" << QByteArray("Name=Icons\nIcon=themes")
                                                       << QStringList{".local/share/icons", ".local/share/themes"};
        QTest::addRow("an Icon named applications") << "Tool-1.0.AppImage" << QByteArray("Name=Tool\nIcon=applications")
                                                    << QStringList{".local/share/applications"};
        QTest::addRow("mimeapps.list") << "mimeapps.list.AppImage" << QByteArray() << QStringList{".config/mimeapps.list"};
        QTest::addRow("user-dirs") << "Tool-1.0.AppImage" << QByteArray("Name=user-dirs.dirs\nIcon=user-dirs.locale")
                                   << QStringList{".config/user-dirs.dirs", ".config/user-dirs.locale"};
        QTest::addRow("GTK written another way") << "GTK-3.0.AppImage" << QByteArray("Name=gtk 3.0\nIcon=GTK_4.0")
                                                 << QStringList{".config/gtk-3.0", ".config/gtk-4.0"};
        QTest::addRow("sound servers") << "Tool-1.0.AppImage" << QByteArray("Name=PulseAudio\nIcon=pulse\nStartupWMClass=pipewire")
                                       << QStringList{".config/pulse", ".local/state/pipewire"};
        QTest::addRow("systemd and the menus") << "systemd.AppImage" << QByteArray("Name=menus")
                                               << QStringList{".config/systemd", ".config/menus"};
        QTest::addRow("the home's dot folders of the desktop") << "fontconfig.AppImage" << QByteArray("Name=Themes")
                                                                << QStringList{".fontconfig", ".themes"};
    }

    void whatDesktopsShareIsNoLeftover()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, entry);
        QFETCH(QStringList, shared);
        const UninstallApp app = appImage(file, entry);
        for (const QString &folder : shared) {
            if (folder.endsWith(".list") || folder.contains("user-dirs"))
                writeFile(at(folder), "held\n");
            else
                writeFile(at(folder + "/held"), QByteArray(900, 'h'));
        }
        for (const QString &path : offered(app)) {
            if (path == "~/.local/share/applications/appimagekit-tool.desktop")
                continue; // the AppImage's own entry goes with it
            for (const QString &folder : shared)
                QVERIFY2(path != "~/" + folder && !path.startsWith("~/" + folder + u'/'), qPrintable(path));
        }
    }

    // Folders of programs directly in the home are found as the others are; what the
    // home's shell, session, keys and toolchains keep never is.
    void theHomesOwnFolders_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("folder"); // in the home
        QTest::addColumn<bool>("offered");

        QTest::addRow("Cursor") << "cursor-0.42.3x86_64.AppImage" << QByteArray() << ".cursor" << true;
        QTest::addRow("Logseq") << "Logseq-linux-x64-0.10.9.AppImage" << QByteArray() << ".logseq" << true;
        QTest::addRow("Zoom by its entry's name") << "zoom_x86_64.AppImage" << QByteArray("Name=Zoom Workplace")
                                                  << ".zoom" << true;
        QTest::addRow("a folder the entry's window class gives")
            << "VSCodium-1.85.2.24019.glibc2.17-x86_64.AppImage" << QByteArray("Name=VSCodium\nStartupWMClass=vscode-oss")
            << ".vscode-oss" << true;
        for (const char *known : {"ssh", "gnupg", "local", "config", "cache", "mozilla", "pki", "var", "themes",
                                  "icons", "fonts", "kde", "steam", "cargo", "docker", "vim", "Trash"})
            QTest::addRow("never ~/.%s", known) << QString(known) + "-1.0.AppImage" << QByteArray() << "." + QString(known) << false;
        QTest::addRow("never ~/.ssh, by the entry") << "Tool-1.0.AppImage" << QByteArray("Name=SSH\nIcon=gnupg")
                                                     << ".ssh" << false;
        QTest::addRow("never a name too short") << "Qt-6.4.AppImage" << QByteArray() << ".qt" << false;
    }

    void theHomesOwnFolders()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, entry);
        QFETCH(QString, folder);
        QFETCH(bool, offered);
        const UninstallApp app = appImage(file, entry);
        writeFile(at(folder + "/held"), QByteArray(900, 'h'));
        QCOMPARE(this->offered(app).contains("~/" + folder), offered);
    }

    // A dot file, or a link where a program's folder would be (a dotfiles checkout), is
    // the user's: only a real folder of the home is a program's.
    void onlyARealFolderOfTheHome()
    {
        const UninstallApp cursor = appImage("cursor-0.42.3x86_64.AppImage");
        writeFile(at("dotfiles/cursor/settings.json"), QByteArray(900, 'd'));
        makeLink(at("dotfiles/cursor"), at(".cursor"));
        writeFile(at(".Cursor"), "a file\n");
        QCOMPARE(offered(cursor), QStringList{"~/Applications/cursor-0.42.3x86_64.AppImage"});
        QCOMPARE(QFile(at("dotfiles/cursor/settings.json")).size(), 900);
    }

    // The guard never lets a row of the home reach a protected place, whatever the list
    // above lets through.
    void theGuardStillRefusesTheHomesContainers()
    {
        for (const char *container : {"", "/.local", "/.var", "/.config", "/.cache", "/.local/share/Trash"})
            QVERIFY2(safetyProblem(QFile::encodeName(m_home + container)).has_value(), container);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestLeftoverNames)
#include "tst_leftovernames.moc"
