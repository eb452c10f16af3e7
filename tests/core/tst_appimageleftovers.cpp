/*
 * Tests which leftovers residueRowsIn finds for an AppImage in ~/Applications, and when it marks a
 * row as shared with another installation. Each test function, and each data row, gets a fresh
 * home and a new temporary system folder. PATH, XDG_DATA_DIRS and the InstallPlaces are all
 * pointed at that folder, so nothing installed on the machine takes part. The helpers plant
 * programs, launcher entries, Flatpak metadata and home folders. scan then renders every row as
 * "label path+more [shared with X]", with the system folder written as S and the home as H, and
 * the tests compare those strings.
 */
#include "core/leftoverscan.h"
#include "core/otherinstalls.h"
#include "core/programname.h"
#include "core/sizes.h"
#include "core/uninstallapp.h"
#include "platform/pathtext.h"
#include "platform/places.h"
#include "platform/platformwords.h"
#include "support/appfixture.h"
#include "support/filetree.h"
#include "support/sentinel.h"
#include "support/testhome.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace tovik::test;

// A home laid out as on this platform, with one-file applications in ~/Applications,
// and a stand-in for the system's program, launcher and Flatpak folders outside it:
// what the leftovers of an AppImage are, and which of them another installation uses.
class TestAppImageLeftovers : public QObject
{
    Q_OBJECT

    QString m_home;
    // Recreated in init, so every test function and every data row starts with an empty system
    // folder.
    std::unique_ptr<QTemporaryDir> m_system;
    // Filled in init, and passed to every residueRowsIn call.
    InstallPlaces m_places;

    // Home-relative path: "Applications/x" becomes "<home>/Applications/x".
    QString at(const QString &relative) const { return m_home + u'/' + relative; }
    // The same for the temporary system folder: "usr/bin/nvim" lands under m_system's path.
    QString system(const QString &relative) const { return m_system->path() + u'/' + relative; }

    // Writes a 5,000-byte file under ~/Applications and builds the fixture for it. The fixture's
    // second argument is left empty.
    UninstallApp appImage(const QString &name, const QString &file)
    {
        writeFile(at("Applications/" + file), QByteArray(5'000, 'e'));
        return appFixture(name, QString(), at("Applications/" + file));
    }

    // Adds the owner's execute bit to whatever permissions writeFile left. A failing QVERIFY
    // returns only from this helper, so the calling test keeps running.
    void installProgram(const QString &relative)
    {
        writeFile(system(relative), "#!/bin/sh\n");
        QVERIFY(QFile::setPermissions(system(relative), QFile::permissions(system(relative)) | QFile::ExeOwner));
    }

    // A Flatpak as installed in the system stand-in: its metadata with these [Context]
    // lines, and the launcher entry it exports under `name`.
    void installFlatpak(const QString &id, const QByteArray &name, const QByteArray &context)
    {
        // Lays out <id>/<arch>/<branch>/<commit>/metadata, with "current" linking to the branch
        // and "active" linking to the commit. Every metadata file also carries "shared=ipc;" ahead
        // of the given lines.
        const QString app = system("flatpak/app/" + id);
        writeFile(app + "/x86_64/stable/abc123/metadata",
                  "[Application]\nname=" + id.toUtf8() + "\n\n[Context]\nshared=ipc;\n" + context + "\n");
        makeLink(app + "/x86_64/stable", app + "/current");
        makeLink(app + "/x86_64/stable/abc123", app + "/x86_64/stable/active");
        writeFile(system("flatpak/exports/share/applications/" + id + ".desktop"),
                  "[Desktop Entry]\nName=" + name + "\nExec=/usr/bin/flatpak run " + id.toUtf8() + "\n");
    }

    // Label, path, sharer of each row, in the scan's order.
    static QStringList described(const QList<ResidueRow> &rows)
    {
        QStringList out;
        for (const ResidueRow &row : rows) {
            // p() is the first path and more() holds the rest, so a row of three folders renders
            // as "Data A+B+C".
            out << row.loc + u' ' + QStringList(QStringList{row.p()} + row.more()).join(u'+')
                    + (row.shared ? QStringLiteral(" shared with ") + row.sharedWith.value_or("?") : QString());
        }
        return out;
    }

    QStringList scan(const UninstallApp &app) const
    {
        // The system folder is replaced before the home. Row paths already read "~/", so "H" shows
        // up only inside sharer text, as in the Backup entry's path below.
        return described(residueRowsIn(app, {app}, m_places)).replaceInStrings(m_system->path(), "S").replaceInStrings(m_home, "H");
    }

private slots:
    void initTestCase() { setSizeSource(SizeSource::Logical); }

    // Runs before every test function and every data row. This is the only place where PATH and
    // XDG_DATA_DIRS are set for the case.
    void init()
    {
        m_home = freshHome();
        m_system = std::make_unique<QTemporaryDir>();
        // The program folders given through PATH; the machine's own are left out, so
        // that what this machine has installed never counts.
        qputenv("PATH", QFile::encodeName(system("usr/bin") + u':' + at("bin")));
        // With this, the launcher folder becomes <system>/usr/share/applications, as the second
        // QCOMPARE checks.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(system("usr/share")));
        m_places = InstallPlaces::ofSystem();
        // filter keeps only the entries that contain the temporary folder's path, dropping the
        // machine's own folders.
        m_places.programs = m_places.programs.filter(m_system->path());
        m_places.launchers = m_places.launchers.filter(m_system->path());
        // The system Flatpak folder and the user's one under applicationSupport(). Overrides are
        // written next to these in the Flatpak tests.
        m_places.flatpaks = {system("flatpak/app"), Places::applicationSupport() + "/flatpak/app"};
        // A failing QCOMPARE in init ends that test function or data row before its body runs.
        QCOMPARE(m_places.programs, QStringList{system("usr/bin")});
        QCOMPARE(m_places.launchers, QStringList{system("usr/share/applications")});
    }

    // The distribution's nvim uses the same three folders as the AppImage: all kept.
    void foldersOfAProgramInstalledAnotherWayAreShared()
    {
        // Comes before any file is written, since this test installs a program.
        TOVIK_SKIP_UNLESS_TEMPORARY_FOLDER_RUNS_PROGRAMS();
        const UninstallApp nvim = appImage("nvim", "nvim.appimage");
        writeFile(at(".config/nvim/init.lua"), QByteArray(900, 'i'));
        writeFile(at(".local/share/nvim/lazy/plugin.lua"), QByteArray(7'000, 'l'));
        // The undo and shada files both sit under one folder, so they make a single State row.
        writeFile(at(".local/state/nvim/undo/%file"), QByteArray(3'000, 'u'));
        writeFile(at(".local/state/nvim/shada/main.shada"), QByteArray(1'000, 's'));
        writeFile(at("bin/nvim"), "#!/bin/sh\n"); // on PATH, but no program: it cannot be run
        installProgram("usr/bin/nvim");
        // One sharer line for three rows: the executable <system>/usr/bin/nvim, which is found
        // through PATH.
        QCOMPARE(scan(nvim), (QStringList{
                                 "Data ~/.local/share/nvim shared with nvim (S/usr/bin/nvim)",
                                 "Application file ~/Applications/nvim.appimage",
                                 "State ~/.local/state/nvim shared with nvim (S/usr/bin/nvim)",
                                 "Configuration ~/.config/nvim shared with nvim (S/usr/bin/nvim)",
                             }));
    }

    // Each row installs something under the system folder, then checks whether
    // ~/.local/share/krita is shared.
    void otherInstallationsAreFoundByName_data()
    {
        QTest::addColumn<QStringList>("installed"); // relative to the system stand-in; a folder ends in "/"
        QTest::addColumn<QByteArray>("content");    // of each file; "exec" makes it an executable
        QTest::addColumn<QString>("sharer");        // empty: not shared

        const QByteArray krita("[Desktop Entry]\nName=Krita\nExec=krita %F\n");
        // "Krita" matches the AppImage name "krita" although the letters differ in case.
        QTest::addRow("executable, other case") << QStringList{"usr/bin/Krita"} << QByteArray("exec")
                                                << "Krita (S/usr/bin/Krita)";
        QTest::addRow("file that is not executable") << QStringList{"usr/bin/krita"} << QByteArray("x") << "";
        // "krita-cli" is not krita: the name must match as a whole, not as a prefix.
        QTest::addRow("longer name") << QStringList{"usr/bin/krita-cli"} << QByteArray("exec") << "";
        // A Flatpak keeps its files in ~/.var/app/<id>; one that asks for no host folder uses none.
        QTest::addRow("Flatpak") << QStringList{"flatpak/app/org.kde.krita/"} << QByteArray() << "";
        // The exported entry lies outside the launcher folders in m_places, and the Flatpak still
        // asks for no host folder, so nothing is shared.
        QTest::addRow("Flatpak with its exported entry")
            << QStringList{"flatpak/app/org.kde.krita/", "flatpak/exports/share/applications/org.kde.krita.desktop"}
            << krita << "";
        // The sharer is named after the entry's Name and its absolute path.
        QTest::addRow("launcher entry") << QStringList{"usr/share/applications/org.kde.krita.desktop"} << krita
                                        << "Krita (S/usr/share/applications/org.kde.krita.desktop)";
        // Another installation goes by the names its entry gives it, not only by file names.
        QTest::addRow("entry's Name") << QStringList{"usr/share/applications/paint.desktop"}
                                      << QByteArray("[Desktop Entry]\nName=Krita\nExec=/opt/paint/bin/paint %F\n")
                                      << "Krita (S/usr/share/applications/paint.desktop)";
        // The trailing "4.4" is dropped before matching, but the sharer keeps the full Name.
        QTest::addRow("entry's Name with its version")
            << QStringList{"usr/share/applications/paint.desktop"}
            << QByteArray("[Desktop Entry]\nName=krita 4.4\nExec=paint\n") << "krita 4.4 (S/usr/share/applications/paint.desktop)";
        // The last component of the quoted Exec path is compared, not the path's folder.
        QTest::addRow("entry's program") << QStringList{"usr/share/applications/paint.desktop"}
                                         << QByteArray("[Desktop Entry]\nName=Painter\nExec=\"/opt/paint/krita\" %F\n")
                                         << "Painter (S/usr/share/applications/paint.desktop)";
        // StartupWMClass is compared without regard to case, so "KRITA" matches.
        QTest::addRow("entry's window class") << QStringList{"usr/share/applications/paint.desktop"}
                                              << QByteArray("[Desktop Entry]\nName=Painter\nExec=paint\nStartupWMClass=KRITA\n")
                                              << "Painter (S/usr/share/applications/paint.desktop)";
        // Neither the Name, nor Exec, nor "krita-plugin" is krita as a whole name.
        QTest::addRow("entry of a program with a longer name")
            << QStringList{"usr/share/applications/kritaplugin.desktop"}
            << QByteArray("[Desktop Entry]\nName=Kritaplugin\nExec=kritaplugin\nStartupWMClass=krita-plugin\n") << "";
    }

    void otherInstallationsAreFoundByName()
    {
        TOVIK_SKIP_UNLESS_TEMPORARY_FOLDER_RUNS_PROGRAMS();
        QFETCH(QStringList, installed);
        QFETCH(QByteArray, content);
        QFETCH(QString, sharer);
        // A path ending in "/" becomes a folder. Any other path becomes an executable when content
        // is "exec", else a file holding content; every file of the row gets the same content.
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
        // Built with a leading space so that the expected Data line reads "... shared with
        // <sharer>".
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
        // A second real folder, differing from .local/share/krita only in case.
        writeFile(at(".local/share/Krita/old.kra"), QByteArray(10'000, 'k'));
        writeFile(at(".cache/krita/thumbs.db"), QByteArray(20'000, 't'));
        // The first argument is the target, as in installFlatpak: KRITA becomes a link to krita.
        makeLink(at(".local/share/krita"), at(".local/share/KRITA"));
        writeFile(at(".config/krita-other"), QByteArray(300, 'r')); // a name that merely begins alike
        QCOMPARE(scan(obsidian), (QStringList{"Application file ~/Applications/Obsidian-1.5.3.AppImage",
                                              "Configuration ~/.config/obsidian"}));
        // All three case variants go into one Data row, in the order shown. The Cache row is
        // separate, and krita-other appears nowhere.
        QCOMPARE(scan(krita), (QStringList{"Data ~/.local/share/Krita+~/.local/share/KRITA+~/.local/share/krita",
                                           "Cache ~/.cache/krita",
                                           "Application file ~/Applications/Krita-5.2.2-x86_64.AppImage"}));
    }

    // The menu entry made for the AppImage goes with it, with the icon only it uses; an
    // entry that starts another program (or this one through another) stays, and counts
    // as another installation: "Backup" starts a copy of Obsidian.
    void theLauncherEntryOfThisFileOnly()
    {
        const UninstallApp obsidian = appImage("Obsidian", "Obsidian-1.5.3.AppImage");
        const QString apps = Places::userLauncherFolder();
        const QString icons = Places::userIconFolders().first();
        // The entry starts this exact file, quoted and followed by arguments, so it and its icon
        // go with the AppImage.
        writeFile(apps + "/appimagekit-obsidian.desktop",
                  "[Desktop Entry]\nName=Obsidian Notes\nIcon=obsidian-ai\nExec=\"" + obsidian.path().toUtf8()
                      + "\" --no-sandbox %U\n");
        // The entry is taken through TryExec, although its Exec is a bare "obsidian".
        writeFile(apps + "/obsidian-try.desktop",
                  "[Desktop Entry]\nName=Obsidian\nTryExec=" + obsidian.path().toUtf8() + "\nExec=obsidian\nIcon=shared\n");
        // The Exec ends in ".bak": another file. This entry stays, and it is the sharer named in
        // the config and cache rows.
        writeFile(apps + "/backup.desktop",
                  "[Desktop Entry]\nName=Backup\nExec=" + obsidian.path().toUtf8() + ".bak\nIcon=shared\n");
        // The AppImage appears only as firejail's argument: this entry is not part of the launcher
        // row.
        writeFile(apps + "/sandboxed.desktop",
                  "[Desktop Entry]\nName=Sandboxed\nExec=/usr/bin/firejail " + obsidian.path().toUtf8() + "\n");
        // The entry has two Exec lines, and it too stays out of the launcher row.
        writeFile(apps + "/twice.desktop",
                  "[Desktop Entry]\nExec=" + obsidian.path().toUtf8() + "\nExec=/usr/bin/other\n");
        writeFile(icons + "/hicolor/256x256/apps/obsidian-ai.png", QByteArray(6'000, 'p'));
        writeFile(icons + "/hicolor/scalable/apps/obsidian-ai.svg", QByteArray(2'000, 's'));
        // The icon named by both obsidian-try and backup. It stays, since backup still uses it.
        writeFile(icons + "/hicolor/48x48/apps/shared.png", QByteArray(1'000, 'x'));
        // The name only begins like obsidian-ai, so it is not taken.
        writeFile(icons + "/hicolor/48x48/apps/obsidian-ai-old.png", QByteArray(1'000, 'x'));
        // The entry's name and icon name lead to folders too.
        writeFile(at(".config/Obsidian Notes/prefs.json"), QByteArray(100, 'n'));
        // The cache folder is found through the entry's Icon name.
        writeFile(at(".cache/obsidian-ai/blob"), QByteArray(50, 'c'));

        const QStringList rows = scan(obsidian);
        // Four paths in one row: the two entries that start this file, and obsidian-ai's two
        // icons.
        const QString entry = "Launcher entry ~/.local/share/applications/appimagekit-obsidian.desktop"
                              "+~/.local/share/applications/obsidian-try.desktop"
                              "+~/.local/share/icons/hicolor/256x256/apps/obsidian-ai.png"
                              "+~/.local/share/icons/hicolor/scalable/apps/obsidian-ai.svg";
        const QString backup = " shared with Backup (H/.local/share/applications/backup.desktop)";
        QCOMPARE(rows, (QStringList{entry, "Application file ~/Applications/Obsidian-1.5.3.AppImage",
                                    "Configuration ~/.config/Obsidian Notes" + backup, "Cache ~/.cache/obsidian-ai" + backup}));
        // A second scan, read raw: the first row is the launcher row.
        const ResidueRow launcher = residueRowsIn(obsidian, {obsidian}, m_places).first();
        // n counts the four paths joined above.
        QCOMPARE(launcher.n, 4);
        // Although Backup shares the folders, the launcher row itself is not shared.
        QVERIFY(!launcher.shared);
    }

    // A distribution's program goes by the name its entry gives it: VSCodium's folder
    // is not codium's by file name, MuseScore 3's is MuseScore's once "3" is dropped.
    void programsOfTheDistributionByTheirEntries()
    {
        // The installed program is "codium", while the AppImage and the folder are called
        // VSCodium.
        installProgram("usr/bin/codium");
        // The entry's Exec points into a folder under usr/share, not into usr/bin.
        writeFile(system("usr/share/applications/codium.desktop"),
                  "[Desktop Entry]\nName=VSCodium\nExec=/usr/share/codium/codium --unity-launch %F\n"
                  "StartupWMClass=vscodium\n");
        // Here the program and the entry name both carry the "3" that matching drops.
        installProgram("usr/bin/mscore3");
        writeFile(system("usr/share/applications/mscore3.desktop"),
                  "[Desktop Entry]\nName=MuseScore 3\nExec=mscore3 %U\n");
        const UninstallApp codium = appImage("VSCodium", "VSCodium-1.85.2.24019.glibc2.17-x86_64.AppImage");
        writeFile(at(".config/VSCodium/User/settings.json"), QByteArray(700, 'v'));
        const UninstallApp muse = appImage("MuseScore", "MuseScore-4.2.1.240230938-x86_64.AppImage");
        writeFile(at(".config/MuseScore/MuseScore3.ini"), QByteArray(800, 'm'));
        writeFile(at(".local/share/MuseScore/MuseScore3/plugins/x.qml"), QByteArray(9'000, 'p'));
        // The sharer is the entry. The codium program, matched by file name, is not named.
        QCOMPARE(scan(codium), (QStringList{"Application file ~/Applications/VSCodium-1.85.2.24019.glibc2.17-x86_64.AppImage",
                                            "Configuration ~/.config/VSCodium shared with VSCodium "
                                            "(S/usr/share/applications/codium.desktop)"}));
        // Both MuseScore rows name the "MuseScore 3" entry as their sharer.
        QCOMPARE(scan(muse), (QStringList{"Data ~/.local/share/MuseScore shared with MuseScore 3 "
                                          "(S/usr/share/applications/mscore3.desktop)",
                                          "Application file ~/Applications/MuseScore-4.2.1.240230938-x86_64.AppImage",
                                          "Configuration ~/.config/MuseScore shared with MuseScore 3 "
                                          "(S/usr/share/applications/mscore3.desktop)"}));
    }

    // Each row sets the Flatpak's metadata and up to three overrides, then states whether krita's
    // data folder and cache folder count as shared.
    void aFlatpakSharesOnlyTheFoldersItIsGiven_data()
    {
        QTest::addColumn<QByteArray>("metadata");       // its filesystems= value
        QTest::addColumn<QByteArray>("systemOverride"); // the system installation's override for it
        QTest::addColumn<QByteArray>("userGlobal");     // the user's override for every Flatpak
        QTest::addColumn<QByteArray>("userOverride");   // the user's override for it
        QTest::addColumn<bool>("dataShared");
        QTest::addColumn<bool>("cacheShared");

        QTest::addRow("nothing of the host") << QByteArray("xdg-pictures;") << QByteArray() << QByteArray()
                                             << QByteArray() << false << false;
        QTest::addRow("home") << QByteArray("home;") << QByteArray() << QByteArray() << QByteArray() << true << true;
        QTest::addRow("host, read-only") << QByteArray("host:ro;") << QByteArray() << QByteArray() << QByteArray()
                                         << true << true;
        // A narrower folder, even read-only, shares data only.
        QTest::addRow("its data folder, read-only") << QByteArray("xdg-data/krita:ro;") << QByteArray()
                                                    << QByteArray() << QByteArray() << true << false;
        QTest::addRow("its data folder by path") << QByteArray("~/.local/share/krita;") << QByteArray()
                                                 << QByteArray() << QByteArray() << true << false;
        // Granting a subfolder marks the whole data folder as shared.
        QTest::addRow("a folder inside it") << QByteArray("xdg-data/krita/brushes;") << QByteArray()
                                            << QByteArray() << QByteArray() << true << false;
        // "kritaplugin" is another name, and no config folder is written, so xdg-config/krita
        // changes neither result.
        QTest::addRow("another program's folder") << QByteArray("xdg-data/kritaplugin;xdg-config/krita;")
                                                  << QByteArray() << QByteArray() << QByteArray() << false << false;
        // An override from the system installation alone is enough to share the cache.
        QTest::addRow("the whole cache, by the system") << QByteArray() << QByteArray("xdg-cache;") << QByteArray()
                                                        << QByteArray() << false << true;
        QTest::addRow("the whole data folder, for every Flatpak")
            << QByteArray() << QByteArray() << QByteArray("xdg-data;") << QByteArray() << true << false;
        // The user's "!home" withdraws what the metadata gave: nothing is shared.
        QTest::addRow("home taken away by the user") << QByteArray("home;") << QByteArray() << QByteArray()
                                                     << QByteArray("!home;") << false << false;
    }

    void aFlatpakSharesOnlyTheFoldersItIsGiven()
    {
        QFETCH(QByteArray, metadata);
        QFETCH(QByteArray, systemOverride);
        QFETCH(QByteArray, userGlobal);
        QFETCH(QByteArray, userOverride);
        QFETCH(bool, dataShared);
        QFETCH(bool, cacheShared);
        // Runs even when metadata is empty; the file then holds an empty "filesystems=" line.
        installFlatpak("org.kde.krita", "Krita", "filesystems=" + metadata);
        const QString user = Places::applicationSupport() + "/flatpak/overrides/";
        // The three override files: the system one for this app, the user's "global" one for every
        // Flatpak, and the user's one for this app.
        for (const auto &[file, value] : {std::pair{system("flatpak/overrides/org.kde.krita"), systemOverride},
                                          std::pair{user + "global", userGlobal},
                                          std::pair{user + "org.kde.krita", userOverride}}) {
            // An empty column writes no file at all.
            if (!value.isEmpty())
                writeFile(file, "[Context]\nfilesystems=" + value + "\n");
        }
        const UninstallApp krita = appImage("Krita", "krita-5.2.2-x86_64.appimage");
        writeFile(at(".local/share/krita/brushes/a.bundle"), QByteArray(20'000, 'b'));
        writeFile(at(".cache/krita/thumbs.db"), QByteArray(8'000, 't'));
        // The Flatpak's own folder under ~/.var. It appears in no expected row.
        writeFile(at(".var/app/org.kde.krita/data/krita/own.kra"), QByteArray(30'000, 'k'));
        // "Krita" is the name installFlatpak gave to the exported entry.
        const auto tail = [](bool shared) { return shared ? QStringLiteral(" shared with Krita (Flatpak)") : QString(); };
        QCOMPARE(scan(krita), (QStringList{"Data ~/.local/share/krita" + tail(dataShared),
                                           "Cache ~/.cache/krita" + tail(cacheShared),
                                           "Application file ~/Applications/krita-5.2.2-x86_64.appimage"}));
    }

    // The same program's names as people write them: "OBS-Studio" of the AppImage is the
    // "OBS Studio" of the distribution's entry and of the Flatpak, and its folder
    // "obs-studio" theirs. A name that would shrink below three letters keeps its
    // separators, so that unrelated short programs do not take an AppImage's settings.
    void namesWrittenAnotherWay_data()
    {
        // Each row plants one AppImage and one leftover folder, then looks up the row for that
        // folder alone.
        QTest::addColumn<QString>("file");        // the AppImage in ~/Applications
        QTest::addColumn<QString>("leftover");    // in the home
        QTest::addColumn<QStringList>("installed"); // "<relative path>|<content>"; "exec" makes a program
        QTest::addColumn<QByteArray>("flatpak");    // [Context] lines of an OBS Flatpak; empty: none
        QTest::addColumn<QString>("sharer");        // empty: not shared

        const QString obs("OBS-Studio-30.0.2-x86_64.AppImage");
        const QString settings(".config/obs-studio");
        // An item reads "<relative path>|<content>", split at the first "|".
        const QString entry("usr/share/applications/com.obsproject.Studio.desktop|[Desktop Entry]\nName=OBS Studio\n"
                            "Exec=obs\nStartupWMClass=obs\n");
        QTest::addRow("no other installation") << obs << settings << QStringList() << QByteArray() << "";
        QTest::addRow("distribution's package")
            << obs << settings << QStringList{entry, "usr/bin/obs|exec"} << QByteArray()
            << "OBS Studio (S/usr/share/applications/com.obsproject.Studio.desktop)";
        QTest::addRow("Flatpak given the folder") << obs << settings << QStringList()
                                                  << QByteArray("filesystems=xdg-config/obs-studio;") << "OBS Studio (Flatpak)";
        QTest::addRow("Flatpak given it read-only") << obs << settings << QStringList()
                                                    << QByteArray("filesystems = xdg-config/obs-studio:ro")
                                                    << "OBS Studio (Flatpak)";
        QTest::addRow("Flatpak given another folder") << obs << settings << QStringList()
                                                      << QByteArray("filesystems=xdg-config/obs-studio-old;") << "";
        // Underscores count as separators: "obs_studio" matches the "obs-studio" folder.
        QTest::addRow("program with underscores") << obs << settings << QStringList{"usr/bin/obs_studio|exec"}
                                                  << QByteArray() << "obs_studio (S/usr/bin/obs_studio)";
        QTest::addRow("entry's name with dots")
            << obs << settings << QStringList{"usr/share/applications/studio.desktop|[Desktop Entry]\nName=Obs.Studio\nExec=s\n"}
            << QByteArray() << "Obs.Studio (S/usr/share/applications/studio.desktop)";
        // A blank in StartupWMClass counts as a separator too.
        QTest::addRow("entry's window class with a blank")
            << obs << settings
            << QStringList{"usr/share/applications/studio.desktop|[Desktop Entry]\nName=Studio\nExec=s\nStartupWMClass=obs studio\n"}
            << QByteArray() << "Studio (S/usr/share/applications/studio.desktop)";
        // Without separators "x-z" would shrink to two letters, so it keeps them and no longer
        // equals "xz".
        QTest::addRow("short name keeps its separators") << "X-Z-1.0.AppImage" << ".config/x-z"
                                                         << QStringList{"usr/bin/xz|exec"} << QByteArray() << "";
        // "R" keeps its one letter and matches the program "r" regardless of case.
        QTest::addRow("short name in another case") << "R-4.3.1.AppImage" << ".config/R" << QStringList{"usr/bin/r|exec"}
                                                    << QByteArray() << "r (S/usr/bin/r)";
    }

    void namesWrittenAnotherWay()
    {
        QFETCH(QString, file);
        QFETCH(QString, leftover);
        QFETCH(QStringList, installed);
        QFETCH(QByteArray, flatpak);
        QFETCH(QString, sharer);
        for (const QString &item : installed) {
            const QString relative = item.section(u'|', 0, 0);
            const QString content = item.section(u'|', 1);
            // The skip macro is reached only for rows that install a program; the other rows run
            // whatever it checks.
            if (content == u"exec") {
                TOVIK_SKIP_UNLESS_TEMPORARY_FOLDER_RUNS_PROGRAMS();
                installProgram(relative);
            } else {
                writeFile(system(relative), content.toUtf8());
            }
        }
        if (!flatpak.isEmpty())
            installFlatpak("com.obsproject.Studio", "OBS Studio", flatpak);
        // The fixture is named with what appImageName derives from the file name.
        const UninstallApp app = appImage(appImageName(file), file);
        writeFile(at(leftover + "/basic.ini"), QByteArray(3'000, 'o'));
        const QList<ResidueRow> rows = residueRowsIn(app, {app}, m_places);
        // Only the row of the planted folder is checked; the other rows, if any, are ignored.
        const auto row = std::find_if(rows.cbegin(), rows.cend(), [&](const ResidueRow &r) { return r.p() == "~/" + leftover; });
        QVERIFY(row != rows.cend());
        // A missing sharer compares as empty, and the system folder is written as S as in scan.
        QCOMPARE(row->sharedWith.value_or(QString()).replace(m_system->path(), "S"), sharer);
        // Checks that the shared flag agrees with the sharer text.
        QCOMPARE(row->shared, !sharer.isEmpty());
    }

    // A Flatpak's permissions as Flatpak reads them: its key files by GLib's rules, each
    // entry by Flatpak's, and a later file's word on a path, in whatever mode, the last.
    void flatpakPermissionsAsFlatpakReadsThem_data()
    {
        // "My App" has a blank, so the escaping and splitting rules decide which folders are
        // granted.
        QTest::addColumn<QByteArray>("context");      // the metadata's [Context] lines
        QTest::addColumn<QByteArray>("userOverride"); // the user's override's [Context] lines
        QTest::addColumn<bool>("dataShared");
        QTest::addColumn<bool>("cacheShared");

        const auto row = [](const char *tag, const QByteArray &context, const QByteArray &userOverride, bool data,
                            bool cache) { QTest::addRow("%s", tag) << context << userOverride << data << cache; };
        row("as written", "filesystems=xdg-data/My App;", {}, true, false);
        row("blanks around =", "filesystems = xdg-data/My App;xdg-cache/My App", {}, true, true);
        row("tab before =", "filesystems\t=\txdg-cache/My App", {}, false, true);
        row("escaped blank", "filesystems=xdg-data/My\\sApp;", {}, true, false);
        // The escaped ";" joins both into one path, "My App;xdg-cache/My App", which grants
        // neither folder.
        row("escaped list separator", "filesystems=xdg-data/My App\\;xdg-cache/My App;", {}, false, false);
        row("escape Flatpak undoes", "filesystems=xdg-data/My\\\\ App;", {}, true, false);
        // For this refused file, the expected values mark both folders as shared.
        row("unknown escape: a file Flatpak refuses", "filesystems=xdg-data/My App;xdg-cache\\q;", {}, true, true);
        row("not UTF-8: a file Flatpak refuses", "filesystems=xdg-data/My App;x\xff;", {}, true, true);
        // Everything after the first colon is mode text, so the path is "My App".
        row("first colon ends the path", "filesystems=xdg-data/My App:b:ro;", {}, true, false);
        // The later line of the key replaces the earlier one: only the cache is granted.
        row("later line of the key", "filesystems=xdg-data/My App;\nfilesystems=xdg-cache/My App;", {}, false, true);
        row("trailing slash and dot", "filesystems=xdg-data/My App/.;xdg-cache//My App/", {}, true, true);
        // The path climbs out of the data folder, so it grants neither folder.
        row("way back up", "filesystems=xdg-data/../share/My App;", {}, false, false);
        // The folder above the cache folder takes in both of them.
        row("the folder above a place", "filesystems=xdg-cache/..;", {}, true, true);
        // The stray line has no "=". Here too both folders are expected to be shared, not only the
        // data folder.
        row("stray line in the override", "filesystems=xdg-data/My App;", "filesystems=!xdg-data/My App;\nstray", true, true);
        // A withdrawal needs no mode to cancel a read-only grant.
        row("read-only withdrawn", "filesystems=xdg-data/My App:ro;", "filesystems=!xdg-data/My App;", false, false);
        row("create withdrawn", "filesystems=xdg-data/My App:create;", "filesystems=!xdg-data/My App/", false, false);
        row("withdrawn with a mode", "filesystems=xdg-data/My App;", "filesystems=!xdg-data/My App:rw;", false, false);
        // The override, read later, grants again what the metadata withdrew.
        row("withdrawn, then given", "filesystems=!xdg-data/My App;", "filesystems=xdg-data/My App:ro;", true, false);
        // Within one file, the later entry for the path wins.
        row("given again in the same file", "filesystems=!xdg-data/My App;xdg-data/My App:ro;", {}, true, false);
        // Withdrawing home removes what home granted, but not the cache folder named on its own.
        row("home withdrawn, a folder kept", "filesystems=home;xdg-cache/My App;", "filesystems=!home;", false, true);
        // "!host:reset" drops host and the data grant. The cache grant in the same override
        // remains.
        row("host reset", "filesystems=host;xdg-data/My App;", "filesystems=!host:reset;xdg-cache/My App;", false, true);
    }

    void flatpakPermissionsAsFlatpakReadsThem()
    {
        QFETCH(QByteArray, context);
        QFETCH(QByteArray, userOverride);
        QFETCH(bool, dataShared);
        QFETCH(bool, cacheShared);
        // The exported entry's Name, "My App", becomes the sharer text.
        installFlatpak("org.example.MyApp", "My App", context);
        if (!userOverride.isEmpty())
            writeFile(Places::applicationSupport() + "/flatpak/overrides/org.example.MyApp", "[Context]\n" + userOverride + "\n");
        const UninstallApp app = appImage("My App", "My App-1.0.AppImage");
        writeFile(at(".local/share/My App/notes.db"), QByteArray(20'000, 'n'));
        writeFile(at(".cache/My App/blob"), QByteArray(8'000, 'c'));
        const auto tail = [](bool shared) { return shared ? QStringLiteral(" shared with My App (Flatpak)") : QString(); };
        QCOMPARE(scan(app), (QStringList{"Data ~/.local/share/My App" + tail(dataShared),
                                         "Cache ~/.cache/My App" + tail(cacheShared),
                                         "Application file ~/Applications/My App-1.0.AppImage"}));
    }

    // KConfig names a program's files "<name>rc", "<name>shortcutsrc" and "<name>.notifyrc";
    // nothing looser goes with it: the editor component's "katevirc" is KWrite's and
    // Kile's too, and the desktop's own files are no application's, however it is called.
    void configurationFilesNamedInTheKdeWay_data()
    {
        // Each row writes the listed files into ~/.config and expects exactly the "taken" paths in
        // one Configuration row.
        QTest::addColumn<QString>("file");        // the AppImage
        QTest::addColumn<QStringList>("written"); // in the configuration folder
        QTest::addColumn<QString>("taken");       // the configuration row; empty: none

        // Only "kritarc", "KritaShortcutsrc" and "krita.notifyrc" fit the three patterns. Extra
        // words, suffixes and prefixes do not.
        QTest::addRow("Krita") << "krita-5.2.2-x86_64.appimage"
                               << QStringList{"kritarc", "KritaShortcutsrc", "krita.notifyrc", "kritadisplayrc",
                                              "krita-otherrc", "krita-other", "kritarc.bak", "kritaplugin2rc", "akritarc"}
                               << "~/.config/KritaShortcutsrc+~/.config/krita.notifyrc+~/.config/kritarc";
        // katevirc and the other "kate…" files are not taken; only katerc is.
        QTest::addRow("Kate beside the editor component")
            << "kate-24.02.1-x86_64.AppImage"
            << QStringList{"katerc", "kateschemarc", "katevirc", "katesyntaxhighlightingrc", "katemetainfos"}
            << "~/.config/katerc";
        // The desktop's own names take nothing, not even their exact "<name>rc".
        QTest::addRow("Plasma") << "Plasma-6.0-x86_64.AppImage"
                                << QStringList{"plasmarc", "plasmashellrc", "plasma-localerc", "plasma"} << "";
        QTest::addRow("KWin") << "KWin-6.0.AppImage" << QStringList{"kwinrc", "kwinrulesrc", "kwin"} << "";
        QTest::addRow("KDE globals") << "kdeglobals.AppImage" << QStringList{"kdeglobals", "kdeglobalsrc"} << "";
        QTest::addRow("kded") << "kded5.AppImage" << QStringList{"kded5rc", "kded5"} << "";
        // A program whose name begins like the desktop's files keeps its own.
        QTest::addRow("Kdenlive") << "kdenlive-24.02.1-x86_64.AppImage"
                                  << QStringList{"kdenliverc", "kdenlive.notifyrc", "kdeglobals"}
                                  << "~/.config/kdenlive.notifyrc+~/.config/kdenliverc";
    }

    void configurationFilesNamedInTheKdeWay()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, written);
        QFETCH(QString, taken);
        const UninstallApp app = appImage(appImageName(file), file);
        for (const QString &name : written)
            writeFile(at(".config/") + name, QByteArray(300, 'r'));
        // A folder named like a file that would match, e.g. "kritarcfolderrc" for Krita, holding
        // one file. It must not appear in the row.
        writeFile(at(".config/") + written.first() + "folderrc/file", QByteArray(300, 'x')); // a folder is not such a file
        // The AppImage row is always expected, and the Configuration row only when "taken" is not
        // empty.
        QStringList expected{"Application file ~/Applications/" + file};
        if (!taken.isEmpty())
            expected.append("Configuration " + taken);
        QCOMPARE(scan(app), expected);
    }

    // The same sharing rules hold for such a file: another installation of krita keeps it.
    void configurationFilesOfAnotherInstallation()
    {
        TOVIK_SKIP_UNLESS_TEMPORARY_FOLDER_RUNS_PROGRAMS();
        const UninstallApp krita = appImage("Krita", "krita-5.2.2-x86_64.appimage");
        writeFile(at(".config/kritarc"), QByteArray(300, 'r'));
        installProgram("usr/bin/krita");
        // Only the last row is checked. The config file gets the executable's sharer, as folders
        // do.
        QCOMPARE(scan(krita).last(), QStringLiteral("Configuration ~/.config/kritarc shared with krita (S/usr/bin/krita)"));
    }

    // An AppImage as the application list gives it: its text from the bytes of its file name.
    UninstallApp appImageOfBytes(const QByteArray &file)
    {
        // The path is built from raw bytes, so a name that is not UTF-8 reaches the file system
        // unchanged.
        const QByteArray path = QFile::encodeName(m_home) + "/Applications/" + file;
        writeFile(path, QByteArray(5'000, 'e'));
        // chopped(9) removes ".AppImage", nine characters. The fixture's path is empty, and found
        // carries the bytes instead.
        UninstallApp app = appFixture(pathShown(file).chopped(9), QString(), QString());
        app.found = ScannedPath(path);
        return app;
    }

    // Names are bytes: "Z\xe9ro" finds its own folder, never the look-alike whose text
    // once read the same, and its row carries the bytes that the removal acts on.
    void namesThatAreNotUtf8()
    {
        const QByteArray home = QFile::encodeName(m_home);
        const UninstallApp zero = appImageOfBytes("Z\xe9ro.AppImage");
        makeDir(m_home + "/.config");
        makeDir(m_home + "/.cache");
        // ::mkdir with the raw bytes; a result of 0 confirms the folder was made.
        QCOMPARE(::mkdir(home + "/.config/Z\xe9ro", 0755), 0);
        QCOMPARE(::mkdir(home + "/.cache/z\xe9ro", 0755), 0);
        writeFile(home + "/.config/Z\xe9ro/settings.ini", QByteArray(700, 's'));
        // The look-alike folder holds 300 bytes. The size check below would show if it had been
        // counted.
        writeFile(home + "/.config/Z\xef\xbf\xbdro/settings.ini", QByteArray(300, 'o')); // U+FFFD
        writeFile(home + "/.cache/z\xe9ro/blob", QByteArray(200, 'c'));
        const QList<ResidueRow> rows = residueRowsIn(zero, {zero}, m_places);
        // Three rows, in this order: the file, the config folder, the cache folder. The look-alike
        // folder appears in none of them.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).found.bytes(), QByteArray("~/Applications/Z\xe9ro.AppImage"));
        QCOMPARE(rows.at(1).found.bytes(), QByteArray("~/.config/Z\xe9ro"));
        // Only the 700 bytes of the matching folder count.
        QCOMPARE(rows.at(1).b, 700);
        QCOMPARE(rows.at(1).p(), pathShown("~/.config/Z\xe9ro"));
        QCOMPARE(rows.at(2).found.bytes(), QByteArray("~/.cache/z\xe9ro"));
    }

    // A launcher entry names one file by its bytes: of two AppImages whose names once
    // read alike, only the one it starts takes it along.
    void theLauncherEntryOfTheseBytesOnly()
    {
        // Both AppImages are passed as installed apps, so each scan sees the other.
        const UninstallApp lookAlike = appImageOfBytes("caf\xef\xbf\xbd.AppImage");
        const UninstallApp latin1 = appImageOfBytes("caf\xe9.AppImage");
        const QByteArray entry = QFile::encodeName(Places::userLauncherFolder()) + "/cafe.desktop";
        // Exec quotes the exact bytes of latin1's path.
        writeFile(entry, "[Desktop Entry]\nName=Caf\xc3\xa9\nExec=\"" + latin1.found.bytes() + "\" %U\n");
        const auto launcherRows = [&](const UninstallApp &app) {
            QList<QByteArray> paths;
            for (const ResidueRow &row : residueRowsIn(app, {lookAlike, latin1}, m_places)) {
                // Only rows with the launcher label are kept, by their byte paths.
                if (row.loc == platformWords().leftoverLauncherEntry)
                    paths.append(row.found.bytes());
            }
            return paths;
        };
        // The look-alike gets no launcher row, although its name reads alike.
        QCOMPARE(launcherRows(lookAlike), QList<QByteArray>{});
        QCOMPARE(launcherRows(latin1), QList<QByteArray>{"~/.local/share/applications/cafe.desktop"});
    }
};

TOVIK_TEST_GUILESS_MAIN(TestAppImageLeftovers)
#include "tst_appimageleftovers.moc"
