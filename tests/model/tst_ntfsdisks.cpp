#include "model/appmodel.h"

#include "core/log.h"
#include "core/runmarker.h"
#include "platform/asiderecords.h"
#include "platform/setaside.h"
#include "support/ntfsmount.h"
#include "support/removalmodelfixture.h"
#include "support/scanned.h"
#include "support/testhome.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <unistd.h>

using namespace tovik::test;
using Kind = TrashOutcome::Kind;

// A project on an NTFS disk, mounted through ntfs-3g as users' external disks are: as
// udisks mounts it for the one user who plugged it in, and with ntfs-3g's own defaults,
// under which every file shows 0777 and nothing is checked. The disk refuses a rename
// with RENAME_NOREPLACE.
class TestNtfsDisks : public QObject, private RemovalModelFixture
{
    Q_OBJECT

    std::unique_ptr<NtfsMount> m_disk;

    void tuneSeams(AppModelSeams &seams) override
    {
        seams.timings.trashQuietPeriod = std::chrono::hours(1); // only the run's own notices
    }
    QString code(const QString &rel) const { return home("code/" + rel); }
    QString diskTrash() const { return home("code/.Trash-") + QString::number(::getuid()); }
    static QStringList entries(const QString &folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    bool mount(const QByteArray &options)
    {
        m_disk = std::make_unique<NtfsMount>(home("code"), options);
        if (!m_disk->mounted())
            return false;
        writeFile(code("app/target/debug/app.bin"), QByteArray(70'000, 'b'));
        writeFile(code("app/target/debug/deps/lib.rlib"), "rlib");
        writeFile(code("app/target/CACHEDIR.TAG"), "tag");
        makeLink(m_sentinel->path(), code("app/target/out"));
        writeFile(code("app/src/main.rs"), "fn main() {}");
        return true;
    }
    BulkResult run(AppModel &model, const QStringList &paths)
    {
        return runToTheEnd(model, QStringLiteral("purge"), offeredNow(paths));
    }
    // No private folder anywhere on the disk, and nothing for a start to finish or warn of.
    void nothingOfOursLeft()
    {
        QDirIterator it(home("code"), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            QVERIFY2(!it.next().contains(QFile::decodeName(SetAside::namePrefix())), qPrintable(it.filePath()));
        QCOMPARE(entries(QFile::decodeName(AsideRecords().folder())), QStringList());
        QCOMPARE(AsideRecords().finishLeftovers(FileOps()), AsideRecords::Leftovers());
        QVERIFY(!readInterruptedRun());
    }
    // Runs trash-cli's program with the test's home; its output, or none when it is not
    // installed or failed.
    static std::optional<QString> trashCli(const QString &program, const QStringList &arguments,
                                           const QByteArray &input = {})
    {
        const QString path = QStandardPaths::findExecutable(program);
        if (path.isEmpty())
            return std::nullopt;
        QProcess process;
        process.start(path, arguments);
        process.write(input);
        process.closeWriteChannel();
        if (!process.waitForFinished(tovik::test::patience) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return std::nullopt;
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }

private slots:
    void initTestCase() { Log::setSink(&m_log); }
    void cleanupTestCase() { Log::setSink(nullptr); }
    void init() { resetFixture(); }
    void cleanup()
    {
        m_disk.reset();
        QVERIFY(m_sentinel->intact());
    }

    // As udisks mounts it: the build folder goes to the disk's own Trash byte for byte,
    // where other Trash clients list and restore it; with the Trash off it is deleted.
    void asUdisksMountsIt_data()
    {
        QTest::addColumn<bool>("keepInTrash");
        QTest::addRow("Trash on") << true;
        QTest::addRow("Trash off") << false;
    }
    void asUdisksMountsIt()
    {
        QFETCH(bool, keepInTrash);
        if (!mount(NtfsMount::udisksLike()))
            QSKIP(qPrintable(m_disk->why()));
        const QStringList target = treeLines(code("app/target"));
        const QStringList source = treeLines(code("app/src"));
        auto model = makeModel();
        model->setKeepInTrash(keepInTrash);
        const BulkResult result = run(*model, {code("app/target")});
        QCOMPARE(result.outcomes.size(), 1);
        QCOMPARE(result.outcomes.first().kind, Kind::moved);
        QVERIFY(!present(code("app/target")));
        QCOMPARE(treeLines(code("app/src")), source);
        nothingOfOursLeft();
        if (!keepInTrash) {
            QCOMPARE(result.purged, 1);
            QCOMPARE(entries(diskTrash() + "/files"), QStringList());
            QCOMPARE(entries(diskTrash() + "/info"), QStringList());
            return;
        }
        QCOMPARE(treeLines(diskTrash() + "/files/target"), target);
        QCOMPARE(entries(diskTrash() + "/info"), QStringList{"target.trashinfo"});

        const auto listed = trashCli(QStringLiteral("trash-list"), {});
        if (!listed)
            QSKIP("trash-cli is not installed here (scripts/setup installs it)");
        QVERIFY2(listed->contains(code("app/target")), qPrintable(*listed));
        QVERIFY(trashCli(QStringLiteral("trash-restore"), {code("app")}, "0\n"));
        QCOMPARE(treeLines(code("app/target")), target);
        QCOMPARE(entries(diskTrash() + "/files"), QStringList());
        QCOMPARE(entries(diskTrash() + "/info"), QStringList());
    }

    void analyzeMovesAndPutsBack()
    {
        if (!mount(NtfsMount::udisksLike()))
            QSKIP(qPrintable(m_disk->why()));
        const QString path = code("app/target/debug/app.bin");
        auto model = makeModel();
        model->trashAnalyzeItem(LargeFile{"app.bin", foundNow(path), 70'000});
        QCOMPARE(model->analyzeUndos().size(), 1);
        QCOMPARE(model->analyzeUndos().cbegin()->trashedTo.path, QFile::encodeName(diskTrash() + "/files/app.bin"));
        QVERIFY(!present(path));
        model->putBack(*model->analyzeUndos().cbegin());
        QCOMPARE(readFile(path), QByteArray(70'000, 'b'));
        QCOMPARE(entries(diskTrash() + "/files"), QStringList());
        QCOMPARE(entries(diskTrash() + "/info"), QStringList());
        QVERIFY(model->analyzeUndos().isEmpty());
    }

    // ntfs-3g's defaults: every file shows 0777 and belongs to whoever mounted the disk,
    // here root. A disk mounted for the user's own account holds a Trash of theirs, which
    // the run uses; on one that shows every file as another user's, the Trash is refused
    // and so is deleting in place, where everyone may change anything. Either way the
    // run leaves nothing of its own on the disk nor for the next start.
    void withNtfs3gDefaults_data()
    {
        QTest::addColumn<bool>("theUsers"); // the disk shows its files as the user's
        QTest::addColumn<bool>("keepInTrash");
        QTest::addRow("the user's, Trash off") << true << false;
        QTest::addRow("another user's, Trash on") << false << true;
        QTest::addRow("another user's, Trash off") << false << false;
    }
    void withNtfs3gDefaults()
    {
        QFETCH(bool, theUsers);
        QFETCH(bool, keepInTrash);
        // Without options the disk shows its mounting user, root, who runs the tests;
        // another user is stood in for by any other number.
        if (!mount(theUsers ? QByteArray() : "uid=" + QByteArray::number(::geteuid() + 1)))
            QSKIP(qPrintable(m_disk->why()));
        const QStringList disk = treeLines(home("code"));
        auto model = makeModel();
        model->setKeepInTrash(keepInTrash);
        const BulkResult result = run(*model, {code("app/target")});
        QCOMPARE(result.outcomes.size(), 1);
        nothingOfOursLeft();
        if (theUsers) {
            QCOMPARE(result.outcomes.first().kind, Kind::moved);
            QCOMPARE(result.purged, 1);
            QVERIFY(!present(code("app/target")));
            QCOMPARE(entries(diskTrash() + "/files"), QStringList());
            return;
        }
        const QString why = keepInTrash ? code("app/target")
                                              + " is on another file system, whose Trash can't be used: "
                                              + diskTrash() + " belongs to another user"
                                        : code("app/target")
                                              + " is on a disk that other users can change, so it isn't deleted "
                                                "where it is";
        QCOMPARE(result.outcomes.first().kind, keepInTrash ? Kind::failed : Kind::refused);
        QCOMPARE(result.outcomes.first().text, why);
        QVERIFY(texts(*model).contains("Skipped 1 item: " + why));
        // Not even the refused Trash folder stays.
        QCOMPARE(treeLines(home("code")), disk);
    }
};

TOVIK_TEST_MAIN(TestNtfsDisks)
#include "tst_ntfsdisks.moc"
