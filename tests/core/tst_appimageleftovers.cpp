#include "core/leftoverscan.h"
#include "core/otherinstalls.h"
#include "core/sizes.h"
#include "core/uninstallapp.h"
#include "platform/places.h"
#include "platform/platformwords.h"
#include "support/appfixture.h"
#include "support/filetree.h"
#include "support/sentinel.h"
#include "support/testhome.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace tovik::test;

// A home laid out as on this platform, with one-file applications in ~/Applications,
// and a stand-in for the system's program, launcher and Flatpak folders outside it:
// what the leftovers of an AppImage are, and which of them another installation uses.
class TestAppImageLeftovers : public QObject
{
    Q_OBJECT

    QString m_home;
    std::unique_ptr<QTemporaryDir> m_system;
    InstallPlaces m_places;

    QString at(const QString &relative) const { return m_home + u'/' + relative; }
    QString system(const QString &relative) const { return m_system->path() + u'/' + relative; }

    UninstallApp appImage(const QString &name, const QString &file)
    {
        writeFile(at("Applications/" + file), QByteArray(5'000, 'e'));
        return appFixture(name, QString(), at("Applications/" + file));
    }

    void installProgram(const QString &relative)
    {
        writeFile(system(relative), "#!/bin/sh\n");
        QVERIFY(QFile::setPermissions(system(relative), QFile::permissions(system(relative)) | QFile::ExeOwner));
    }

    // Label, path, sharer of each row, in the scan's order.
    static QStringList described(const QList<ResidueRow> &rows)
    {
        QStringList out;
        for (const ResidueRow &row : rows) {
            out << row.loc + u' ' + QStringList(QStringList{row.p} + row.more).join(u'+')
                    + (row.shared ? QStringLiteral(" shared with ") + row.sharedWith.value_or("?") : QString());
        }
        return out;
    }

    QStringList scan(const UninstallApp &app) const
    {
        return described(residueRowsIn(app, {app}, m_places)).replaceInStrings(m_system->path(), "S");
    }

private slots:
    void initTestCase() { setSizeSource(SizeSource::Logical); }

    void init()
    {
        m_home = freshHome();
        m_system = std::make_unique<QTemporaryDir>();
        // The program folders given through PATH; the machine's own are left out, so
        // that what this machine has installed never counts.
        qputenv("PATH", QFile::encodeName(system("usr/bin") + u':' + at("bin")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(system("usr/share")));
        m_places = InstallPlaces::ofSystem();
        m_places.programs = m_places.programs.filter(m_system->path());
        m_places.launchers = m_places.launchers.filter(m_system->path());
        m_places.flatpaks = {system("flatpak/app")};
        QCOMPARE(m_places.programs, QStringList{system("usr/bin")});
        QCOMPARE(m_places.launchers, QStringList{system("usr/share/applications")});
    }

    // The distribution's nvim uses the same three folders as the AppImage: all kept.
    void foldersOfAProgramInstalledAnotherWayAreShared()
    {
        TOVIK_SKIP_UNLESS_TEMPORARY_FOLDER_RUNS_PROGRAMS();
        const UninstallApp nvim = appImage("nvim", "nvim.appimage");
        writeFile(at(".config/nvim/init.lua"), QByteArray(900, 'i'));
        writeFile(at(".local/share/nvim/lazy/plugin.lua"), QByteArray(7'000, 'l'));
        writeFile(at(".local/state/nvim/undo/%file"), QByteArray(3'000, 'u'));
        writeFile(at(".local/state/nvim/shada/main.shada"), QByteArray(1'000, 's'));
        writeFile(at("bin/nvim"), "#!/bin/sh\n"); // the user's own folder on PATH is no other installation
        installProgram("usr/bin/nvim");
        QCOMPARE(scan(nvim), (QStringList{
                                 "Data ~/.local/share/nvim shared with nvim (S/usr/bin/nvim)",
                                 "Application file ~/Applications/nvim.appimage",
                                 "State ~/.local/state/nvim shared with nvim (S/usr/bin/nvim)",
                                 "Configuration ~/.config/nvim shared with nvim (S/usr/bin/nvim)",
                             }));
    }

    void otherInstallationsAreFoundByName_data()
    {
        QTest::addColumn<QStringList>("installed"); // relative to the system stand-in; a folder ends in "/"
        QTest::addColumn<QByteArray>("content");    // of each file; "exec" makes it an executable
        QTest::addColumn<QString>("sharer");        // empty: not shared

        const QByteArray krita("[Desktop Entry]\nName=Krita\nExec=krita %F\n");
        QTest::addRow("executable, other case") << QStringList{"usr/bin/Krita"} << QByteArray("exec")
                                                << "Krita (S/usr/bin/Krita)";
        QTest::addRow("file that is not executable") << QStringList{"usr/bin/krita"} << QByteArray("x") << "";
        QTest::addRow("longer name") << QStringList{"usr/bin/krita-cli"} << QByteArray("exec") << "";
        QTest::addRow("Flatpak") << QStringList{"flatpak/app/org.kde.krita/"} << QByteArray() << "org.kde.krita (Flatpak)";
        QTest::addRow("Flatpak with its exported entry")
            << QStringList{"flatpak/app/org.kde.krita/", "flatpak/exports/share/applications/org.kde.krita.desktop"}
            << krita << "Krita (Flatpak)";
        QTest::addRow("Flatpak id ending otherwise") << QStringList{"flatpak/app/org.kde.kritaplugin/"} << QByteArray()
                                                     << "";
        QTest::addRow("launcher entry") << QStringList{"usr/share/applications/org.kde.krita.desktop"} << krita
                                        << "Krita (S/usr/share/applications/org.kde.krita.desktop)";
    }

    void otherInstallationsAreFoundByName()
    {
        TOVIK_SKIP_UNLESS_TEMPORARY_FOLDER_RUNS_PROGRAMS();
        QFETCH(QStringList, installed);
        QFETCH(QByteArray, content);
        QFETCH(QString, sharer);
        for (const QString &relative : installed) {
            if (relative.endsWith(u'/'))
                makeDir(system(relative));
            else if (content == "exec")
                installProgram(relative);
            else
                writeFile(system(relative), content);
        }
        const UninstallApp krita = appImage("krita", "krita-5.2.2-x86_64.appimage");
        writeFile(at(".local/share/krita/brushes.bundle"), QByteArray(2'000, 'b'));
        const QString tail = sharer.isEmpty() ? QString() : " shared with " + sharer;
        QCOMPARE(scan(krita), (QStringList{"Application file ~/Applications/krita-5.2.2-x86_64.appimage",
                                           "Data ~/.local/share/krita" + tail}));
    }

    // Applications here name their folders in lower case; each real folder is listed once.
    void foldersAreFoundInAnyLetterCase()
    {
        const UninstallApp obsidian = appImage("Obsidian", "Obsidian-1.5.3.AppImage");
        writeFile(at(".config/obsidian/obsidian.json"), QByteArray(400, 'o'));
        const UninstallApp krita = appImage("Krita", "Krita-5.2.2-x86_64.AppImage");
        writeFile(at(".local/share/krita/brushes.bundle"), QByteArray(40'000, 'b'));
        writeFile(at(".local/share/Krita/old.kra"), QByteArray(10'000, 'k'));
        writeFile(at(".cache/krita/thumbs.db"), QByteArray(20'000, 't'));
        makeLink(at(".local/share/krita"), at(".local/share/KRITA"));
        writeFile(at(".config/kritarc"), QByteArray(300, 'r')); // a name that merely begins alike
        QCOMPARE(scan(obsidian), (QStringList{"Application file ~/Applications/Obsidian-1.5.3.AppImage",
                                              "Configuration ~/.config/obsidian"}));
        QCOMPARE(scan(krita), (QStringList{"Data ~/.local/share/Krita+~/.local/share/KRITA+~/.local/share/krita",
                                           "Cache ~/.cache/krita",
                                           "Application file ~/Applications/Krita-5.2.2-x86_64.AppImage"}));
    }

    // The menu entry made for the AppImage goes with it, with the icon only it uses; an
    // entry that starts another program (or this one through another) stays.
    void theLauncherEntryOfThisFileOnly()
    {
        const UninstallApp obsidian = appImage("Obsidian", "Obsidian-1.5.3.AppImage");
        const QString apps = Places::userLauncherFolder();
        const QString icons = Places::userIconFolders().first();
        writeFile(apps + "/appimagekit-obsidian.desktop",
                  "[Desktop Entry]\nName=Obsidian Notes\nIcon=obsidian-ai\nExec=\"" + obsidian.path.toUtf8()
                      + "\" --no-sandbox %U\n");
        writeFile(apps + "/obsidian-try.desktop",
                  "[Desktop Entry]\nName=Obsidian\nTryExec=" + obsidian.path.toUtf8() + "\nExec=obsidian\nIcon=shared\n");
        writeFile(apps + "/backup.desktop",
                  "[Desktop Entry]\nName=Backup\nExec=" + obsidian.path.toUtf8() + ".bak\nIcon=shared\n");
        writeFile(apps + "/sandboxed.desktop",
                  "[Desktop Entry]\nName=Sandboxed\nExec=/usr/bin/firejail " + obsidian.path.toUtf8() + "\n");
        writeFile(apps + "/twice.desktop",
                  "[Desktop Entry]\nExec=" + obsidian.path.toUtf8() + "\nExec=/usr/bin/other\n");
        writeFile(icons + "/hicolor/256x256/apps/obsidian-ai.png", QByteArray(6'000, 'p'));
        writeFile(icons + "/hicolor/scalable/apps/obsidian-ai.svg", QByteArray(2'000, 's'));
        writeFile(icons + "/hicolor/48x48/apps/shared.png", QByteArray(1'000, 'x'));
        writeFile(icons + "/hicolor/48x48/apps/obsidian-ai-old.png", QByteArray(1'000, 'x'));
        // The entry's name and icon name lead to folders too.
        writeFile(at(".config/Obsidian Notes/prefs.json"), QByteArray(100, 'n'));
        writeFile(at(".cache/obsidian-ai/blob"), QByteArray(50, 'c'));

        const QStringList rows = scan(obsidian);
        const QString entry = "Launcher entry ~/.local/share/applications/appimagekit-obsidian.desktop"
                              "+~/.local/share/applications/obsidian-try.desktop"
                              "+~/.local/share/icons/hicolor/256x256/apps/obsidian-ai.png"
                              "+~/.local/share/icons/hicolor/scalable/apps/obsidian-ai.svg";
        QCOMPARE(rows, (QStringList{entry, "Application file ~/Applications/Obsidian-1.5.3.AppImage",
                                    "Configuration ~/.config/Obsidian Notes", "Cache ~/.cache/obsidian-ai"}));
        const ResidueRow launcher = residueRowsIn(obsidian, {obsidian}, m_places).first();
        QCOMPARE(launcher.n, 4);
        QVERIFY(!launcher.shared);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestAppImageLeftovers)
#include "tst_appimageleftovers.moc"
