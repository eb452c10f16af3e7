#include "model/appmodel.h"

#include "core/log.h"
#include "platform/asiderecords.h"
#include "platform/trashbin.h"
#include "support/removalmodelfixture.h"
#include "support/scanned.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

using namespace tovik::test;
using Kind = TrashOutcome::Kind;

// Every removal on a file system that refuses a rename with RENAME_NOREPLACE (EINVAL),
// as ntfs-3g, fusefat and other FUSE disks do: moving to the Trash, deleting where the
// item is through its private folder, and putting an item back all still work, and
// none of them ever replaces what stands where an item goes.
class TestWithoutNoReplace : public QObject, private RemovalModelFixture
{
    Q_OBJECT

    QString cache(const QString &rel) const { return home("Library/Caches/" + rel); }
    static QStringList entries(const QString &folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    void tuneSeams(AppModelSeams &seams) override
    {
        seams.timings.trashQuietPeriod = std::chrono::hours(1); // only the run's own notices
    }
    BulkResult run(AppModel &model, const QStringList &paths)
    {
        return runToTheEnd(model, QStringLiteral("clean"), offeredNow(paths));
    }
    // A build folder with a link out to the sentinel, and a file.
    QStringList makeItems()
    {
        writeFile(cache("app/build/out/a.o"), QByteArray(5000, 'a'));
        writeFile(cache("app/build/b.o"), "b");
        makeLink(m_sentinel->path(), cache("app/build/out/sentinel"));
        writeFile(cache("app/log.txt"), "log");
        writeFile(cache("app/neighbour"), "stays");
        return {cache("app/build"), cache("app/log.txt")};
    }

private slots:
    void initTestCase() { Log::setSink(&m_log); }
    void cleanupTestCase() { Log::setSink(nullptr); }
    void init()
    {
        resetFixture();
        m_ops->withoutNoReplace = true;
    }
    void cleanup()
    {
        QVERIFY(m_sentinel->intact());
        // Nothing of a private folder is left, and no start has anything to finish.
        QCOMPARE(AsideRecords().finishLeftovers(FileOps()), AsideRecords::Leftovers());
        QCOMPARE(entries(QFile::decodeName(AsideRecords().folder())), QStringList());
    }

    // An entry another client left in files/ without its .trashinfo holds the name: the
    // item lands beside it, and it stays whole.
    void aRunMovesToTheTrash_data()
    {
        QTest::addColumn<bool>("keepInTrash");
        QTest::addRow("Trash on") << true;
        QTest::addRow("Trash off") << false;
    }
    void aRunMovesToTheTrash()
    {
        QFETCH(bool, keepInTrash);
        const QStringList paths = makeItems();
        const QStringList build = treeLines(cache("app/build"));
        const QString files = TrashBin().filesDir();
        writeFile(files + "/build/stray", "another client's");
        auto model = makeModel();
        model->setKeepInTrash(keepInTrash);
        const BulkResult result = run(*model, paths);
        QCOMPARE(result.outcomes.size(), 2);
        QCOMPARE(result.outcomes.at(0).kind, Kind::moved);
        QCOMPARE(result.outcomes.at(1).kind, Kind::moved);
        QCOMPARE(entries(cache("app")), QStringList{"neighbour"});
        QCOMPARE(readFile(files + "/build/stray"), QByteArray("another client's"));
        if (keepInTrash) {
            QCOMPARE(entries(files), (QStringList{"build", "build 2", "log.txt"}));
            QCOMPARE(entries(TrashBin().infoDir()), (QStringList{"build 2.trashinfo", "log.txt.trashinfo"}));
            QCOMPARE(treeLines(files + "/build 2"), build);
            QCOMPARE(readFile(files + "/log.txt"), QByteArray("log"));
        } else {
            QCOMPARE(result.purged, 2);
            QCOMPARE(entries(files), QStringList{"build"});
            QCOMPARE(entries(TrashBin().infoDir()), QStringList());
        }
    }

    // A run that deletes for good, where the Trash has no room for the .trashinfo: the
    // item goes through its private folder and is deleted there.
    void deletedWhereItIs()
    {
        const QStringList paths = makeItems();
        for (const char *name : {"build", "log.txt"})
            m_ops->failOn(FaultyFileOps::Call::Open, QByteArray(name) + ".trashinfo", ENOSPC);
        auto model = makeModel();
        model->setKeepInTrash(false);
        const BulkResult result = run(*model, paths);
        QCOMPARE(result.outcomes.size(), 2);
        QCOMPARE(result.outcomes.at(0).kind, Kind::deleted);
        QCOMPARE(result.outcomes.at(1).kind, Kind::deleted);
        QCOMPARE(entries(cache("app")), QStringList{"neighbour"});
        QCOMPARE(readFile(cache("app/neighbour")), QByteArray("stays"));
    }

    // Analyze's move and its Undo. Putting back goes into the folder the item came from:
    // where others may write to it, the name could be taken between the look and a plain
    // rename, so the item stays in the Trash and the notice says why.
    void analyzeMovesAndPutsBack_data()
    {
        QTest::addColumn<uint>("mode"); // of the folder the file is in
        QTest::addColumn<bool>("back");
        QTest::addRow("only the user writes there") << 0755u << true;
        QTest::addRow("others write there") << 0777u << false;
    }
    void analyzeMovesAndPutsBack()
    {
        QFETCH(uint, mode);
        QFETCH(bool, back);
        const QString path = home("Movies/movie.mov");
        writeFile(path, "frames");
        QCOMPARE(::chmod(QFile::encodeName(home("Movies")).constData(), mode), 0);
        auto model = makeModel();
        model->trashAnalyzeItem(LargeFile{"movie.mov", foundNow(path), 6});
        QCOMPARE(model->analyzeUndos().size(), 1);
        QVERIFY(!present(path));
        QCOMPARE(readFile(TrashBin().filesDir() + "/movie.mov"), QByteArray("frames"));
        model->putBack(*model->analyzeUndos().cbegin());
        if (back) {
            QCOMPARE(readFile(path), QByteArray("frames"));
            QCOMPARE(entries(TrashBin().filesDir()), QStringList());
            QCOMPARE(entries(TrashBin().infoDir()), QStringList());
            QVERIFY(model->analyzeUndos().isEmpty());
        } else {
            QVERIFY(!present(path));
            QCOMPARE(readFile(TrashBin().filesDir() + "/movie.mov"), QByteArray("frames"));
            QCOMPARE(texts(*model).last(), "Couldn't put movie.mov back: "
                                               + FileResult{FileOps::NoReplaceRefused}.text());
            QCOMPARE(model->analyzeUndos().size(), 1);
        }
    }
};

TOVIK_TEST_MAIN(TestWithoutNoReplace)
#include "tst_withoutnoreplace.moc"
