/*
 * Tests the guard that decides whether a path may be offered for removal. safetyProblem gives no
 * value for an allowed path, or the text saying why it is refused, and that text shows the path
 * tidied and with "~" expanded. The guard rests on protectedPaths, which is worked out again from
 * the current home, the XDG variables and user-dirs.dirs at each call, so tests can switch homes
 * between calls. Expectations use "H" for the home and go through withHome before comparing.
 * Further tests cover exclusion-list matching, the name-component check, and abbreviating and
 * expanding "~".
 */
#include "core/pathsafety.h"

#include "platform/pathtext.h"
#include "support/testhome.h"

#include <QDir>
#include <QTest>

#include <unistd.h>

// The home folder appears in expectations as "H"; it is replaced before comparing.
class TestPathSafety : public QObject
{
    Q_OBJECT

    QString m_home;

    // Maps a row written with the "H" placeholder onto the current m_home, so rows still compare
    // correctly after a test moves to a fresh home.
    QString withHome(const QString &text) const { return tovik::test::withHome(text, m_home); }

private slots:
    // Read again before each test, so expectations follow whatever home is in effect, including
    // one a previous test set up with freshHome.
    void init() { m_home = QDir::homePath(); }

    // Each row pairs an input path with the exact refusal text expected, or an empty text when the
    // path must be allowed.
    void guard_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("problem"); // empty: allowed

        // Refusals are these suffixes after the tidied path, e.g. "~/Documents" is refused as
        // "H/Documents is a protected container", showing the expanded form rather than the input.
        const QString outside = QStringLiteral(" is outside the locations Tovik manages");
        const QString container = QStringLiteral(" is a protected container");
        // Whitespace alone counts as empty, the same as a zero-length path.
        QTest::addRow("empty") << "" << "empty path";
        QTest::addRow("blanks") << " \t\n" << "empty path";
        QTest::addRow("relative") << "Documents/x" << "not an absolute path";
        // Blanks only decide emptiness: a path with text is judged as given, so a leading space
        // makes it relative instead of being trimmed to /Applications/X.app.
        QTest::addRow("blank before slash") << " /Applications/X.app" << "not an absolute path";
        // Only a bare "~" or "~/" is expanded; "~root" stays as typed and so is not absolute.
        QTest::addRow("other user's tilde") << "~root/x" << "not an absolute path";
        QTest::addRow("tilde Documents") << "~/Documents" << "H/Documents" + container;
        QTest::addRow("tilde alone") << "~" << "H" + container;
        // A trailing slash is dropped before matching, so "H/" hits the home entry itself.
        QTest::addRow("home trailing slash") << "H/" << "H" + container;
        QTest::addRow("root") << "/" << "/" + container;
        // "." components and doubled slashes are collapsed, and the message shows the collapsed
        // form.
        QTest::addRow("Library Caches via dot") << "H/Library/./Caches" << "H/Library/Caches" + container;
        QTest::addRow("Keychains doubled slash") << "H//Library/Keychains/" << "H/Library/Keychains" + container;
        QTest::addRow("Trash") << "H/.Trash" << "H/.Trash" + container;
        QTest::addRow("Applications") << "/Applications" << "/Applications" + container;
        // Neither protected nor under a managed place gives the "outside" message. "HOld" shares
        // the home's text as a prefix but is not below it, so matching goes by whole components.
        QTest::addRow("system library") << "/Library/Caches/x" << "/Library/Caches/x" + outside;
        QTest::addRow("shared not apps") << "/Users/Shared/x" << "/Users/Shared/x" + outside;
        QTest::addRow("home prefix sibling") << "HOld/x" << "HOld/x" + outside;
        // Any ".." component is refused outright: even when resolving it would stay in the home,
        // when it ends the path, or when it would climb above the root.
        QTest::addRow("traversal inside home") << "H/Library/Caches/../../Documents" << "path traversal";
        QTest::addRow("traversal at end") << "H/Library/Caches/.." << "path traversal";
        QTest::addRow("traversal out of root") << "/../etc" << "path traversal";
        // A NUL inside a name gets its own message, not a container or outside one.
        QTest::addRow("NUL") << QStringLiteral("H/Library/Caches/a") + QChar(u'\0') + QStringLiteral("b")
                             << "path contains a NUL character";
        // Below here, allowed rows. A child of a protected place is allowed, and names that only
        // contain dots, like "..cache" or "x..y", are not traversal.
        QTest::addRow("cache folder") << "~/Library/Caches/com.example.app" << "";
        QTest::addRow("dots in a name") << "H/Library/Caches/..cache/x..y" << "";
        // /Applications is protected, yet a bundle inside it is allowed. Under /Users/Shared only
        // the Applications folder is allowed; other paths there are outside.
        QTest::addRow("app bundle") << "/Applications/Some.app" << "";
        QTest::addRow("shared apps root") << "/Users/Shared/Applications" << "";
        QTest::addRow("inside a protected folder") << "H/Downloads/setup.dmg" << "";

        // This platform's containers, and what lies in the Trash.
        const QString inTrash = QStringLiteral(" is in the Trash");
        // Each place, including the Trash folder itself with its files and info folders, is
        // refused as a container. What lies inside the Trash gets the separate "in the Trash"
        // message instead.
        for (const char *place : {"H/.local/share/Trash", "H/.local/share/Trash/files", "H/.local/share/Trash/info",
                                  "H/.cache", "H/.config", "H/.local/share", "H/.local/state", "H/.local", "H/.var",
                                  "H/.var/app", "H/Videos", "H/Templates", "/home", "/root", "/boot", "/dev", "/lib",
                                  "/lib64", "/media", "/mnt", "/proc", "/run", "/snap", "/srv", "/sys"})
            QTest::addRow("container %s", place) << place << place + container;
        // The trailing slash is trimmed before the Trash folders are matched, as with other
        // containers.
        QTest::addRow("trash files, trailing slash") << "H/.local/share/Trash/files/" << "H/.local/share/Trash/files" + container;
        // Anything below the Trash, however deep and whether spelled with "~" or "H", is refused
        // as in the Trash.
        QTest::addRow("item in the Trash") << "H/.local/share/Trash/files/report.pdf"
                                           << "H/.local/share/Trash/files/report.pdf" + inTrash;
        QTest::addRow("deep in the Trash") << "~/.local/share/Trash/files/dir/a/b"
                                           << "H/.local/share/Trash/files/dir/a/b" + inTrash;
        QTest::addRow("trash record") << "H/.local/share/Trash/info/report.pdf.trashinfo"
                                      << "H/.local/share/Trash/info/report.pdf.trashinfo" + inTrash;
        // The "." component is collapsed before the Trash check, so it still applies.
        QTest::addRow("Trash via dot") << "H/.local/share/./Trash/files/x" << "H/.local/share/Trash/files/x" + inTrash;
        // Entries beside files and info count as in the Trash too: the whole Trash folder is
        // covered.
        QTest::addRow("other file beside files and info") << "H/.local/share/Trash/directorysizes"
                                                           << "H/.local/share/Trash/directorysizes" + inTrash;
        // "Trash" must be a whole component; a folder merely starting with that name is allowed.
        QTest::addRow("Trash name prefix") << "H/.local/share/Trashcan/x" << "";
        // The user's Trash at the top of another file system.
        const QString uid = QString::number(::getuid());
        // Trash folders at the top of another file system follow the freedesktop names
        // ".Trash-<uid>" and ".Trash/<uid>". With uid 1000 the first row is "H/code/.Trash-1000",
        // refused itself along with everything below.
        QTest::addRow("top Trash") << "H/code/.Trash-" + uid << "H/code/.Trash-" + uid + inTrash;
        QTest::addRow("in a top Trash") << "H/code/.Trash-" + uid + "/files/x" << "H/code/.Trash-" + uid + "/files/x" + inTrash;
        QTest::addRow("in a shared top Trash") << "/media/disk/.Trash/" + uid + "/info/x.trashinfo"
                                               << "/media/disk/.Trash/" + uid + "/info/x.trashinfo" + inTrash;
        // The root helper judges with root's id: any user's top Trash is refused.
        const QString other = QString::number(::getuid() + 1);
        // With other = uid + 1, a top Trash belonging to a different id is refused all the same.
        QTest::addRow("another user's top Trash") << "H/code/.Trash-" + other + "/x" << "H/code/.Trash-" + other + "/x" + inTrash;
        QTest::addRow("another user's shared top Trash")
            << "/media/disk/.Trash/" + other + "/files/x" << "/media/disk/.Trash/" + other + "/files/x" + inTrash;
        // The id must be the whole rest of the name: ".Trash-1000x" or ".Trash-" alone is allowed,
        // and so is a ".Trash" folder whose next component is not an id.
        QTest::addRow("a top Trash name with more after the id") << "H/code/.Trash-" + uid + "x/y" << "";
        QTest::addRow("a top Trash name without an id") << "H/code/.Trash-/y" << "";
        QTest::addRow("a folder named .Trash above no id") << "H/code/.Trash/notes" << "";
        // Children of the platform containers are allowed, like those of the macOS ones.
        QTest::addRow("XDG cache child") << "H/.cache/go-build" << "";
        QTest::addRow("configuration of one app") << "H/.config/Tool" << "";
        QTest::addRow("flatpak app data") << "H/.var/app/org.example.Tool" << "";
        // /srv itself is a container, but what lies below it is outside, not allowed.
        QTest::addRow("below a system root") << "/srv/x" << "/srv/x" + outside;
    }

    // Both the input path and the expected text pass through withHome. value_or turns an
    // unexpected allowance into the text "<allowed>", so a failing row shows a readable mismatch.
    void guard()
    {
        QFETCH(QString, path);
        QFETCH(QString, problem);
        const std::optional<QString> answer = safetyProblem(pathBytesOf(withHome(path)));
        if (problem.isEmpty())
            QCOMPARE(answer, std::nullopt);
        else
            QCOMPARE(answer.value_or(QStringLiteral("<allowed>")), withHome(problem));
    }

    // The same bytes are allowed under the first home and refused once freshHome moves the home.
    // protectedPaths then lists the new home's Library/Caches and drops the old one, so neither
    // the home nor the protected set is kept between calls.
    void guardFollowsHomeAtEachCall()
    {
        const QByteArray path = QFile::encodeName(m_home + QStringLiteral("/Library/Caches/x"));
        QCOMPARE(safetyProblem(path), std::nullopt);
        const QString otherHome = tovik::test::freshHome();
        QVERIFY(safetyProblem(path).has_value());
        QVERIFY(protectedPaths().contains(otherHome + QStringLiteral("/Library/Caches")));
        QVERIFY(!protectedPaths().contains(m_home + QStringLiteral("/Library/Caches")));
    }

    // The macOS containers stay protected here beside this platform's; a protected
    // place covers the folder itself, not what lies below.
    void protectedPathsAreExact()
    {
        // Only containment is checked, so the set may hold more, such as this platform's folders.
        // 14 top entries, 10 home folders and 17 under Library give the 41 counted below.
        const QSet<QString> paths = protectedPaths();
        QStringList expected{"/", "/Applications", "/Library", "/System", "/Users", "/bin", "/etc", "/opt", "/private",
                             "/sbin", "/tmp", "/usr", "/var", m_home};
        for (const char *folder : {"Applications", "Desktop", "Documents", "Downloads", "Movies", "Music", "Pictures",
                                   "Public", "Library", ".Trash"})
            expected << m_home + u'/' + QLatin1String(folder);
        for (const char *folder : {"Caches", "Containers", "Group Containers", "Application Support", "Logs",
                                   "Preferences", "Saved Application State", "WebKit", "HTTPStorages", "Cookies",
                                   "Developer", "LaunchAgents", "Application Scripts", "Mail", "Messages", "Safari",
                                   "Keychains"})
            expected << m_home + QStringLiteral("/Library/") + QLatin1String(folder);
        QCOMPARE(expected.size(), 41);
        for (const QString &path : expected)
            QVERIFY2(paths.contains(path), qPrintable(path));
        // Entries are exact folders: children of Library/Caches or .cache are not in the set.
        QVERIFY(!paths.contains(m_home + QStringLiteral("/Library/Caches/x")));
        QVERIFY(!paths.contains(m_home + QStringLiteral("/.cache/x")));
    }

    // The XDG folders are read from the environment and the user's folder list.
    void protectsThePlatformFoldersWhereTheyAre()
    {
        // The cache and data homes are moved away from their defaults, and user-dirs.dirs names a
        // download folder with a non-ASCII name.
        const QString elsewhere = m_home + QStringLiteral("/elsewhere");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(elsewhere + QStringLiteral("/cache")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(elsewhere + QStringLiteral("/data")));
        QVERIFY(QDir().mkpath(m_home + QStringLiteral("/.config")));
        QFile dirs(m_home + QStringLiteral("/.config/user-dirs.dirs"));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n");
        dirs.close();

        const QString container = QStringLiteral(" is a protected container");
        // Moved cache, Trash files under the moved data home, and the listed download folder are
        // each refused as containers.
        for (const QString &place : {elsewhere + QStringLiteral("/cache"), elsewhere + QStringLiteral("/data/Trash/files"),
                                     m_home + QStringLiteral("/Téléchargements")})
            QCOMPARE(safetyProblem(QFile::encodeName(place)), std::optional<QString>(place + container));
        const QString item = elsewhere + QStringLiteral("/data/Trash/files/x");
        QCOMPARE(safetyProblem(QFile::encodeName(item)), std::optional<QString>(item + QStringLiteral(" is in the Trash")));
        // With XDG_DATA_HOME moved, the default ~/.local/share Trash is no longer treated as the
        // Trash, so an item there is allowed.
        QCOMPARE(safetyProblem(QFile::encodeName(m_home + QStringLiteral("/.local/share/Trash/files/x"))), std::nullopt);
        m_home = tovik::test::freshHome();
    }

    // The folder user-dirs.dirs names is the one protected, byte for byte: not a
    // look-alike made by decoding its name, and not lost to a comment after the value.
    void protectsTheUserFolderTheListNames_data()
    {
        // A row gives the file's raw bytes, the folder that must be refused, and a near spelling
        // that must stay allowed.
        QTest::addColumn<QByteArray>("dirs");      // user-dirs.dirs; "H" in a path is the home
        QTest::addColumn<QByteArray>("folder");    // protected
        QTest::addColumn<QByteArray>("lookAlike"); // allowed; empty: none

        // The row names tell which encoding the file's bytes are in. Each look-alike is the same
        // name spelled another way, which must not match the folder as written.
        QTest::addRow("Latin-1 name") << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/T\xe9l\xe9" "chargements\"\n")
                                      << QByteArray("H/T\xe9l\xe9" "chargements")
                                      << QByteArray("H/T\xef\xbf\xbdl\xef\xbf\xbd" "chargements");
        QTest::addRow("UTF-8 name") << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/T\xc3\xa9l\xc3\xa9" "chargements\"\n")
                                    << QByteArray("H/T\xc3\xa9l\xc3\xa9" "chargements")
                                    << QByteArray("H/T\xe9l\xe9" "chargements");
        // The comment after the closing quote is not part of the value, so the folder is exactly
        // H/Tunes.
        QTest::addRow("comment after the value") << QByteArray("XDG_MUSIC_DIR=\"$HOME/Tunes\" # set by me\n")
                                                 << QByteArray("H/Tunes") << QByteArray();
    }

    void protectsTheUserFolderTheListNames()
    {
        QFETCH(QByteArray, dirs);
        QFETCH(QByteArray, folder);
        QFETCH(QByteArray, lookAlike);
        // Each row gets its own home. The leading "H" byte of folder is replaced by the encoded
        // home, e.g. "H/Tunes" becomes "<home>/Tunes".
        m_home = tovik::test::freshHome();
        const QByteArray home = QFile::encodeName(m_home);
        folder.replace(0, 1, home);
        QVERIFY(QDir().mkpath(m_home + QStringLiteral("/.config")));
        QFile file(m_home + QStringLiteral("/.config/user-dirs.dirs"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(dirs);
        file.close();

        // However a caller spells the folder: as read, from "~", untidied, or back from
        // the text a row showed it by.
        const QString refused = shownName(pathShown(folder)) + " is a protected container";
        // The five spellings are: the bytes as read; "~" plus the rest; a trailing slash; "//."
        // after the home, e.g. "/h//./Tunes"; and bytes recovered from the display text. Each must
        // give the identical message.
        for (const QByteArray &spelling : {folder, "~" + folder.mid(home.size()), folder + '/',
                                           home + "//." + folder.mid(home.size()), pathBytesOf(pathShown(folder))})
            QCOMPARE(safetyProblem(spelling), std::optional<QString>(refused));
        // Only the folder is protected; a file inside it is allowed.
        QCOMPARE(safetyProblem(folder + "/setup.deb"), std::nullopt);
        // Replacing the "H" and checking the look-alike allowed shows matching is by exact bytes,
        // not by a decoded name.
        if (!lookAlike.isEmpty())
            QCOMPARE(safetyProblem(lookAlike.replace(0, 1, home)), std::nullopt);
    }

    // A user folder set outside the home: what lies in it may be removed only when the
    // folder is the user's own and neither is nor holds a protected place, judged
    // where it really is. "O" stands for a fresh folder beside the home.
    void userFolderOutsideTheHome_data()
    {
        // "O" in the list and in item is replaced with a folder beside the home. allowed says
        // whether the item inside the user folder may be removed.
        QTest::addColumn<QByteArray>("dirs");  // user-dirs.dirs
        QTest::addColumn<QString>("setup");    // how O is prepared
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("allowed");

        // Most rows use this list, which points the download folder at O/dl; setup decides what
        // O/dl really is.
        const QByteArray downloads = "XDG_DOWNLOAD_DIR=\"O/dl\"\n";
        QTest::addRow("own folder") << downloads << "folder" << "O/dl/setup.deb" << true;
        // The path goes through the link O/via to O/real. It is judged at its real place, which is
        // the user's own, so it is allowed.
        QTest::addRow("link on the way") << QByteArray("XDG_DOWNLOAD_DIR=\"O/via/dl\"\n") << "link on the way"
                                         << "O/via/dl/setup.deb" << true;
        // Owned by another user: refused. Handing the folder over needs root, so the row is
        // skipped otherwise.
        QTest::addRow("someone else's") << downloads << "not ours" << "O/dl/setup.deb" << false;
        // An empty setup creates nothing, and a listed folder that does not exist gives no
        // permission.
        QTest::addRow("missing") << downloads << "" << "O/dl/setup.deb" << false;
        // The download folder holds the listed documents folder, so its contents are refused.
        QTest::addRow("holds another user folder")
            << downloads + "XDG_DOCUMENTS_DIR=\"O/dl/docs\"\n" << "folder" << "O/dl/setup.deb" << false;
        // O/dl links to the folder holding the home, so it holds the home and is refused.
        QTest::addRow("holds the home") << downloads << "link to the home's parent" << "O/dl/setup.deb" << false;
        QTest::addRow("is a protected place") << downloads << "link to the cache folder" << "O/dl/setup.deb" << false;
        // The items resolve to /usr/bin and /usr through the link, and are refused.
        QTest::addRow("is a system folder") << downloads << "link to /usr" << "O/dl/bin" << false;
        QTest::addRow("is the root") << downloads << "link to /" << "O/dl/usr" << false;
    }

    void userFolderOutsideTheHome()
    {
        QFETCH(QByteArray, dirs);
        QFETCH(QString, setup);
        QFETCH(QString, item);
        QFETCH(bool, allowed);
        // Each row gets its own folder beside the home, named from the data tag with spaces turned
        // into dashes and apostrophes removed, e.g. "someone else's" becomes
        // "outside-someone-elses".
        const QString outside = QFileInfo(m_home).path() + QStringLiteral("/outside-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-').remove(u'\'');
        QVERIFY(QDir().mkpath(outside));
        // Turns O/dl into a symbolic link to target, for the rows where the folder's real place is
        // elsewhere.
        const auto link = [&](const QString &target) {
            QVERIFY(QFile::link(target, outside + QStringLiteral("/dl")));
        };
        if (setup == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(outside + QStringLiteral("/dl")));
        } else if (setup == QLatin1String("link on the way")) {
            QVERIFY(QDir().mkpath(outside + QStringLiteral("/real/dl")));
            QVERIFY(QFile::link(outside + QStringLiteral("/real"), outside + QStringLiteral("/via")));
        } else if (setup == QLatin1String("not ours")) {
            QVERIFY(QDir().mkpath(outside + QStringLiteral("/dl")));
            if (!tovik::test::giveToAnotherUser(outside + QStringLiteral("/dl")))
                QSKIP("giving a folder to another user is not allowed here (needs root)");
        } else if (setup == QLatin1String("link to the home's parent")) {
            link(QFileInfo(m_home).path());
        } else if (setup == QLatin1String("link to the cache folder")) {
            QVERIFY(QDir().mkpath(m_home + QStringLiteral("/.cache")));
            link(m_home + QStringLiteral("/.cache"));
        } else if (setup == QLatin1String("link to /usr")) {
            link(QStringLiteral("/usr"));
        } else if (setup == QLatin1String("link to /")) {
            link(QStringLiteral("/"));
        }
        QVERIFY(QDir().mkpath(m_home + QStringLiteral("/.config")));
        QFile file(m_home + QStringLiteral("/.config/user-dirs.dirs"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Every "O/" in the list becomes the encoded outside folder plus a slash, so both entries
        // of the two-folder row are placed.
        file.write(QByteArray(dirs).replace("O/", QFile::encodeName(outside) + '/'));
        file.close();

        // Only the leading "O" of the item is replaced.
        const QString path = QString(item).replace(0, 1, outside);
        const std::optional<QString> problem = safetyProblem(QFile::encodeName(path));
        if (allowed)
            QCOMPARE(problem, std::nullopt);
        else
            QCOMPARE(problem, std::optional<QString>(path + QStringLiteral(" is outside the locations Tovik manages")));
        // The folder itself is never removed.
        const QString folder = path.left(path.lastIndexOf(u'/'));
        // O/dl itself is refused as a container in every row that runs, including those where its
        // contents are refused or it does not exist.
        QCOMPARE(safetyProblem(QFile::encodeName(folder)),
                 std::optional<QString>(folder + QStringLiteral(" is a protected container")));
    }

    void standardizedPathIsWhatTheGuardJudged()
    {
        // The guard's tidy form expands "~", collapses doubled slashes and ".", and drops the
        // trailing slash, giving home + "/Library/Caches/x".
        QCOMPARE(standardizedPath("~/Library//Caches/./x/"), QFile::encodeName(m_home + QStringLiteral("/Library/Caches/x")));
    }

    // An entry covers itself and what lies below, by whole components and case-sensitively. Blanks
    // around it are trimmed, a blank entry covers nothing, and "~root" is not expanded. The "/"
    // and "//" rows fix how those two entries match.
    void exclusion_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("covered");

        QTest::addRow("tilde entry, itself") << "~/Projects/" << "H/Projects" << true;
        QTest::addRow("tilde entry, below") << "~/Projects/" << "H/Projects/app/build" << true;
        QTest::addRow("name prefix only") << "~/Projects/" << "H/ProjectsOld" << false;
        QTest::addRow("blanks around entry") << "  /tmp/x \n" << "/tmp/x/y" << true;
        QTest::addRow("blank entry") << "   " << "/tmp" << false;
        QTest::addRow("root entry") << "/" << "/tmp" << false;
        QTest::addRow("double slash, root") << "//" << "/" << true;
        QTest::addRow("double slash, double-slashed path") << "//" << "//x" << true;
        QTest::addRow("double slash, plain path") << "//" << "/x" << false;
        QTest::addRow("case differs") << "/tmp/X" << "/tmp/x" << false;
        QTest::addRow("other user's tilde") << "~root" << "H" << false;
    }

    void exclusion()
    {
        QFETCH(QString, entry);
        QFETCH(QString, path);
        QFETCH(bool, covered);
        // Only path goes through withHome; the entry goes in raw, so "~" in it is expanded by
        // exclusionCovers.
        QCOMPARE(exclusionCovers(entry, withHome(path)), covered);
    }

    // isExcluded expands "~" in the byte path before matching. An empty path is never covered,
    // even by "//", and an empty list covers nothing.
    void isExcludedExpandsThePath()
    {
        const QStringList entries{QStringLiteral("/tmp/a"), m_home + QStringLiteral("/Projects")};
        QVERIFY(isExcluded("~/Projects/x", entries));
        QVERIFY(isExcluded("/tmp/a", entries));
        QVERIFY(!isExcluded("/tmp/b", entries));
        QVERIFY(!isExcluded(QByteArray(), {QStringLiteral("//")}));
        QVERIFY(!isExcluded("/tmp/a", {}));
    }

    // A component is accepted after trimming the blanks around it. The rows reject "Unknown",
    // "(null)", ".", slashes, leading dots, line feeds, escape characters and NUL, but accept two
    // words including "unknown" and non-ASCII letters.
    void nameComponent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");

        QTest::addRow("Unknown") << "Unknown" << false;
        QTest::addRow("null in parentheses") << "(null)" << false;
        QTest::addRow("blank") << "  " << false;
        QTest::addRow("dot") << "." << false;
        QTest::addRow("two words") << "unknown app" << true;
        QTest::addRow("slash") << "a/b" << false;
        QTest::addRow("leading dots") << "..hidden" << false;
        QTest::addRow("blanks around") << "  Safari \n" << true;
        QTest::addRow("line feed inside") << "Safari\nEvil" << false;
        QTest::addRow("escape") << "Saf\x1b[2Jari" << false;
        QTest::addRow("NUL") << QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b") << false;
        QTest::addRow("non-ASCII") << "Ünïcode Äpp" << true;
    }

    void nameComponent()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(isSafeNameComponent(name), safe);
    }

    // The home becomes "~" only when it ends at a component boundary; a sibling like "Hmore" is
    // left as is.
    void homeAbbreviation_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");

        QTest::addRow("home") << "H" << "~";
        QTest::addRow("below home") << "H/x" << "~/x";
        QTest::addRow("sibling sharing the name") << "Hmore/x" << "Hmore/x";
        QTest::addRow("elsewhere") << "/Applications/A.app" << "/Applications/A.app";
    }

    void homeAbbreviation()
    {
        QFETCH(QString, path);
        QFETCH(QString, shown);
        // The byte form and the text form of each helper must agree.
        QCOMPARE(abbreviatingHome(pathBytesOf(withHome(path))), pathBytesOf(withHome(shown)));
        QCOMPARE(abbreviatedEntry(withHome(path)), withHome(shown));
    }

    // Only a leading "~" alone or "~/" is expanded; "~root" and a "~" later in the path stay as
    // written.
    void tildeExpansion_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expanded");

        QTest::addRow("tilde") << "~" << "H";
        QTest::addRow("tilde slash") << "~/a b" << "H/a b";
        QTest::addRow("other user") << "~root/x" << "~root/x";
        QTest::addRow("tilde inside") << "/tmp/~/x" << "/tmp/~/x";
    }

    void tildeExpansion()
    {
        QFETCH(QString, path);
        QFETCH(QString, expanded);
        QCOMPARE(expandingTilde(pathBytesOf(path)), pathBytesOf(withHome(expanded)));
        QCOMPARE(expandedEntry(path), withHome(expanded));
    }
};

TOVIK_TEST_GUILESS_MAIN(TestPathSafety)
#include "tst_pathsafety.moc"
