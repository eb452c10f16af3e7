/*
 * Tests the storage analysis: the overview of the home's known places and the drill-down into one
 * folder. Each figure is checked against a separate measure of the same files: the `measure`
 * helper, or `walkEachChildAlone`, which lstats every child and walks the folder children through
 * the public walk. `init` resets the home before every test, and sizes are logical bytes, so
 * thresholds and totals come out exact. `makeLayout` builds the layouts for the data-driven
 * drill-down test. The other tests cover hard links, symlinked places, names that are not UTF-8,
 * leaving out the Trash, ties among equal sizes, and a tight descriptor limit.
 */
#include "core/filewalker.h"
#include "core/pathsafety.h"
#include "core/sizes.h"
#include "core/storageanalysis.h"
#include "support/agedhome.h"
#include "support/descriptorlimit.h"
#include "support/filetree.h"
#include "support/scanned.h"
#include "support/testhome.h"
#include "platform/pathtext.h"
#include "platform/places.h"

#include <QDir>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <dirent.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tovik::test;

namespace {
// Seconds in a day, used with `fixedNow` to age files. Ages of 89 and 91 days sit on either side
// of the 90-day Old Downloads threshold.
constexpr qint64 day = 86'400;

// Maps each row's shown name to its size. If two rows had the same name, `QHash::insert` would
// keep only the later one.
QHash<QString, qint64> sizesByLabel(const AnalyzeResult &result)
{
    QHash<QString, qint64> sizes;
    for (const AnalyzeEntry &entry : result.entries)
        sizes.insert(entry.name(), entry.size);
    return sizes;
}

// Keeps the order of `result.largeFiles`, so `first()` is the largest file.
QStringList largePaths(const AnalyzeResult &result)
{
    QStringList paths;
    for (const LargeFile &file : result.largeFiles)
        paths << file.path();
    return paths;
}

// What the drill-down must find, made the old way: each child walked alone (a folder
// through the public walk, anything else as the one file it is), the folder's totals
// one measure of all of them.
struct WalkedAlone
{
    // A child's bytes, with each (device, inode) counted once within that child only. A file with
    // names in two children adds to both.
    QMap<QByteArray, qint64> sizes; // by name
    // Taken from lstat, so a symlink to a folder is recorded as not a folder.
    QMap<QByteArray, bool> isDir;
    // Each (device, inode) counts once across all children, so a hard-linked file adds its bytes
    // and one item only at its first name.
    qint64 totalSize = 0;
    qint64 totalFiles = 0;
    QList<QPair<qint64, quint64>> largest; // (size, inode), largest first, at most 20
};

// Reads the folder in readdir order and measures each child apart: each child has its own `mine`
// set, while `whole` spans the folder. A folder that cannot be opened yields empty maps and zero
// totals. A child whose lstat fails is skipped, so no row is expected for it.
WalkedAlone walkEachChildAlone(const QByteArray &folder, const FileWalker::Refusal &refuse = {})
{
    WalkedAlone alone;
    // For example, with the hard-links layout, `a/x`, `b/x-again` and `x-here` are one inode. Its
    // bytes count in the sizes of `a`, `b` and `x-here`, but only once in `totalSize` and
    // `totalFiles`.
    QSet<QPair<quint64, quint64>> whole;
    DIR *dir = opendir(folder.constData());
    if (!dir)
        return alone;
    while (const dirent *d = readdir(dir)) {
        const QByteArray name(d->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = folder + '/' + name;
        QSet<QPair<quint64, quint64>> mine;
        qint64 bytes = 0;
        auto count = [&](const struct stat &st) {
            const QPair<quint64, quint64> key{quint64(st.st_dev), quint64(st.st_ino)};
            if (!mine.contains(key)) {
                mine.insert(key);
                bytes += statBytes(st);
            }
            if (!whole.contains(key)) {
                whole.insert(key);
                alone.totalSize += statBytes(st);
                ++alone.totalFiles;
                // Appended only at the inode's first sighting, so a file with several names
                // appears once among the largest files, under the inode number its first name
                // gave.
                alone.largest.append({statBytes(st), quint64(st.st_ino)});
            }
        };
        struct stat st;
        if (lstat(path.constData(), &st) != 0)
            continue;
        // Uses the lstat mode, so symlinks, pipes and other non-folders go to the else branch and
        // count as themselves, never through their targets.
        if (S_ISDIR(st.st_mode)) {
            FileWalker::Options options;
            options.refuse = refuse;
            // Every entry is descended into. An entry that arrives without a stat adds nothing.
            // The same refusal as the analysis is used, so a refused folder is left out on both
            // sides alike.
            FileWalker::walk(path, options, [&](int, const FileWalker::Entry &entry, quint32 &) {
                if (entry.st)
                    count(*entry.st);
                return FileWalker::Action::Descend;
            });
        } else {
            // A file, link or pipe is one item, sized by its own lstat.
            count(st);
        }
        alone.sizes.insert(name, bytes);
        alone.isDir.insert(name, S_ISDIR(st.st_mode));
    }
    closedir(dir);
    // The sort is stable and descending by size, so equal sizes keep readdir order. That is the
    // tie order `equalSizesKeepTheListingOrder` expects from the analysis.
    std::stable_sort(alone.largest.begin(), alone.largest.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    // Keeps at most 20 entries. With fewer, all of them stay.
    alone.largest = alone.largest.mid(0, 20);
    return alone;
}

// A folder of the table, made under `p`; every file's size is its own, so that the
// largest files leave no tie to the listing order.
void makeLayout(const QByteArray &p, const QString &layout)
{
    // Each sized file takes the next counter value, so file n holds 1000 + 37n bytes: 1000, 1037,
    // 1074, and so on. No two sizes are equal.
    int next = 0;
    // Creates each ancestor in turn. The search starts at index 1 to skip a leading slash. mkdir
    // failures are ignored, so folders that already exist are fine.
    auto folderOf = [](const QByteArray &path) { // by bytes: a name need not be text
        for (qsizetype slash = path.indexOf('/', 1); slash != -1; slash = path.indexOf('/', slash + 1))
            ::mkdir(path.left(slash).constData(), 0755);
        ::mkdir(path.constData(), 0755);
    };
    auto sized = [&](const QByteArray &path) {
        folderOf(path.left(path.lastIndexOf('/')));
        writeFile(path, QByteArray(1'000 + 37 * next++, 'x'));
    };
    // `p` must not exist beforehand. A failed QVERIFY here records the failure and returns from
    // `makeLayout`.
    QVERIFY(::mkdir(p.constData(), 0755) == 0);
    if (layout == "only files") {
        for (int i = 0; i < 600; ++i) // more than one batch of children
            sized(p + "/f" + QByteArray::number(i));
        // A zero-byte child, which sorts last.
        writeFile(p + "/empty", QByteArray());
    } else if (layout == "only folders") {
        // Folder `d`i holds i+1 files under `sub`, 21 files in all, so the folders differ in both
        // size and count.
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j <= i; ++j)
                sized(p + "/d" + QByteArray::number(i) + "/sub/f" + QByteArray::number(j));
        // A folder with nothing in it gives a zero-size row.
        folderOf(p + "/empty-folder");
        makeDeepTree(QFile::decodeName(p + "/deep"), 40, "n", 2'345);
    } else if (layout == "mixed") {
        for (int i = 0; i < 30; ++i) {
            sized(p + "/f" + QByteArray::number(i));
            sized(p + "/d" + QByteArray::number(i) + "/g");
        }
        // Dot names are listed like any others; nothing is hidden.
        sized(p + "/.hidden-file");
        sized(p + "/.hidden/inner");
    } else if (layout == "hard links across children") {
        // `x` has names in `a`, `b` and at the top level, and `y` has two names in `a`. So `a`
        // counts `y` once, `b` counts `x` again, and the totals count each inode once.
        sized(p + "/a/x");
        sized(p + "/a/y");
        QVERIFY(::mkdir((p + "/b").constData(), 0755) == 0);
        QVERIFY(::link((p + "/a/x").constData(), (p + "/b/x-again").constData()) == 0);
        QVERIFY(::link((p + "/a/x").constData(), (p + "/x-here").constData()) == 0);
        QVERIFY(::link((p + "/a/y").constData(), (p + "/a/y-twice").constData()) == 0);
        for (int i = 0; i < 300; ++i) { // names of one file in two batches of children
            sized(p + "/f" + QByteArray::number(i));
            // Adds a second name for `f0`, `f50`, up to `f250`: six top-level pairs.
            if (i % 50 == 0)
                QVERIFY(::link((p + "/f" + QByteArray::number(i)).constData(),
                               (p + "/l" + QByteArray::number(i)).constData()) == 0);
        }
    } else if (layout == "a link child") {
        sized(p + "/target/big");
        sized(p + "/real");
        // Symlinks to a folder, to a file and to nowhere, plus a pipe. Each must be a row sized by
        // its own lstat, never by its target.
        QVERIFY(::symlink((p + "/target").constData(), (p + "/to-folder").constData()) == 0);
        QVERIFY(::symlink((p + "/real").constData(), (p + "/to-file").constData()) == 0);
        QVERIFY(::symlink("/nowhere", (p + "/dangling").constData()) == 0);
        QVERIFY(::mkfifo((p + "/pipe").constData(), 0644) == 0);
    } else if (layout == "an unreadable child") {
        // The drill-down test refuses paths ending in `/locked`, so this folder is cut off by the
        // walk, not by permissions.
        sized(p + "/locked/secret");
        sized(p + "/locked/more/secret");
        sized(p + "/open/seen");
        sized(p + "/file");
        sized(p + "/closed-file");
        // With mode 0, lstat still succeeds, so the file stays an ordinary counted child.
        QVERIFY(::chmod((p + "/closed-file").constData(), 0) == 0);
    } else if (layout == "a child named not in UTF-8") {
        // These bytes are not valid UTF-8. The third name is the UTF-8 form of U+FFFD, the
        // look-alike a lossy round trip through text would produce, so it must stay a separate
        // row.
        sized(p + "/caf\xe9/inner\xff");
        sized(p + "/f\xff");
        sized(p + "/caf\xef\xbf\xbd");
    }
}
} // namespace

// Each slot runs against a freshly reset home under a fixed clock, and compares the scanner's
// results with separate measures of the same files.
class TestStorageAnalysis : public QObject, private AgedHome
{
    Q_OBJECT

    // A place of the table as a path relative to the home folder.
    QString under(const QString &place) const { return QDir(m_home).relativeFilePath(place); }

private slots:
    // Thresholds are met to the byte, whatever the file system's block size.
    void initTestCase() { setSizeSource(SizeSource::Logical); }
    // Resetting before every test keeps one test's files out of the next test's totals.
    void init() { resetHome(); }

    void overviewEqualsWalkingEachPlaceAlone()
    {
        // At 3 MB this is the largest file made, so it must lead the large files.
        const QString jetBrainsIndex = Places::jetBrainsCache() + "/idx";
        file(under(jetBrainsIndex), 3'000'000);
        file(under(Places::applicationLogs()) + "/app.log", 40'000);
#ifndef Q_OS_MACOS
        // Here the state folder holds histories and undo files: no logs row shows it.
        file(under(Places::logs()) + "/nvim/shada/main.shada", 50'000);
#endif
        file(under(Places::xcodeDerivedData()) + "/p/o", 700'000);
        file("Documents/report", 2'000'000);
        file(".cache/x", 10'000);
        file("Downloads/new.zip", 500'000, 89 * day);
        file("Downloads/old.zip", 600'000, 91 * day);
        // The folder's time is set to 100 days ago while the file inside keeps its fresh time. The
        // expected Old Downloads figure counts it anyway, so the folder's own age is what decides.
        file("Downloads/oldfolder/fresh.bin", 800'000);
        setModified(m_home + "/Downloads/oldfolder", fixedNow.addSecs(-100 * day));
        // The link is aged 200 days and counts for its own bytes, not the 2,000,000 of the report
        // it points to.
        makeLink(m_home + "/Documents/report", m_home + "/Downloads/oldlink");
        setModified(m_home + "/Downloads/oldlink", fixedNow.addSecs(-200 * day));
        // A place linked out of the home is measured at its real place, and offers
        // none of its files.
        QTemporaryDir outside;
        const QString elsewhere = outside.path();
        writeSized(elsewhere + "/gradle.bin", 90'000);
        // `.gradle` is a link to a folder outside the home, and the Gradle row must measure that
        // folder.
        makeLink(elsewhere, m_home + "/.gradle");

        const AnalyzeScanner::Overview overview = AnalyzeScanner::scanOverview(fixedClock());
        const AnalyzeResult &result = overview.result;
        QVERIFY(result.overview);
        // An overview has no single folder, so its path is empty.
        QCOMPARE(result.path, QString());
        const QHash<QString, qint64> sizes = sizesByLabel(result);
        QCOMPARE(sizes.value("Home"), measure(QFile::encodeName(m_home)).bytes);
        QCOMPARE(sizes.value("User Library"), measure(QFile::encodeName(Places::library())).bytes);
        QCOMPARE(sizes.value("JetBrains Cache"), 3'000'000);
        QCOMPARE(sizes.value("System Logs"), 40'000);
        QCOMPARE(sizes.value("Xcode DerivedData"), 700'000);
        QCOMPARE(sizes.value("Old Downloads (90d+)"),
                 600'000 + 800'000 + fileBytes(QFile::encodeName(m_home + "/Downloads/oldlink")));
        QCOMPARE(sizes.value("Gradle Cache"), 90'000);
        QVERIFY(!sizes.contains("Homebrew Cache"));
        QVERIFY(!sizes.contains("Xcode Simulators"));
#ifndef Q_OS_MACOS
        for (const AnalyzeEntry &entry : result.entries)
            QVERIFY2(entry.path() != Places::logs(), qPrintable(entry.name()));
#endif
        const qint64 homeFiles = measure(QFile::encodeName(m_home)).items;
        // Each place's items count on top of Home's and the User Library's: one each for the
        // JetBrains index, the log and the DerivedData file, three for old Downloads (`old.zip`,
        // `fresh.bin` and the link), and one for the Gradle file.
        QCOMPARE(result.totalFiles, homeFiles + measure(QFile::encodeName(Places::library())).items + 1 + 1 + 1 + 3 + 1);
        // Rows are ordered by size, largest first.
        for (qsizetype i = 1; i < result.entries.size(); ++i)
            QVERIFY(result.entries[i - 1].size >= result.entries[i].size);

        // Found through Home and JetBrains, listed once.
        QCOMPARE(largePaths(result).count(jetBrainsIndex), 1);
        // The 3 MB index outranks the 2 MB report, so it comes first.
        QCOMPARE(largePaths(result).first(), jetBrainsIndex);
        QVERIFY(!largePaths(result).contains(elsewhere + "/gradle.bin"));
        QVERIFY(!largePaths(result).contains(m_home + "/.gradle/gradle.bin"));

        const AnalyzeScanner::Capacity capacity = AnalyzeScanner::volumeCapacity();
        QVERIFY(capacity.total > 0);
        // Other programs write meanwhile: the volume's figures are compared loosely.
        constexpr qint64 slack = 2'000'000'000;
        // Compares loosely, within 2,000,000,000 bytes.
        QVERIFY(qAbs(overview.free - capacity.available) < slack);
        QVERIFY(qAbs(result.totalSize - (capacity.total - capacity.available)) < slack);
    }

    void aPlaceThatIsAFileCountsAsThatFile()
    {
        // Made as a plain file where the place would be a folder.
        file(".gradle", 4'000'000);
        const AnalyzeResult result = AnalyzeScanner::scanOverview(fixedClock()).result;
        QCOMPARE(sizesByLabel(result).value("Gradle Cache"), 4'000'000);
        QCOMPARE(sizesByLabel(result).value("Home"), 4'000'000);
        // The one file is counted twice in total, but listed once among the large files.
        QCOMPARE(result.totalFiles, 2); // once for Home, once for the place
        QCOMPARE(largePaths(result), QStringList{m_home + "/.gradle"});
    }

    void aPlaceLinkedInTheHomeIsWalkedAtItsRealPlace()
    {
        file("tools/gradle/cache.bin", 3'000'000);
        makeLink(m_home + "/tools/gradle", m_home + "/.gradle");
        const AnalyzeResult result = AnalyzeScanner::scanOverview(fixedClock()).result;
        const auto gradle = std::find_if(result.entries.begin(), result.entries.end(),
                                         [](const AnalyzeEntry &e) { return e.name() == "Gradle Cache"; });
        QVERIFY(gradle != result.entries.end());
        // The row gives the link's target, not `.gradle`.
        QCOMPARE(gradle->path(), m_home + "/tools/gradle");
        QCOMPARE(gradle->size, 3'000'000);
        // Found through Home and the place, listed once, by the path a removal can take.
        QCOMPARE(largePaths(result), QStringList{m_home + "/tools/gradle/cache.bin"});
    }

    void aFileWithSeveralNamesCountsOncePerMeasure()
    {
        file("p/a/f", 1'000'000);
        const QByteArray f = QFile::encodeName(m_home + "/p/a/f");
        QCOMPARE(::link(f.constData(), QFile::encodeName(m_home + "/p/a/again").constData()), 0);
        makeDir(m_home + "/p/b");
        QCOMPARE(::link(f.constData(), QFile::encodeName(m_home + "/p/b/g").constData()), 0);

        // Each child is a measure; the folder's totals are one measure of them all.
        const AnalyzeResult folder = AnalyzeScanner::scanFolder(m_home + "/p");
        // `a` holds `f` and `again`, one inode, so it counts 1,000,000 once. `b` holds `g`, the
        // same inode, and counts it again. The folder totals see a single 1,000,000-byte file.
        QCOMPARE(sizesByLabel(folder), (QHash<QString, qint64>{{"a", 1'000'000}, {"b", 1'000'000}}));
        QCOMPARE(folder.totalSize, 1'000'000);
        QCOMPARE(folder.totalFiles, 1);
        QCOMPARE(folder.largeFiles.size(), 1);

        const AnalyzeResult overview = AnalyzeScanner::scanOverview(fixedClock()).result;
        QCOMPARE(sizesByLabel(overview).value("Home"), 1'000'000);
        // The overview's Home total also counts the three names as one file.
        QCOMPARE(overview.totalFiles, 1);
    }

    // A folder whose name is not UTF-8 is analysed by its own bytes when the screen opens
    // it by its text, never as the folder named by that text encoded anew (U+FFFD), and
    // what it lists keeps its bytes.
    void folderNamedNotInUtf8IsAnalysedByItsBytes()
    {
        const QByteArray home = QFile::encodeName(m_home);
        const QByteArray folder = home + "/caf\xe9";
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        QVERIFY(::mkdir((home + "/caf\xef\xbf\xbd").constData(), 0755) == 0);
        writeFile(folder + "/own\xe9", QByteArray(3'000, 'o'));
        writeFile(home + "/caf\xef\xbf\xbd/other", QByteArray(5'000, 't'));

        // The folder is passed as its shown text and must be traced back to its own bytes, not
        // re-encoded into the look-alike folder.
        const AnalyzeResult result = AnalyzeScanner::scanFolder(pathShown(folder));
        // Only `own\xe9` is listed. The look-alike's `other` (5,000 bytes) is in neither the rows
        // nor the total.
        QCOMPARE(result.entries.size(), 1);
        QCOMPARE(result.entries[0].pathBytes(), folder + "/own\xe9");
        QCOMPARE(result.entries[0].path(), pathShown(folder + "/own\xe9"));
        QCOMPARE(result.largeFiles.size(), 1);
        QCOMPARE(result.largeFiles[0].found.bytes(), folder + "/own\xe9");
        // A nonzero inode shows that the found file carries a stat of its own.
        QVERIFY(result.largeFiles[0].found.scanned().item.inode != 0);
        QCOMPARE(result.totalSize, 3'000);
    }

    // Downloads as user-dirs.dirs names it, in Latin-1: the overview finds that folder by
    // its bytes and counts what lies there, and the folder itself stays protected.
    void downloadsNamedNotInUtf8IsFoundByItsBytes()
    {
        const QByteArray home = QFile::encodeName(m_home);
        const QByteArray downloads = home + "/T\xe9l\xe9" "chargements";
        // Downloads is named only through `user-dirs.dirs` in the preferences folder, with raw
        // Latin-1 bytes in the value.
        writeFile(QFile::encodeName(Places::preferences()) + "/user-dirs.dirs",
                  "XDG_DOWNLOAD_DIR=\"$HOME/T\xe9l\xe9" "chargements\"\n");
        QVERIFY(::mkdir(downloads.constData(), 0755) == 0);
        // Its look-alike, the name decoded and encoded anew, holds other files.
        QVERIFY(::mkdir((home + "/T\xef\xbf\xbdl\xef\xbf\xbd" "chargements").constData(), 0755) == 0);
        const auto aged = [](const QByteArray &path, qint64 bytes, qint64 daysAgo) {
            writeFile(path, QByteArray(bytes, 'x'));
            const timespec when = {fixedNow.addSecs(-daysAgo * day).toSecsSinceEpoch(), 0};
            const timespec times[2] = {when, when};
            // Sets both access and modification times to `daysAgo` before `fixedNow`. The link
            // itself is stamped, not a target.
            QVERIFY(::utimensat(AT_FDCWD, path.constData(), times, AT_SYMLINK_NOFOLLOW) == 0);
        };
        aged(downloads + "/old\xe9.zip", 600'000, 91);
        aged(downloads + "/new.zip", 500'000, 89);
        aged(home + "/T\xef\xbf\xbdl\xef\xbf\xbd" "chargements/elsewhere.zip", 700'000, 200);

        const AnalyzeResult result = AnalyzeScanner::scanOverview(fixedClock()).result;
        const auto old = std::find_if(result.entries.begin(), result.entries.end(),
                                      [](const AnalyzeEntry &e) { return e.name() == "Old Downloads (90d+)"; });
        QVERIFY(old != result.entries.end());
        QCOMPARE(old->pathBytes(), downloads);
        // Only the 91-day file counts. The 89-day one is too new, and the 200-day file lies in the
        // look-alike folder.
        QCOMPARE(old->size, 600'000);
        QVERIFY(std::any_of(result.largeFiles.begin(), result.largeFiles.end(),
                            [&](const LargeFile &f) { return f.found.bytes() == downloads + "/old\xe9.zip"; }));
        // Even reached by its raw bytes, the Downloads folder itself is refused, with the message
        // naming its shown form.
        QCOMPARE(safetyProblem(downloads), shownName(pathShown(downloads)) + " is a protected container");
    }

    void folderAnalysisListsChildrenLargestFirst()
    {
        file("p/sub/a", 3'000);
        file("p/sub/b", 4'000);
        file("p/file", 5'000);
        file("p/.hidden/c", 100);
        file("p/empty-file", 0);
        makeLink("/", m_home + "/p/root-link");
        const AnalyzeResult result = AnalyzeScanner::scanFolder(m_home + "/p");
        QVERIFY(!result.overview);
        QCOMPARE(result.path, m_home + "/p");
        // Five children: `sub`, `file`, `.hidden`, `empty-file` and `root-link`. The link is sized
        // as itself, so the root it points to is not walked.
        QCOMPARE(result.entries.size(), 5);
        const QByteArray folder = QFile::encodeName(m_home + "/p/");
        QCOMPARE(result.entries[0], AnalyzeEntry::child(folder, "sub", 7'000, true, scannedNow(m_home + "/p/sub")));
        QCOMPARE(result.entries[1], AnalyzeEntry::child(folder, "file", 5'000, false, scannedNow(m_home + "/p/file")));
        QCOMPARE(result.entries[2], AnalyzeEntry::child(folder, ".hidden", 100, true, scannedNow(m_home + "/p/.hidden")));
        QCOMPARE(result.entries[0].name(), QStringLiteral("sub"));
        QCOMPARE(result.entries[0].path(), m_home + "/p/sub");
        // Only checked as present, because the order between the empty file and the link depends
        // on the link's own size.
        QCOMPARE(result.entries[3].name().isEmpty(), false);
        const qint64 linkBytes = fileBytes(QFile::encodeName(m_home + "/p/root-link"));
        // 3,000 + 4,000 + 5,000 + 100 + 0 = 12,100, plus the link's own bytes.
        QCOMPARE(result.totalSize, 12'100 + linkBytes);
        QCOMPARE(result.totalFiles, 6); // a, b, file, c, empty-file, and the link as one item
        QCOMPARE(largePaths(result).mid(0, 3),
                 (QStringList{m_home + "/p/file", m_home + "/p/sub/b", m_home + "/p/sub/a"}));
    }

    // What lies in the Trash is the Trash figure's business: no walk counts or offers
    // it, whichever way it is reached.
    void trashIsLeftOutOfEveryWalk()
    {
        const QString trash = Places::trash();
        // 9 MB inside the Trash must not appear in any figure or any list of large files.
        file(under(trash) + "/files/big.iso", 9'000'000);
        file(under(trash) + "/info/big.iso.trashinfo", 100);
        file(".local/share/app/data", 1'000);
        makeLink(trash, m_home + "/trash-link");

        const AnalyzeResult overview = AnalyzeScanner::scanOverview(fixedClock()).result;
        // Only the 1,000-byte data file counts, not the Trash contents beside it under
        // `.local/share`.
        QCOMPARE(sizesByLabel(overview).value("Home"), 1'000); // a link counts for nothing here
        QVERIFY(!largePaths(overview).contains(trash + "/files/big.iso"));

        // The folder holding the Trash lists only `app`; the Trash itself is not a row.
        const QString holder = QFileInfo(trash).path();
        const AnalyzeResult parent = AnalyzeScanner::scanFolder(holder);
        QCOMPARE(parent.entries.size(), 1);
        QCOMPARE(parent.entries.first().path(), holder + "/app");
        QCOMPARE(AnalyzeScanner::scanFolder(m_home + "/.local").totalSize, 1'000);
        // Scanning the Trash, its files folder, or a path through a link into it gives nothing at
        // all.
        for (const QString &inside : {trash, trash + "/files", m_home + "/trash-link/files"}) {
            const AnalyzeResult result = AnalyzeScanner::scanFolder(inside);
            QVERIFY2(result.entries.isEmpty() && result.largeFiles.isEmpty(), qPrintable(inside));
        }
    }

    void drillDownEqualsWalkingEachChildAlone_data()
    {
        QTest::addColumn<QString>("layout");
        // One data row per layout built by `makeLayout`.
        for (const char *layout : {"only files", "only folders", "mixed", "hard links across children", "a link child",
                                   "an unreadable child", "a child named not in UTF-8"})
            QTest::addRow("%s", layout) << QString::fromLatin1(layout);
    }

    void drillDownEqualsWalkingEachChildAlone()
    {
        QFETCH(QString, layout);
        const QByteArray p = QFile::encodeName(m_home) + "/p";
        makeLayout(p, layout);
        // Refuses any path ending in `/locked`. Both the analysis and the separate walk get the
        // same refusal.
        const FileWalker::Refusal locked = [](QByteArrayView path) { return path.endsWith("/locked"); };
        const AnalyzeResult result = AnalyzeScanner::scanFolder(pathShown(p), locked);
        const WalkedAlone alone = walkEachChildAlone(p, locked);

        QCOMPARE(result.path, pathShown(p));
        QCOMPARE(result.entries.size(), alone.sizes.size());
        QMap<QByteArray, qint64> sizes;
        QMap<QByteArray, bool> isDir;
        for (qsizetype i = 0; i < result.entries.size(); ++i) {
            const AnalyzeEntry &entry = result.entries[i];
            if (i > 0)
                QVERIFY(result.entries[i - 1].size >= entry.size);
            // Compared by bytes, so names that are not UTF-8 match exactly.
            const QByteArray name = entry.nameBytes().toByteArray();
            sizes.insert(name, entry.size);
            isDir.insert(name, entry.isDir);
            QCOMPARE(entry.pathBytes(), p + '/' + name);
            QCOMPARE(entry.name(), pathShown(name));
            QCOMPARE(entry.path(), pathShown(p + '/' + name));
            // Each row's `scanned` value must equal a fresh look at its own path bytes.
            QCOMPARE(entry.scanned, scannedNow(entry.pathBytes()));
        }
        QCOMPARE(sizes, alone.sizes);
        QCOMPARE(isDir, alone.isDir);
        QCOMPARE(result.totalSize, alone.totalSize);
        QCOMPARE(result.totalFiles, alone.totalFiles);

        QList<QPair<qint64, quint64>> largest;
        for (const LargeFile &file : result.largeFiles) {
            // Pairs of (size, inode) make the comparison independent of which name of a
            // hard-linked file is shown.
            largest.append({file.size, file.found.scanned().item.inode});
            struct stat st; // one of the file's own names
            QVERIFY(lstat(file.found.bytes().constData(), &st) == 0);
            QCOMPARE(quint64(st.st_ino), file.found.scanned().item.inode);
            // The shown name is the last part of the path, taken from its bytes.
            QCOMPARE(file.name, pathShown(file.found.bytes().mid(file.found.bytes().lastIndexOf('/') + 1)));
        }
        QCOMPARE(largest, alone.largest);
    }

    // Workers measure a wide folder's reads in any order; among equal sizes the rows and
    // the largest files still follow the listing, as walking each child alone would.
    void equalSizesKeepTheListingOrder()
    {
        const QByteArray p = QFile::encodeName(m_home) + "/p";
        QVERIFY(::mkdir(p.constData(), 0755) == 0);
        // 3,000 files of 100 bytes each: every size ties.
        for (int i = 0; i < 3'000; ++i)
            writeFile(p + "/same-size-" + QByteArray::number(i), QByteArray(100, 'x'));
        QList<QByteArray> listing;
        DIR *dir = opendir(p.constData());
        QVERIFY(dir);
        // The readdir order, without `.` and `..`, is the order the rows must keep.
        while (const dirent *d = readdir(dir))
            if (qstrcmp(d->d_name, ".") != 0 && qstrcmp(d->d_name, "..") != 0)
                listing.append(QByteArray(d->d_name));
        closedir(dir);

        const AnalyzeResult result = AnalyzeScanner::scanFolder(pathShown(p));
        QList<QByteArray> rows;
        for (const AnalyzeEntry &entry : result.entries)
            rows.append(entry.nameBytes().toByteArray());
        QCOMPARE(rows, listing);
        QList<QByteArray> largest;
        for (const LargeFile &file : result.largeFiles)
            largest.append(file.found.bytes().mid(p.size() + 1));
        // With every size tied, the 20 largest are the first 20 names listed.
        QCOMPARE(largest, listing.mid(0, 20));
    }

    void unreadableFolderGivesNothing()
    {
        // A path that does not exist yields an empty result rather than a failure.
        const AnalyzeResult result = AnalyzeScanner::scanFolder(m_home + "/missing");
        QCOMPARE(result.entries.size(), 0);
        QCOMPARE(result.totalSize, 0);
    }

    void keepsTwentyLargestFiles()
    {
        // 25 files of 1,000 bytes plus one of 9,000 bytes make 26 files. Only 20 are kept, with
        // the big one first.
        for (int i = 0; i < 25; ++i)
            file(QStringLiteral("p/same/f%1").arg(i), 1'000);
        file("p/same/big", 9'000);
        const AnalyzeResult result = AnalyzeScanner::scanFolder(m_home + "/p");
        QCOMPARE(result.largeFiles.size(), 20);
        QCOMPARE(result.largeFiles.first().name, QStringLiteral("big"));
        QCOMPARE(result.totalFiles, 26);
    }

    // Short of descriptors, the analyses wait for them and count everything: the
    // same figures as with descriptors to spare.
    void aTightDescriptorLimitGivesTheSameFigures()
    {
        // 30 files in 6 × 5 folders. Sizes grow with i, so the six `c` rows differ.
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 5; ++j)
                file(QStringLiteral("p/c%1/d%2/e/f").arg(i).arg(j), 1'000 + i);
        file("Downloads/old/g", 2'000, 100 * day);
        setModified(m_home + "/Downloads/old", fixedNow.addSecs(-100 * day));
        const AnalyzeResult folder = AnalyzeScanner::scanFolder(m_home + "/p");
        QCOMPARE(folder.totalFiles, 30);
        const AnalyzeResult overview = AnalyzeScanner::scanOverview(fixedClock()).result;
        // The limit lives only inside the lambda. The untightened figures were taken before it,
        // and both scans run under it.
        const auto [tightFolder, tightOverview] = [&] {
            DescriptorLimit limit(6);
            return std::pair(AnalyzeScanner::scanFolder(m_home + "/p"), AnalyzeScanner::scanOverview(fixedClock()).result);
        }();
        QCOMPARE(sizesByLabel(tightFolder), sizesByLabel(folder));
        QCOMPARE(tightFolder.totalSize, folder.totalSize);
        QCOMPARE(tightFolder.totalFiles, folder.totalFiles);
        QCOMPARE(sizesByLabel(tightOverview), sizesByLabel(overview));
        QCOMPARE(tightOverview.totalFiles, overview.totalFiles);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestStorageAnalysis)
#include "tst_storageanalysis.moc"
