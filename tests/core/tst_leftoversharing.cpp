/*
 * Builds a fresh home and a fresh temporary system root for each case, points PATH and
 * XDG_DATA_DIRS at folders under them, and trims the program, launcher and AppImage folders of
 * InstallPlaces::ofSystem() to folders under those two roots. A case then creates the AppImage
 * with appImage(), lays out other installations with install() from compact "<path>|<what>"
 * strings, and writes the leftover folders. It reads residueRowsIn through rows(), which renders
 * each row as one line with the two roots written H and S. Every expectation is an exact line, so
 * an offered leftover must appear with no " shared with" suffix.
 */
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
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace tovik::test;

// An AppImage in ~/Applications beside the same program installed every other way a
// user installs one, each case named by the program it stands for: a leftover that
// anything else may use is kept (shared, naming what uses it), and only a lone
// AppImage's are offered. The system's folders are a stand-in outside the home; PATH
// holds only folders of the test.
class TestLeftoverSharing : public QObject
{
    Q_OBJECT

    QString m_home;
    // A new temporary folder per test. Reassigning the pointer destroys the previous
    // QTemporaryDir, which removes its folder.
    std::unique_ptr<QTemporaryDir> m_system;
    // Filled by init from ofSystem() and filtered to the test's roots. oddPathEntries replaces its
    // programs list again.
    InstallPlaces m_places;

    QString at(const QString &relative) const { return m_home + u'/' + relative; }

    // "H/…" in the home, "S/…" in the system stand-in; "APP" is the AppImage's path.
    QString placed(QString text, const QString &app = {}) const
    {
        // "APP" is replaced first, anywhere in the text, so "link:APP" and "Exec=APP" both reach
        // the AppImage. "H/bin/nvim" then becomes m_home + "/bin/nvim"; mid(1) keeps the slash.
        // Text without either prefix, such as "/opt/x", comes back unchanged.
        text.replace("APP", app);
        if (text.startsWith("H/"))
            return m_home + text.mid(1);
        if (text.startsWith("S/"))
            return m_system->path() + text.mid(1);
        return text;
    }

    // Each item "<path>|<what>": "exec" an executable, "link:<path>" a symbolic link,
    // "hardlink:<path>" another name of that file, anything else the file's text.
    void install(const QStringList &items, const QString &app)
    {
        for (const QString &item : items) {
            // The path is what comes before the first '|'. section(u'|', 1) takes everything after
            // it, so a '|' inside an entry's text survives.
            const QString path = placed(item.section(u'|', 0, 0), app);
            // The data rows write "\\n" as two characters; they become real newlines so that one
            // string can hold a whole entry.
            const QString what = item.section(u'|', 1).replace("\\n", "\n");
            // Drops the last component so the parent folder exists before the file or link is
            // made.
            makeDir(path.section(u'/', 0, -2));
            if (what == u"appimage") {
                // An AppImage as its runtime marks it: "AI" and type 2 after the ELF header's first bytes.
                writeFile(path, QByteArray("\x7f" "ELF\x02\x01\x01\x00" "AI\x02", 11) + QByteArray(2'000, 'a'));
                // The owner's execute bit, since the executable AppImage cases rely on it.
                QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner));
            } else if (what == u"exec") {
                writeFile(path, "#!/bin/sh\n");
                QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner));
            } else if (what.startsWith(u"link:")) {
                // The link at `path` points to the placed target, which need not exist yet.
                makeLink(placed(what.mid(5), app), path);
            } else if (what.startsWith(u"hardlink:")) {
                // ::link needs the target to exist already. The item naming it must come earlier
                // in the list, or be the AppImage itself.
                QCOMPARE(::link(QFile::encodeName(placed(what.mid(9), app)).constData(), QFile::encodeName(path).constData()), 0);
            } else {
                // Only "H/" at the start, or right after '=' or '"', becomes the home. So
                // "Exec=H/…" and "\"H/…" are rewritten, while "H/" after a blank stays as written.
                writeFile(path, placed(what, app).replace("=H/", "=" + m_home + u'/').replace("\"H/", '"' + m_home + u'/').toUtf8());
            }
        }
    }

    UninstallApp appImage(const QString &file)
    {
        // The AppImage under test is plain bytes with the owner's execute bit set; unlike
        // install()'s "appimage" kind, it carries no runtime marker.
        const QString path = at("Applications/" + file);
        writeFile(path, QByteArray(5'000, 'e'));
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
        // The bundle ID is empty.
        return appFixture(appImageName(file), QString(), at("Applications/" + file));
    }

    // Each row as "<path>" or "<path> shared with <who>", home and system written H and S.
    QStringList rows(const UninstallApp &app) const
    {
        QStringList out;
        for (const ResidueRow &row : residueRowsIn(app, {app}, m_places)) {
            // The row's paths are joined with '+' into one line.
            QString line = QStringList(QStringList{row.p()} + row.more()).join(u'+');
            // A shared row with no name gets "?", which matches no expectation, so the case fails.
            if (row.shared)
                line += " shared with " + row.sharedWith.value_or("?");
            // The system root is replaced before the home. A sharer such as "nvim
            // (/tmp/…/.local/bin/nvim)" becomes "nvim (H/.local/bin/nvim)", while the row's own
            // path already starts with "~".
            out.append(line.replace(m_system->path(), "S").replace(m_home, "H"));
        }
        return out;
    }

private slots:
    void initTestCase() { setSizeSource(SizeSource::Logical); }

    void init()
    {
        // Each case starts from an empty home.
        m_home = freshHome();
        // Each case also starts from an empty system root, so system programs and entries come
        // only from the case's install() items.
        m_system = std::make_unique<QTemporaryDir>();
        // A home folder on PATH besides the usual ones, as npm's or pipx's.
        qputenv("PATH", QFile::encodeName(m_system->path() + "/usr/bin:" + at(".npm-global/bin") + u':' + at("bin")));
        // System launchers are then looked for under S/usr/share, which the VS Code case fills
        // with S/usr/share/applications/vscode.desktop.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_system->path() + "/usr/share"));
        // Read only after PATH and XDG_DATA_DIRS are set, so the lists start from the test's
        // folders.
        m_places = InstallPlaces::ofSystem();
        // The trailing '/' keeps prefix matches honest: for a home of "/tmp/h", the folder
        // "/tmp/h2/bin" is dropped.
        const auto ours = [&](const QString &folder) {
            return folder.startsWith(m_home + u'/') || folder.startsWith(m_system->path() + u'/');
        };
        // Folders of the real machine leave these three lists, so its own programs cannot turn a
        // case's leftover into a shared one.
        for (QStringList *folders : {&m_places.programs, &m_places.launchers, &m_places.appImages})
            folders->removeIf([&](const QString &folder) { return !ours(folder); });
        // Replaced outright rather than filtered. No case here puts anything under it.
        m_places.flatpaks = {m_system->path() + "/flatpak/app"};
    }

    void besideOtherInstallations_data()
    {
        QTest::addColumn<QString>("file");          // the AppImage in ~/Applications
        QTest::addColumn<QStringList>("leftovers"); // in the home, each holding a file
        QTest::addColumn<QStringList>("installed"); // see install()
        // The sharer as rows() prints it, "<name> (<path>)" with H and S.
        QTest::addColumn<QString>("sharer");        // empty: offered

        // A lower-case ".appimage" extension. The nvim cases expect all three folders to be
        // handled alike.
        const QString nvim("nvim-linux-x86_64.appimage");
        const QStringList nvimFolders{".config/nvim", ".local/share/nvim", ".local/state/nvim"};
        // Nothing else is installed, so all three folders are offered.
        QTest::addRow("nvim alone") << nvim << nvimFolders << QStringList() << "";
        // An executable named nvim outside PATH in ~/.local/bin still makes the folders shared.
        QTest::addRow("nvim in ~/.local/bin") << nvim << nvimFolders << QStringList{"H/.local/bin/nvim|exec"}
                                             << "nvim (H/.local/bin/nvim)";
        QTest::addRow("nvim in a home folder on PATH") << nvim << nvimFolders << QStringList{"H/bin/nvim|exec"}
                                                      << "nvim (H/bin/nvim)";
        // The same for the system's own program.
        QTest::addRow("nvim of the distribution") << nvim << nvimFolders << QStringList{"S/usr/bin/nvim|exec"}
                                                 << "nvim (S/usr/bin/nvim)";
        // A link to the AppImage goes with it; another name of the same file stays.
        QTest::addRow("nvim linked into ~/.local/bin")
            << nvim << nvimFolders << QStringList{"H/.local/bin/nvim|link:APP", "H/bin/vi|link:H/.local/bin/nvim"} << "";
        // A hard link is the same file under another name. It counts as another installation,
        // unlike the symbolic links of the row before.
        QTest::addRow("nvim hard-linked into ~/bin")
            << nvim << nvimFolders << QStringList{"H/bin/nvim|hardlink:APP"} << "nvim (H/bin/nvim)";
        // A file with no execute bit is not a program, so the folders stay offered.
        QTest::addRow("a file on PATH that is no program") << nvim << nvimFolders << QStringList{"H/bin/nvim|notes"} << "";

        const QString obsidian("Obsidian-1.4.16.AppImage");
        // GIMP's program and entry, and Krita's AppImage, reduce to other names, so Obsidian's
        // folder stays offered.
        QTest::addRow("Obsidian alone, other programs about")
            << obsidian << QStringList{".config/obsidian"}
            << QStringList{"S/usr/bin/gimp|exec", "H/.local/share/applications/gimp.desktop|[Desktop Entry]\\nName=GIMP\\nExec=gimp\\n",
                           "H/Downloads/Krita-5.2.2-x86_64.AppImage|x"}
            << "";
        // The sharer is the entry, shown by its Name and its path, not the program file it runs.
        QTest::addRow("Obsidian tarball started from the user's entry")
            << obsidian << QStringList{".config/obsidian"}
            << QStringList{"H/Apps/obsidian-1.4.16/obsidian|exec",
                           "H/.local/share/applications/obsidian.desktop|[Desktop Entry]\\nName=Obsidian\\n"
                           "Exec=H/Apps/obsidian-1.4.16/obsidian %U\\n"}
            << "Obsidian (H/.local/share/applications/obsidian.desktop)";
        // The entry's Name says nothing; the program's file name in the quoted Exec path does. The
        // quoted path contains a blank and is rewritten to the home by install()'s '"' rule.
        QTest::addRow("Obsidian tarball known by its program only")
            << obsidian << QStringList{".config/obsidian"}
            << QStringList{"H/.local/share/applications/notes.desktop|[Desktop Entry]\\nName=Notes\\nExec=\"H/Apps/o b/obsidian\"\\n"}
            << "Notes (H/.local/share/applications/notes.desktop)";
        // The AppImage's own entry, through a link to it too, is no other installation.
        QTest::addRow("Obsidian's own entries")
            << obsidian << QStringList{".config/obsidian"}
            << QStringList{"H/.local/share/applications/appimagekit-obsidian.desktop|[Desktop Entry]\\nName=Obsidian\\nExec=APP\\n",
                           "H/.local/bin/obsidian|link:APP",
                           "H/.local/share/applications/obs.desktop|[Desktop Entry]\\nName=Obsidian\\nExec=H/.local/bin/obsidian\\n"}
            << "";
        // One identical copy per folder, one nested level down included. Each case expects that
        // copy, shown by its file name, as the sharer.
        for (const char *folder : {"Downloads", "Apps", "bin", "Desktop", "AppImages", "Downloads/old"}) {
            QTest::addRow("second copy of Obsidian in ~/%s", folder)
                << obsidian << QStringList{".config/obsidian"}
                << QStringList{QStringLiteral("H/%1/Obsidian-1.4.16.AppImage|x").arg(folder)}
                << QStringLiteral("Obsidian-1.4.16.AppImage (H/%1/Obsidian-1.4.16.AppImage)").arg(folder);
        }
        // The name still reduces to Obsidian despite the different case and version.
        QTest::addRow("Obsidian of another version, lower case")
            << obsidian << QStringList{".config/obsidian"} << QStringList{"H/Downloads/obsidian-1.5.3.appimage|x"}
            << "obsidian-1.5.3.appimage (H/Downloads/obsidian-1.5.3.appimage)";
        // An autostart entry counts as well. /opt/Obsidian/obsidian is never created, so the entry
        // alone makes the match.
        QTest::addRow("Obsidian tarball the session starts")
            << obsidian << QStringList{".config/obsidian"}
            << QStringList{"H/.config/autostart/obsidian.desktop|[Desktop Entry]\\nName=Obsidian\\nExec=/opt/Obsidian/obsidian\\n"}
            << "Obsidian (H/.config/autostart/obsidian.desktop)";
        // An entry nested in wine/Programs under the user's menu folder. It runs wine, and its
        // Name matches.
        QTest::addRow("Obsidian's entry in a folder of the menu")
            << obsidian << QStringList{".config/obsidian"}
            << QStringList{"H/.local/share/applications/wine/Programs/Obsidian.desktop|[Desktop Entry]\\nName=Obsidian\\n"
                           "Exec=wine obsidian.exe\\n"}
            << "Obsidian (H/.local/share/applications/wine/Programs/Obsidian.desktop)";
        // The session entry runs the AppImage itself, so it is its own and the folder stays
        // offered.
        QTest::addRow("Obsidian starting itself with the session")
            << obsidian << QStringList{".config/obsidian"}
            << QStringList{"H/.config/autostart/obsidian.desktop|[Desktop Entry]\\nName=Obsidian\\nExec=APP --hidden\\n"} << "";
        // An entry Tovik cannot read may name anything its bytes hold.
        QTest::addRow("Obsidian named by an unreadable entry")
            << obsidian << QStringList{".config/obsidian"}
            << QStringList{"H/.local/share/applications/obsidian.desktop|[Desktop Entri]\\nName=Obsidian\\nExec=/opt/x\\n"}
            << "obsidian (H/.local/share/applications/obsidian.desktop)";
        // The sharer is the link's path in the user's menu folder, not the file under S/opt it
        // leads to.
        QTest::addRow("Obsidian's entry reached through a link")
            << obsidian << QStringList{".config/obsidian"}
            << QStringList{"S/opt/obsidian/app.desktop|[Desktop Entry]\\nName=Obsidian\\nExec=/opt/obsidian/obsidian\\n",
                           "H/.local/share/applications/Obsidian.desktop|link:S/opt/obsidian/app.desktop"}
            << "Obsidian (H/.local/share/applications/Obsidian.desktop)";
        // The unreadable entry's bytes contain "obsidian" only inside "myobsidianclone". That is
        // not taken as a match, so the folder stays offered.
        QTest::addRow("unreadable entry of a longer name")
            << obsidian << QStringList{".config/obsidian"}
            << QStringList{"H/.local/share/applications/clone.desktop|[Desktop Entri]\\nExec=/opt/myobsidianclone\\n"} << "";

        // Started through another program: the program the entry runs is named further on.
        QTest::addRow("Obsidian tarball started through env")
            << obsidian << QStringList{".config/obsidian"}
            << QStringList{"H/.local/share/applications/notes.desktop|[Desktop Entry]\\nName=Notes\\n"
                           "Exec=env ELECTRON_OZONE_PLATFORM_HINT=wayland /opt/Obsidian/obsidian %U\\n"}
            << "Notes (H/.local/share/applications/notes.desktop)";
        // The program is found inside the sh -c command, after the cd, as "./obsidian".
        QTest::addRow("Obsidian tarball started through sh -c")
            << obsidian << QStringList{".config/obsidian"}
            << QStringList{"H/.local/share/applications/notes.desktop|[Desktop Entry]\\nName=Notes\\n"
                           "Exec=sh -c \"cd /opt/Obsidian && ./obsidian --disable-gpu\"\\n"}
            << "Notes (H/.local/share/applications/notes.desktop)";
        // A program is known by the file a link leads to as well as by the link's name.
        QTest::addRow("nvim tarball linked as vi into ~/.local/bin")
            << nvim << nvimFolders
            << QStringList{"H/opt/nvim-linux-x86_64/bin/nvim|exec", "H/.local/bin/vi|link:H/opt/nvim-linux-x86_64/bin/nvim"}
            << "vi (H/.local/bin/vi)";
        // An AppImage is an AppImage by its bytes, whatever its file is called, and kept a few folders down.
        QTest::addRow("second copy of Obsidian without its extension")
            << obsidian << QStringList{".config/obsidian"} << QStringList{"H/Downloads/Obsidian|appimage"}
            << "Obsidian (H/Downloads/Obsidian)";
        // The copy sits three folders below the home, in Downloads/apps/old.
        QTest::addRow("second copy of Obsidian two folders down")
            << obsidian << QStringList{".config/obsidian"}
            << QStringList{"H/Downloads/apps/old/Obsidian-1.4.16.AppImage|x"}
            << "Obsidian-1.4.16.AppImage (H/Downloads/apps/old/Obsidian-1.4.16.AppImage)";

        // ~/.npm-global/bin is on PATH from init, and "joplin" matches Joplin's name without
        // regard to case.
        QTest::addRow("Joplin terminal program on a home PATH")
            << "Joplin-2.14.20.AppImage" << QStringList{".config/joplin"} << QStringList{"H/.npm-global/bin/joplin|exec"}
            << "joplin (H/.npm-global/bin/joplin)";

        // Two builds of one program whose file names reduce alike, or whose entries say so.
        const QString inkscapeEntry("[Desktop Entry]\\nName=Inkscape\\nExec=H/Applications/Inkscape-091e20e-x86_64.AppImage\\n");
        // Only the build hashes differ, and the two names reduce alike.
        QTest::addRow("Inkscape, two builds")
            << "Inkscape-e7c3feb-x86_64.AppImage" << QStringList{".config/inkscape"}
            << QStringList{"H/Applications/Inkscape-091e20e-x86_64.AppImage|x"}
            << "Inkscape-091e20e-x86_64.AppImage (H/Applications/Inkscape-091e20e-x86_64.AppImage)";
        // inkscape-a runs this AppImage and is ignored. inkscape-b runs the other build and is
        // expected as the sharer in place of the bare file.
        QTest::addRow("Inkscape, two builds with their entries")
            << "Inkscape-e7c3feb-x86_64.AppImage" << QStringList{".config/inkscape"}
            << QStringList{"H/Applications/Inkscape-091e20e-x86_64.AppImage|x",
                           "H/.local/share/applications/inkscape-b.desktop|" + inkscapeEntry,
                           "H/.local/share/applications/inkscape-a.desktop|[Desktop Entry]\\nName=Inkscape\\nExec=APP\\n"}
            << "Inkscape (H/.local/share/applications/inkscape-b.desktop)";
        // The channel and edition parts "fresh.full" and "still.basic" do not keep the names
        // apart.
        QTest::addRow("LibreOffice fresh beside still")
            << "LibreOffice-fresh.full-x86_64.AppImage" << QStringList{".config/libreoffice"}
            << QStringList{"H/Applications/LibreOffice-still.basic-x86_64.AppImage|x"}
            << "LibreOffice-still.basic-x86_64.AppImage (H/Applications/LibreOffice-still.basic-x86_64.AppImage)";
        // The file names differ by "Studio". An entry named MuseScore that runs the other file
        // still makes the folders shared.
        QTest::addRow("MuseScore beside MuseScore Studio, its entry saying MuseScore")
            << "MuseScore-4.2.1.240230938-x86_64.AppImage" << QStringList{".config/MuseScore", ".local/share/MuseScore"}
            << QStringList{"H/Applications/MuseScore-Studio-4.4.2.242570931-x86_64.AppImage|x",
                           "H/.local/share/applications/mss.desktop|[Desktop Entry]\\nName=MuseScore\\n"
                           "Exec=H/Applications/MuseScore-Studio-4.4.2.242570931-x86_64.AppImage\\n"}
            << "MuseScore (H/.local/share/applications/mss.desktop)";
        // Without that entry, MuseScore Studio's file alone does not match, and the folder is
        // offered.
        QTest::addRow("MuseScore Studio with no entry is another program")
            << "MuseScore-4.2.1.240230938-x86_64.AppImage" << QStringList{".config/MuseScore"}
            << QStringList{"H/Applications/MuseScore-Studio-4.4.2.242570931-x86_64.AppImage|x"} << "";
        // The application's other names count too: its entry's window class is the
        // distribution's program.
        QTest::addRow("VS Code by its entry's window class")
            << "code-stable-x64-1706698139.AppImage" << QStringList{".config/Code"}
            << QStringList{"H/.local/share/applications/code-appimage.desktop|[Desktop Entry]\\nName=VS Code\\nExec=APP\\n"
                           "StartupWMClass=vscode\\n",
                           "S/usr/share/applications/vscode.desktop|[Desktop Entry]\\nName=Visual Studio Code\\n"
                           "Exec=/usr/share/vsc/bin/vsc-launch\\nStartupWMClass=VSCode\\n"}
            << "Visual Studio Code (S/usr/share/applications/vscode.desktop)";
    }

    // The common case stays as it was: beside the machine's own programs and menu, a home
    // of the usual settings and a few other AppImages, a lone AppImage's settings are offered.
    void aLoneAppImageInAUsualHome_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("folder"); // its settings
        // Each row gives the AppImage and the single settings folder expected back as offered.
        QTest::addRow("Obsidian") << "Obsidian-1.4.16.AppImage" << ".config/obsidian";
        QTest::addRow("Logseq") << "Logseq-linux-x64-0.10.9.AppImage" << ".config/Logseq";
        QTest::addRow("Zettlr") << "Zettlr-3.0.5-x86_64.AppImage" << ".config/Zettlr";
        QTest::addRow("Joplin") << "Joplin-2.14.20.AppImage" << ".config/Joplin";
    }

    void aLoneAppImageInAUsualHome()
    {
        QFETCH(QString, file);
        QFETCH(QString, folder);
        // A desktop system's programs and menu, none of them the AppImage's program.
        QStringList system;
        // No name in this list reduces to Obsidian, Logseq, Zettlr or Joplin.
        for (const char *program : {"bash", "sh", "ls", "cp", "mv", "rm", "cat", "grep", "sed", "awk", "find", "tar",
                                    "gzip", "xz", "zstd", "curl", "wget", "ssh", "scp", "git", "python3", "perl",
                                    "vim", "nano", "less", "man", "sudo", "pkexec", "systemctl", "journalctl",
                                    "dbus-daemon", "gio", "xdg-open", "xdg-mime", "update-desktop-database",
                                    "fc-cache", "gsettings", "dconf", "pactl", "pw-cli", "nautilus", "gnome-terminal",
                                    "gnome-shell", "evince", "eog", "gedit", "firefox", "thunderbird",
                                    "libreoffice", "gimp", "vlc", "totem", "rhythmbox", "transmission-gtk",
                                    "flatpak", "snap", "apt", "dpkg", "code", "htop", "top", "ps", "kill", "env",
                                    "notify-send", "zenity", "gpg", "gpg-agent", "ssh-agent", "keepassxc",
                                    "chromium", "fish", "zsh", "tmux", "screen", "rsync", "make", "gcc", "cc"})
            system << QStringLiteral("S/usr/bin/%1|exec").arg(program);
        // Each entry's Name and Exec are the entry's own file name, such as "org.gnome.Nautilus".
        for (const char *entry : {"firefox", "org.gnome.Nautilus", "org.gnome.Terminal", "org.gnome.Evince",
                                  "libreoffice-writer", "gimp", "vlc", "code", "thunderbird", "org.keepassxc.KeePassXC"})
            system << QStringLiteral("S/usr/share/applications/%1.desktop|[Desktop Entry]\\nName=%1\\nExec=%1 %U\\n")
                          .arg(entry);
        // An empty app path: these items contain no "APP" to replace.
        install(system, QString());
        // Settings of many other programs, none of them one of the four tested folders.
        for (const char *other : {"autostart", "dconf", "gtk-3.0", "pulse", "Code", "VSCodium", "discord", "Slack",
                                  "Signal", "chromium", "google-chrome", "BraveSoftware", "mozilla", "libreoffice",
                                  "inkscape", "GIMP", "krita", "kdenlive", "obs-studio", "vlc", "mpv", "nvim",
                                  "htop", "git", "fish", "Element", "Bitwarden", "keepassxc", "syncthing",
                                  "Nextcloud", "spotify", "teams-for-linux", "zoomus.conf", "Electron", "qBittorrent",
                                  "transmission", "evince", "nautilus", "Thunar", "xfce4"})
            writeFile(at(QStringLiteral(".config/%1/settings").arg(other)), "x\n");
        for (const char *other : {"applications", "icons", "fonts", "keyrings", "Trash", "recently-used.xbel",
                                  "nvim", "gvfs-metadata", "flatpak", "krita", "TelegramDesktop", "Steam"})
            writeFile(at(QStringLiteral(".local/share/%1/data").arg(other)), "x\n");
        // Other AppImages, plus entries that start programs through env and sh -c, all belonging
        // to other programs.
        install({"H/Downloads/Krita-5.2.2-x86_64.AppImage|x", "H/Applications/Signal-7.0.AppImage|x",
                 "H/.local/bin/yt-dlp|exec", "H/bin/backup.sh|exec",
                 "H/.local/share/applications/signal.desktop|[Desktop Entry]\\nName=Signal\\n"
                 "Exec=env BAMF=1 H/Applications/Signal-7.0.AppImage --no-sandbox %U\\nIcon=signal-desktop\\n",
                 "H/.local/share/applications/backup.desktop|[Desktop Entry]\\nName=Backup\\n"
                 "Exec=sh -c \"H/bin/backup.sh --all; notify-send done\"\\n"},
                QString());
        const UninstallApp app = appImage(file);
        writeFile(at(folder + "/settings.json"), QByteArray(2'000, 's'));
        const QStringList found = rows(app);
        // An exact match: the folder must be listed without " shared with".
        QVERIFY2(found.contains("~/" + folder), qPrintable(found.join(u'\n')));
    }

    // PATH as shells read it: "~" is the home (bash expands it when it looks a program
    // up), a relative folder is taken from the home where a terminal starts, an empty
    // entry is the folder itself; trailing slashes and folders reached by a link count.
    void oddPathEntries_data()
    {
        QTest::addColumn<QString>("path");    // H is the home
        QTest::addColumn<QString>("program"); // nvim's file
        QTest::addColumn<QString>("seen");    // where it is found through PATH

        // The "~" stays literal in PATH, because only "H/" is replaced.
        QTest::addRow("~ written out") << "~/tools/bin:/usr/bin" << "H/tools/bin/nvim" << "H/tools/bin/nvim";
        // A bare "~" puts the home itself on PATH, where the program lies directly.
        QTest::addRow("~ alone") << "/usr/bin:~" << "H/nvim" << "H/nvim";
        // "tools/bin" is expected to resolve against the home.
        QTest::addRow("relative") << "/usr/bin:tools/bin" << "H/tools/bin/nvim" << "H/tools/bin/nvim";
        QTest::addRow("trailing slashes") << "H/tools/bin//:/usr/bin" << "H/tools/bin/nvim" << "H/tools/bin/nvim";
        // H/bin-link leads to H/tools/bin. The sharer is expected under the link's path, not the
        // resolved one.
        QTest::addRow("a link to a folder") << "H/bin-link:/usr/bin" << "H/tools/bin/nvim" << "H/bin-link/nvim";
    }

    void oddPathEntries()
    {
        QFETCH(QString, path);
        QFETCH(QString, program);
        QFETCH(QString, seen);
        const UninstallApp app = appImage("nvim-linux-x86_64.appimage");
        // The bin-link link is made in every row, including the rows that do not use it.
        install({program + "|exec", "H/bin-link|link:H/tools/bin"}, app.path());
        writeFile(at(".config/nvim/init.lua"), QByteArray(2'000, 's'));
        // Only "H/" is rewritten; "~" and relative entries reach PATH as written.
        qputenv("PATH", QFile::encodeName(path.replace("H/", m_home + u'/')));
        // Read again after PATH changes, so the programs list reflects this row's PATH.
        m_places.programs = InstallPlaces::ofSystem().programs;
        // Keeps folders under the home and the home itself. "~ alone" needs the home, which the
        // prefix with '/' would drop, and /usr/bin of the real machine goes.
        m_places.programs.removeIf([&](const QString &folder) { return !folder.startsWith(m_home + u'/') && folder != m_home; });
        const QStringList found = rows(app);
        // The leftover must be shared with nvim as found through PATH.
        QVERIFY2(found.contains("~/.config/nvim shared with nvim (" + seen + u')'), qPrintable(found.join(u'\n')));
    }

    void besideOtherInstallations()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, leftovers);
        QFETCH(QStringList, installed);
        QFETCH(QString, sharer);
        const UninstallApp app = appImage(file);
        // Installed after the AppImage exists, so "APP" is known and link targets such as
        // "link:APP" are present.
        install(installed, app.path());
        for (const QString &folder : leftovers)
            writeFile(at(folder + "/settings"), QByteArray(2'000, 's'));
        const QStringList found = rows(app);
        for (const QString &folder : leftovers) {
            // Offered rows are "~/<folder>". Shared rows add " shared with " and the sharer, and
            // the match is exact.
            const QString row = "~/" + folder + (sharer.isEmpty() ? QString() : " shared with " + sharer);
            QVERIFY2(found.contains(row), qPrintable(found.join(u'\n')));
        }
    }
};

TOVIK_TEST_GUILESS_MAIN(TestLeftoverSharing)
#include "tst_leftoversharing.moc"
