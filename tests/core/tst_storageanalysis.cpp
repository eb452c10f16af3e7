#include "core/sizes.h"
#include "core/storageanalysis.h"
#include "support/agedhome.h"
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

#include <sys/stat.h>
#include <unistd.h>

using namespace tovik::test;

namespace {
constexpr qint64 day = 86'400;

QHash<QString, qint64> sizesByLabel(const AnalyzeResult &result)
{
    QHash<QString, qint64> sizes;
    for (const AnalyzeEntry &entry : result.entries)
        sizes.insert(entry.name, entry.size);
    return sizes;
}

QStringList largePaths(const AnalyzeResult &result)
{
    QStringList paths;
    for (const LargeFile &file : result.largeFiles)
        paths << file.path;
    return paths;
}
} // namespace

class TestStorageAnalysis : public QObject, private AgedHome
{
    Q_OBJECT

    // A place of the table as a path relative to the home folder.
    QString under(const QString &place) const { return QDir(m_home).relativeFilePath(place); }

private slots:
    // Thresholds are met to the byte, whatever the file system's block size.
    void initTestCase() { setSizeSource(SizeSource::Logical); }
    void init() { resetHome(); }

    void overviewEqualsWalkingEachPlaceAlone()
    {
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
        file("Downloads/oldfolder/fresh.bin", 800'000);
        setModified(m_home + "/Downloads/oldfolder", fixedNow.addSecs(-100 * day));
        makeLink(m_home + "/Documents/report", m_home + "/Downloads/oldlink");
        setModified(m_home + "/Downloads/oldlink", fixedNow.addSecs(-200 * day));
        // A place linked out of the home is measured at its real place, and offers
        // none of its files.
        QTemporaryDir outside;
        const QString elsewhere = outside.path();
        writeSized(elsewhere + "/gradle.bin", 90'000);
        makeLink(elsewhere, m_home + "/.gradle");

        const AnalyzeScanner::Overview overview = AnalyzeScanner::scanOverview(fixedClock());
        const AnalyzeResult &result = overview.result;
        QVERIFY(result.overview);
        QCOMPARE(result.path, QString());
        const QHash<QString, qint64> sizes = sizesByLabel(result);
        QCOMPARE(sizes.value("Home"), measure(m_home).bytes);
        QCOMPARE(sizes.value("User Library"), measure(Places::library()).bytes);
        QCOMPARE(sizes.value("JetBrains Cache"), 3'000'000);
        QCOMPARE(sizes.value("System Logs"), 40'000);
        QCOMPARE(sizes.value("Xcode DerivedData"), 700'000);
        QCOMPARE(sizes.value("Old Downloads (90d+)"), 600'000 + 800'000 + fileBytes(m_home + "/Downloads/oldlink"));
        QCOMPARE(sizes.value("Gradle Cache"), 90'000);
        QVERIFY(!sizes.contains("Homebrew Cache"));
        QVERIFY(!sizes.contains("Xcode Simulators"));
#ifndef Q_OS_MACOS
        for (const AnalyzeEntry &entry : result.entries)
            QVERIFY2(entry.path != Places::logs(), qPrintable(entry.name));
#endif
        const qint64 homeFiles = measure(m_home).items;
        QCOMPARE(result.totalFiles, homeFiles + measure(Places::library()).items + 1 + 1 + 1 + 3 + 1);
        for (qsizetype i = 1; i < result.entries.size(); ++i)
            QVERIFY(result.entries[i - 1].size >= result.entries[i].size);

        // Found through Home and JetBrains, listed once.
        QCOMPARE(largePaths(result).count(jetBrainsIndex), 1);
        QCOMPARE(largePaths(result).first(), jetBrainsIndex);
        QVERIFY(!largePaths(result).contains(elsewhere + "/gradle.bin"));
        QVERIFY(!largePaths(result).contains(m_home + "/.gradle/gradle.bin"));

        const AnalyzeScanner::Capacity capacity = AnalyzeScanner::volumeCapacity();
        QVERIFY(capacity.total > 0);
        // Other programs write meanwhile: the volume's figures are compared loosely.
        constexpr qint64 slack = 2'000'000'000;
        QVERIFY(qAbs(overview.free - capacity.available) < slack);
        QVERIFY(qAbs(result.totalSize - (capacity.total - capacity.available)) < slack);
    }

    void aPlaceThatIsAFileCountsAsThatFile()
    {
        file(".gradle", 4'000'000);
        const AnalyzeResult result = AnalyzeScanner::scanOverview(fixedClock()).result;
        QCOMPARE(sizesByLabel(result).value("Gradle Cache"), 4'000'000);
        QCOMPARE(sizesByLabel(result).value("Home"), 4'000'000);
        QCOMPARE(result.totalFiles, 2); // once for Home, once for the place
        QCOMPARE(largePaths(result), QStringList{m_home + "/.gradle"});
    }

    void aPlaceLinkedInTheHomeIsWalkedAtItsRealPlace()
    {
        file("tools/gradle/cache.bin", 3'000'000);
        makeLink(m_home + "/tools/gradle", m_home + "/.gradle");
        const AnalyzeResult result = AnalyzeScanner::scanOverview(fixedClock()).result;
        const auto gradle = std::find_if(result.entries.begin(), result.entries.end(),
                                         [](const AnalyzeEntry &e) { return e.name == "Gradle Cache"; });
        QVERIFY(gradle != result.entries.end());
        QCOMPARE(gradle->path, m_home + "/tools/gradle");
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
        QCOMPARE(sizesByLabel(folder), (QHash<QString, qint64>{{"a", 1'000'000}, {"b", 1'000'000}}));
        QCOMPARE(folder.totalSize, 1'000'000);
        QCOMPARE(folder.totalFiles, 1);
        QCOMPARE(folder.largeFiles.size(), 1);

        const AnalyzeResult overview = AnalyzeScanner::scanOverview(fixedClock()).result;
        QCOMPARE(sizesByLabel(overview).value("Home"), 1'000'000);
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

        const AnalyzeResult result = AnalyzeScanner::scanFolder(pathShown(folder));
        QCOMPARE(result.entries.size(), 1);
        QCOMPARE(result.entries[0].pathBytes, folder + "/own\xe9");
        QCOMPARE(result.entries[0].path, pathShown(folder + "/own\xe9"));
        QCOMPARE(result.largeFiles.size(), 1);
        QCOMPARE(result.largeFiles[0].pathBytes, folder + "/own\xe9");
        QVERIFY(result.largeFiles[0].scanned.item.inode != 0);
        QCOMPARE(result.totalSize, 3'000);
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
        QCOMPARE(result.entries.size(), 5);
        QCOMPARE(result.entries[0], (AnalyzeEntry{"sub", m_home + "/p/sub", 7'000, true, scannedNow(m_home + "/p/sub"),
                                                 QFile::encodeName(m_home + "/p/sub")}));
        QCOMPARE(result.entries[1], (AnalyzeEntry{"file", m_home + "/p/file", 5'000, false, scannedNow(m_home + "/p/file"),
                                                 QFile::encodeName(m_home + "/p/file")}));
        QCOMPARE(result.entries[2], (AnalyzeEntry{".hidden", m_home + "/p/.hidden", 100, true, scannedNow(m_home + "/p/.hidden"),
                                                 QFile::encodeName(m_home + "/p/.hidden")}));
        QCOMPARE(result.entries[3].name.isEmpty(), false);
        const qint64 linkBytes = fileBytes(m_home + "/p/root-link");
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
        file(under(trash) + "/files/big.iso", 9'000'000);
        file(under(trash) + "/info/big.iso.trashinfo", 100);
        file(".local/share/app/data", 1'000);
        makeLink(trash, m_home + "/trash-link");

        const AnalyzeResult overview = AnalyzeScanner::scanOverview(fixedClock()).result;
        QCOMPARE(sizesByLabel(overview).value("Home"), 1'000); // a link counts for nothing here
        QVERIFY(!largePaths(overview).contains(trash + "/files/big.iso"));

        const QString holder = QFileInfo(trash).path();
        const AnalyzeResult parent = AnalyzeScanner::scanFolder(holder);
        QCOMPARE(parent.entries.size(), 1);
        QCOMPARE(parent.entries.first().path, holder + "/app");
        QCOMPARE(AnalyzeScanner::scanFolder(m_home + "/.local").totalSize, 1'000);
        for (const QString &inside : {trash, trash + "/files", m_home + "/trash-link/files"}) {
            const AnalyzeResult result = AnalyzeScanner::scanFolder(inside);
            QVERIFY2(result.entries.isEmpty() && result.largeFiles.isEmpty(), qPrintable(inside));
        }
    }

    void unreadableFolderGivesNothing()
    {
        const AnalyzeResult result = AnalyzeScanner::scanFolder(m_home + "/missing");
        QCOMPARE(result.entries.size(), 0);
        QCOMPARE(result.totalSize, 0);
    }

    void keepsTwentyLargestFiles()
    {
        for (int i = 0; i < 25; ++i)
            file(QStringLiteral("p/same/f%1").arg(i), 1'000);
        file("p/same/big", 9'000);
        const AnalyzeResult result = AnalyzeScanner::scanFolder(m_home + "/p");
        QCOMPARE(result.largeFiles.size(), 20);
        QCOMPARE(result.largeFiles.first().name, QStringLiteral("big"));
        QCOMPARE(result.totalFiles, 26);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestStorageAnalysis)
#include "tst_storageanalysis.moc"
