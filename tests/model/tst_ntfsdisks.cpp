#include "model/appmodel.h"

#include "core/log.h"
#include "core/pathsafety.h"
#include "core/runmarker.h"
#include "platform/asiderecords.h"
#include "platform/setaside.h"
#include "support/imagemount.h"
#include "support/removalmodelfixture.h"
#include "support/scanned.h"
#include "support/testhome.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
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

    std::unique_ptr<ImageMount> m_disk;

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
        m_disk = std::make_unique<ImageMount>(ImageMount::FileSystem::Ntfs, home("code"), options);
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
        if (!mount(ImageMount::udisksLike()))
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
        if (!mount(ImageMount::udisksLike()))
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

    // ntfs-3g's defaults: every file shows 0777 and nothing is checked, the disk's
    // owner whoever mounted it (here root, who runs the tests) or whom uid= names. Where
    // everyone may change everything nothing there is anyone else's: the run uses the
    // user's Trash on the disk and deletes for good, whoever the disk shows as owner.
    // Where another user keeps it to themselves (umask=022), their Trash is refused and
    // so is deleting in place. Either way the run leaves nothing of its own on the disk
    // nor for the next start.
    void withNtfs3gDefaults_data()
    {
        const QByteArray stranger = "uid=" + QByteArray::number(::geteuid() + 1);
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<bool>("keepInTrash");
        QTest::addColumn<bool>("usable");
        QTest::addRow("the user's, Trash on") << QByteArray() << true << true;
        QTest::addRow("the user's, Trash off") << QByteArray() << false << true;
        QTest::addRow("another user's open to all, Trash on") << stranger << true << true;
        QTest::addRow("another user's open to all, Trash off") << stranger << false << true;
        QTest::addRow("another user's kept to them, Trash on") << stranger + ",umask=022" << true << false;
        QTest::addRow("another user's kept to them, Trash off") << stranger + ",umask=022" << false << false;
    }
    void withNtfs3gDefaults()
    {
        QFETCH(QByteArray, options);
        QFETCH(bool, keepInTrash);
        QFETCH(bool, usable);
        if (!mount(options))
            QSKIP(qPrintable(m_disk->why()));
        const QStringList disk = treeLines(home("code"));
        const QStringList target = treeLines(code("app/target"));
        auto model = makeModel();
        model->setKeepInTrash(keepInTrash);
        const BulkResult result = run(*model, {code("app/target")});
        QCOMPARE(result.outcomes.size(), 1);
        nothingOfOursLeft();
        if (usable) {
            QCOMPARE(result.outcomes.first().kind, Kind::moved);
            QVERIFY(!present(code("app/target")));
            QCOMPARE(result.purged, keepInTrash ? 0 : 1);
            QCOMPARE(entries(diskTrash() + "/files"), keepInTrash ? QStringList{"target"} : QStringList());
            if (keepInTrash)
                QCOMPARE(treeLines(diskTrash() + "/files/target"), target);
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

    // Another account on the disk put a link where the user's Trash would be, into the
    // user's home: the Trash is refused for what it is, and with the Trash off the item
    // is deleted where it is. Nothing the link leads to changes.
    void aTrashThatIsALinkIsNotFollowed_data()
    {
        QTest::addColumn<bool>("keepInTrash");
        QTest::addRow("Trash on") << true;
        QTest::addRow("Trash off") << false;
    }
    void aTrashThatIsALinkIsNotFollowed()
    {
        QFETCH(bool, keepInTrash);
        if (!mount("uid=" + QByteArray::number(::geteuid() + 1)))
            QSKIP(qPrintable(m_disk->why()));
        writeFile(home("mine/files/notes.txt"), "mine");
        QVERIFY(QDir().mkpath(home("mine/info")));
        makeLink(home("mine"), diskTrash());
        const QStringList mine = treeLines(home("mine"));
        auto model = makeModel();
        model->setKeepInTrash(keepInTrash);
        const BulkResult result = run(*model, {code("app/target")});
        QCOMPARE(result.outcomes.size(), 1);
        QCOMPARE(treeLines(home("mine")), mine);
        QVERIFY(QFileInfo(diskTrash()).isSymLink());
        nothingOfOursLeft();
        if (keepInTrash) {
            const QString why = code("app/target") + " is on another file system, whose Trash can't be used: "
                                + diskTrash() + " is a link";
            QCOMPARE(result.outcomes.first().kind, Kind::failed);
            QCOMPARE(result.outcomes.first().text, why);
            QVERIFY(present(code("app/target/debug/app.bin")));
            return;
        }
        QCOMPARE(result.outcomes.first().kind, Kind::deleted);
        QVERIFY(!present(code("app/target")));
        QVERIFY(present(code("app/src/main.rs")));
    }

    // The user's download folder set on such a disk, outside the home, is the user's own
    // place: an installer there is removed. On a disk another user keeps to themselves it
    // is no place of the user's, and the guard says so.
    void anInstallerInTheDownloadFolderOnTheDisk_data()
    {
        const QByteArray stranger = "uid=" + QByteArray::number(::geteuid() + 1);
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<bool>("managed");
        QTest::addRow("open to all") << stranger << true;
        QTest::addRow("kept to another user") << stranger + ",umask=022" << false;
    }
    void anInstallerInTheDownloadFolderOnTheDisk()
    {
        QFETCH(QByteArray, options);
        QFETCH(bool, managed);
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        const QString data = outside.filePath("data");
        ImageMount disk(ImageMount::FileSystem::Ntfs, data, options);
        if (!disk.mounted())
            QSKIP(qPrintable(disk.why()));
        const QString installer = data + "/Downloads/setup.deb";
        writeFile(installer, QByteArray(3000, 'd'));
        writeFile(home(".config/user-dirs.dirs"), "XDG_DOWNLOAD_DIR=\"" + QFile::encodeName(data) + "/Downloads\"\n");
        const auto problem = safetyProblem(QFile::encodeName(installer));
        if (!managed) {
            QCOMPARE(problem, std::optional<QString>(installer + " is outside the locations Tovik manages"));
            return;
        }
        QCOMPARE(problem, std::nullopt);
        // The folder itself stays protected.
        QVERIFY(safetyProblem(QFile::encodeName(data + "/Downloads")));
        auto model = makeModel();
        model->setKeepInTrash(false);
        const BulkResult result = run(*model, {installer});
        QCOMPARE(result.outcomes.size(), 1);
        QCOMPARE(result.outcomes.first().kind, Kind::deleted);
        QVERIFY(!present(installer));
        QVERIFY(present(data + "/Downloads"));
    }
};

TOVIK_TEST_MAIN(TestNtfsDisks)
#include "tst_ntfsdisks.moc"
