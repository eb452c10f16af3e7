/*
 * Builds a temporary home and a temporary system folder, writes AppImage files and launcher
 * entries into them, and checks which ones the listing reports and what uninstalling removes. Each
 * test begins at init, which resets the home, makes a fresh model rig and system folder, and
 * points PATH, XDG_DATA_DIRS and m_places into that folder. installed() runs the listing through
 * its JSON form and back, as the bundled tool and the application exchange it. uninstall() then
 * drives an AppModel over that list with the real leftover scan. cleanup checks after every test
 * that the sentinel outside the home was left intact.
 */
#include "mo/applist.h"

#include "core/leftoverscan.h"
#include "core/livedata.h"
#include "core/otherinstalls.h"
#include "core/uninstallapp.h"
#include "model/appmodel.h"
#include "platform/pathtext.h"
#include "platform/places.h"
#include "platform/trashbin.h"

#include "support/filetree.h"
#include "support/modelfakes.h"
#include "support/sentinelhome.h"
#include "support/testhome.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

using namespace tovik::test;

// From the list of installed AppImages to their uninstalling, on real files: where an
// AppImage counts as installed, and what its uninstalling takes and leaves. The other
// installations live in a stand-in for the system's folders outside the home.
class TestInstalledAppImages : public QObject, private SentinelHome
{
    Q_OBJECT

    std::unique_ptr<ModelRig> m_rig;
    std::unique_ptr<QTemporaryDir> m_system;
    // Install places handed to the leftover scan; rebuilt in each init so that programs, launchers
    // and flatpaks lie under m_system.
    InstallPlaces m_places;

    // Works in bytes so that a name that is not UTF-8, as in the last test, reaches the file
    // system unchanged.
    QByteArray at(const QByteArray &relative) const { return QFile::encodeName(m_home) + '/' + relative; }
    QString system(const QString &relative) const { return m_system->path() + u'/' + relative; }

    // A file with the AppImage signature, and some weight behind it; executable unless
    // saved as a browser saves a download.
    static void writeAppImage(const QByteArray &path, mode_t mode = 0755)
    {
        // The length 11 is passed explicitly because the literal holds a zero byte, where a plain
        // C string would end; 6000 bytes of padding follow.
        writeFile(path, QByteArray("\x7f" "ELF\x02\x01\x01\x00" "AI\x02", 11) + QByteArray(6'000, 'a'));
        // The mode is set after writing, so 0644 or 0600 leaves the file without a run bit
        // whatever the umask.
        QCOMPARE(::chmod(path.constData(), mode), 0);
    }

    void writeEntry(const QByteArray &file, const QByteArray &keys)
    {
        writeFile(QFile::encodeName(Places::userLauncherFolder()) + '/' + file, "[Desktop Entry]\nType=Application\n" + keys);
    }

    // The application list as the bundled tool writes it and the application reads it.
    QList<UninstallApp> installed() const
    {
        // Serialises to JSON and decodes again so the test covers the same round trip the
        // application reads.
        const QByteArray json = QJsonDocument(listApplications(appFolders(system("Applications"), {}),
                                                               Places::userLauncherFolder()))
                                    .toJson();
        QString error;
        const auto apps = decodeUninstallList(json, &error);
        // On a decode failure the list is empty and the comparisons in the calling test fail, with
        // the reason printed first.
        if (!apps)
            qWarning() << error;
        return enrichApps(apps.value_or(QList<UninstallApp>()));
    }

    static QList<QByteArray> pathsOf(const QList<UninstallApp> &apps)
    {
        QList<QByteArray> paths;
        for (const UninstallApp &app : apps)
            paths.append(app.found.bytes());
        return paths;
    }

    // Uninstalls the given applications of the list with the real leftover scan.
    void uninstall(const QList<UninstallApp> &all, const QList<UninstallApp> &chosen, bool keepInTrash)
    {
        AppModelSeams seams = m_rig->seams();
        seams.timings.noticeLife = std::chrono::minutes(5);
        seams.timings.appQuitPoll = std::chrono::milliseconds(20);
        // Captures m_places by value, so the scan sees the places that init set for this test.
        seams.residueRows = [places = m_places](const UninstallApp &app, const QList<UninstallApp> &among) {
            return residueRowsIn(app, among, places);
        };
        AppModel model(Prefs(m_rig->store), seams);
        model.setKeepInTrash(keepInTrash);
        model.live()->setApps(Loadable<QList<UninstallApp>>::loaded(all));
        QSet<QString> ids;
        for (const UninstallApp &app : chosen)
            ids.insert(app.id());
        // Only the chosen apps are checked; the rest of `all` stays in the model as other
        // installations the scan can compare against.
        model.live()->setCheckedApps(ids);
        model.startUninstall();
        // Two chosen apps expect "Uninstalled 2 apps"; one expects the singular form.
        const QString done = chosen.size() == 1 ? QStringLiteral("Uninstalled 1 app")
                                                : QStringLiteral("Uninstalled %1 apps").arg(chosen.size());
        // Polls until the first toast appears, which marks the end of the uninstall.
        QTRY_VERIFY(!model.toasts().isEmpty());
        QCOMPARE(model.toasts().last().text, done);
    }

private slots:
    void init()
    {
        resetHome();
        m_rig = std::make_unique<ModelRig>();
        m_system = std::make_unique<QTemporaryDir>();
        // Programs and shared data are looked up only inside m_system, keeping the real system's
        // entries out of the results.
        qputenv("PATH", QFile::encodeName(system("usr/bin")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(system("usr/share")));
        // Starts from the system's places, then replaces the three lists the tests depend on.
        m_places = InstallPlaces::ofSystem();
        m_places.programs = {system("usr/bin")};
        m_places.launchers = {system("usr/share/applications")};
        m_places.flatpaks = {system("flatpak/app")};
    }

    void cleanup() { QVERIFY(m_sentinel->intact()); }

    // Installed are the AppImages in ~/Applications and ~/AppImages, and one kept
    // anywhere else in the home that a launcher entry starts, each once; the run bit
    // has no say.
    void whereAnAppImageIsInstalled()
    {
        writeAppImage(at("Applications/Alpha-1.0-x86_64.AppImage"));
        // Listed despite lacking a run bit, because it lies in ~/Applications.
        writeAppImage(at("Applications/Downloaded-1.0.AppImage"), 0644);
        writeAppImage(at("AppImages/Beta-2.1.AppImage"));
        writeAppImage(at("AppImages/Saved-3.1.AppImage"), 0600);
        writeAppImage(at("Downloads/Tool-2.0-x86_64.AppImage"), 0644);
        // Not listed: it lies outside both folders and no launcher entry starts it.
        writeAppImage(at("Downloads/Unstarted-1.0.AppImage"));
        writeAppImage(at("Tools/Linked.AppImage"));
        // The entry below starts the link, not the file in Tools, and the expected list includes
        // neither.
        makeLink(m_home + "/Tools/Linked.AppImage", m_home + "/Downloads/Link.AppImage");
        writeFile(at("Downloads/notes.txt"), "not an application");
        writeAppImage(QFile::encodeName(system("opt/Outside.AppImage")));
        writeEntry("tool.desktop", "Name=Tool\nExec=" + at("Downloads/Tool-2.0-x86_64.AppImage") + " %U\n");
        // A second entry naming Tool only through TryExec; the expected list still holds Tool
        // once.
        writeEntry("tool-try.desktop", "Name=Tool\nExec=tool\nTryExec=" + at("Downloads/Tool-2.0-x86_64.AppImage") + "\n");
        writeEntry("alpha.desktop", "Exec=" + at("Applications/Alpha-1.0-x86_64.AppImage") + "\n");
        writeEntry("link.desktop", "Exec=" + at("Downloads/Link.AppImage") + "\n");
        writeEntry("notes.desktop", "Exec=" + at("Downloads/notes.txt") + "\n");
        // An entry that starts an AppImage outside the home, and one whose file does not exist;
        // neither is listed.
        writeEntry("outside.desktop", "Exec=" + QFile::encodeName(system("opt/Outside.AppImage")) + "\n");
        writeEntry("gone.desktop", "Exec=" + at("Downloads/Gone.AppImage") + "\n");

        const QList<UninstallApp> apps = installed();
        // The order is ~/Applications, then ~/AppImages, then files started by an entry.
        QCOMPARE(pathsOf(apps), (QList<QByteArray>{at("Applications/Alpha-1.0-x86_64.AppImage"),
                                                   at("Applications/Downloaded-1.0.AppImage"),
                                                   at("AppImages/Beta-2.1.AppImage"),
                                                   at("AppImages/Saved-3.1.AppImage"),
                                                   at("Downloads/Tool-2.0-x86_64.AppImage")}));
        // Tool takes its name from the entry's Name key.
        QCOMPARE(apps.at(4).name, QStringLiteral("Tool"));
        QCOMPARE(apps.at(4).source, QStringLiteral("User"));
    }

    // An AppImage kept in the download folder or in ~/AppImages goes with its
    // leftovers and the entries made for it; the folders themselves stay.
    void appImagesKeptElsewhereAreUninstalledWithTheirLeftovers()
    {
        writeAppImage(at("Applications/Alpha-1.0-x86_64.AppImage"));
        writeAppImage(at("AppImages/Beta-2.1.AppImage"));
        writeAppImage(at("Downloads/Tool-2.0-x86_64.AppImage"));
        // The Exec path is quoted here, unlike in the previous test.
        writeEntry("tool.desktop", "Name=Tool\nExec=\"" + at("Downloads/Tool-2.0-x86_64.AppImage") + "\" %U\n");
        writeFile(at(".config/Tool/tool.ini"), QByteArray(400, 't'));
        writeFile(at(".cache/beta/blob"), QByteArray(900, 'b'));
        writeFile(at(".config/Alpha/alpha.ini"), QByteArray(400, 'a'));
        const QList<UninstallApp> apps = installed();
        QCOMPARE(apps.size(), 3);

        // Indexes 1 and 2 are Beta and Tool, following the listing order; Alpha and its settings
        // must survive.
        uninstall(apps, {apps.at(1), apps.at(2)}, true);
        for (const QByteArray gone : {"AppImages/Beta-2.1.AppImage", "Downloads/Tool-2.0-x86_64.AppImage",
                                      ".config/Tool", ".cache/beta", ".local/share/applications/tool.desktop"})
            QVERIFY2(!present(QFile::decodeName(at(gone))), gone);
        for (const QByteArray kept : {"AppImages", "Downloads", "Applications/Alpha-1.0-x86_64.AppImage", ".config/Alpha"})
            QVERIFY2(present(QFile::decodeName(at(kept))), kept);
    }

    // With the Trash off nothing comes back, so what another installation uses must
    // not be touched at all: VSCodium's and MuseScore 3's folders stay as they were.
    void foldersOfADistributionsProgramStayWithTheTrashOff()
    {
        // Launchers of distribution programs, which the leftover scan takes as other
        // installations.
        writeFile(system("usr/share/applications/codium.desktop"),
                  "[Desktop Entry]\nName=VSCodium\nExec=/usr/share/codium/codium --unity-launch %F\n");
        writeFile(system("usr/share/applications/mscore3.desktop"), "[Desktop Entry]\nName=MuseScore 3\nExec=mscore3\n");
        writeAppImage(at("Applications/VSCodium-1.85.2.24019.glibc2.17-x86_64.AppImage"));
        writeAppImage(at("Applications/MuseScore-4.2.1.240230938-x86_64.AppImage"));
        writeFile(at(".config/VSCodium/User/settings.json"), QByteArray(700, 'v'));
        writeFile(at(".config/MuseScore/MuseScore3.ini"), QByteArray(800, 'm'));
        writeFile(at(".local/share/MuseScore/MuseScore3/plugins/x.qml"), QByteArray(900, 'p'));
        // Snapshot of the trees taken before uninstalling, for a comparison with nothing moved or
        // removed.
        const QStringList before = treeLines(m_home + "/.config") + treeLines(m_home + "/.local/share/MuseScore");
        const QList<UninstallApp> apps = installed();
        QCOMPARE(apps.size(), 2);

        uninstall(apps, apps, false);
        QVERIFY(!present(m_home + "/Applications/VSCodium-1.85.2.24019.glibc2.17-x86_64.AppImage"));
        QVERIFY(!present(m_home + "/Applications/MuseScore-4.2.1.240230938-x86_64.AppImage"));
        QCOMPARE(treeLines(m_home + "/.config") + treeLines(m_home + "/.local/share/MuseScore"), before);
        // With the Trash off nothing may have been sent to it; an unreadable Trash also fails.
        const auto trashed = TrashBin().list();
        QVERIFY(trashed && trashed->isEmpty());
    }

    // A name that is not UTF-8 is listed, dated and uninstalled with its own folder;
    // the folder whose name once read the same stays.
    void anAppImageWhoseNameIsNotUtf8()
    {
        // The single byte \xe9 is not valid UTF-8 on its own.
        writeAppImage(at("Applications/Z\xe9ro-1.0.AppImage"));
        makeDir(m_home + "/.config");
        QCOMPARE(::mkdir(at(".config/Z\xe9ro").constData(), 0755), 0);
        writeFile(at(".config/Z\xe9ro/z.ini"), QByteArray(500, 'z'));
        // \xef\xbf\xbd is the UTF-8 form of U+FFFD, so this folder's name matches how the first
        // name reads after lossy decoding.
        writeFile(at(".config/Z\xef\xbf\xbdro/other.ini"), QByteArray(500, 'o'));
        const QList<UninstallApp> apps = installed();
        QCOMPARE(pathsOf(apps), QList<QByteArray>{at("Applications/Z\xe9ro-1.0.AppImage")});
        QCOMPARE(apps.first().name, pathShown("Z\xe9ro"));
        struct statx sx;
        // The install date is checked only where the file system reports a birth time.
        if (::statx(AT_FDCWD, at("Applications/Z\xe9ro-1.0.AppImage").constData(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx) == 0
            && (sx.stx_mask & STATX_BTIME))
            QCOMPARE(apps.first().installedDate.value_or(QDateTime()).toSecsSinceEpoch(), qint64(sx.stx_btime.tv_sec));

        uninstall(apps, apps, true);
        struct stat st;
        // lstat failing shows that the AppImage and its own folder are gone, while the look-alike
        // folder's file stays.
        QVERIFY(::lstat(at("Applications/Z\xe9ro-1.0.AppImage").constData(), &st) != 0);
        QVERIFY(::lstat(at(".config/Z\xe9ro").constData(), &st) != 0);
        QVERIFY(::lstat(at(".config/Z\xef\xbf\xbdro/other.ini").constData(), &st) == 0);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestInstalledAppImages)
#include "tst_installedappimages.moc"
