#include "model/appmodel.h"

#include "core/log.h"
#include "core/runmarker.h"
#include "model/adminretry.h"
#include "platform/trashes.h"
#include "support/bindmount.h"
#include "support/removalmodelfixture.h"
#include "support/scanned.h"
#include "support/testhome.h"
#include "support/tmpfsmount.h"

#include <QDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tovik::test;
using Kind = TrashOutcome::Kind;

// Removal of items that lie on another mount than the home Trash (a projects folder on a
// second disk mounted at ~/code, or a folder of the home's own disk bound there), and of
// such a mount's top itself.
class TestOtherFileSystems : public QObject, private RemovalModelFixture
{
    Q_OBJECT

    std::unique_ptr<TmpfsMount> m_disk;
    std::unique_ptr<BindMount> m_bind;
    // Whether the mounts were read on the GUI thread since the model was made.
    std::shared_ptr<std::atomic<bool>> m_mountsReadOnGui;

    void tuneSeams(AppModelSeams &seams) override
    {
        seams.timings.trashQuietPeriod = std::chrono::hours(1);
        // Long enough that the tidy at start never takes the .trashinfo of a move under
        // way in a run a test starts at once; a test's phantom is made that old.
        seams.timings.phantomInfoAge = std::chrono::minutes(10);
        m_mountsReadOnGui = std::make_shared<std::atomic<bool>>(false);
        seams.trash = std::make_shared<Trashes>(
            seams.trash->home(), [onGui = m_mountsReadOnGui, gui = QThread::currentThread(), mounts = mountsInHome()] {
                if (QThread::currentThread() == gui)
                    *onGui = true;
                return mounts();
            });
    }
    QString code(const QString &rel) const { return home("code/" + rel); }
    QString topTrash() const { return home("code/.Trash-") + QString::number(::getuid()); }
    QStringList entries(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Every line of the disk's tree outside its Trash and outside the given items.
    QStringList diskOutside(const QStringList &items) const
    {
        QStringList lines;
        const QString trash = '/' + QFileInfo(topTrash()).fileName();
        for (const QString &line : treeLines(home("code"))) {
            const bool inItem = std::any_of(items.begin(), items.end(), [&](const QString &item) {
                return line.startsWith('/' + item + ' ') || line.startsWith('/' + item + '/');
            });
            if (!inItem && !line.startsWith(trash + ' ') && !line.startsWith(trash + '/'))
                lines.append(line);
        }
        return lines;
    }
    BulkResult run(AppModel &model, const QStringList &paths)
    {
        std::optional<BulkResult> result;
        const bool started = model.runBulk(QStringLiteral("purge"), QStringLiteral("Removing projects"), offeredNow(paths),
                                           0, [&](const BulkResult &r) {
                                               result = r;
                                               model.reportBulkResult(r);
                                           });
        if (!started)
            return {};
        [&] { QTRY_VERIFY(result.has_value()); }();
        return result.value_or(BulkResult());
    }

private slots:
    void initTestCase() { Log::setSink(&m_log); }
    void cleanupTestCase() { Log::setSink(nullptr); }
    // Every test runs on each kind of mount.
    void initTestCase_data()
    {
        QTest::addColumn<bool>("bound");
        QTest::addRow("a second file system") << false;
        QTest::addRow("a folder of the home's file system bound") << true;
    }
    void init()
    {
        QFETCH_GLOBAL(bool, bound);
        resetFixture();
        if (bound) {
            QDir().mkpath(home("elsewhere"));
            m_bind = std::make_unique<BindMount>(home("elsewhere"), home("code"));
            if (!m_bind->mounted())
                QSKIP(qPrintable(m_bind->why()));
        } else {
            m_disk = std::make_unique<TmpfsMount>(home("code"));
            if (!m_disk->mounted())
                QSKIP(qPrintable(m_disk->why()));
        }
        writeFile(code("app/node_modules/lib/index.js"), "js");
        makeLink(m_sentinel->path(), code("app/node_modules/out"));
        writeFile(code("app/src/main.c"), "int main;");
        writeFile(code("web/target/out.bin"), QByteArray(4096, 'b'));
        writeFile(home("Library/Caches/app/cache.bin"), "cache");
    }
    void cleanup()
    {
        m_disk.reset(); // unmounted even when the test failed
        m_bind.reset();
        QVERIFY(m_sentinel->intact());
        QVERIFY(!readInterruptedRun());
    }

    void aRunRemovesFromEveryFileSystem_data()
    {
        QTest::addColumn<bool>("keepInTrash");
        QTest::addRow("Trash on") << true;
        QTest::addRow("Trash off") << false;
    }

    void aRunRemovesFromEveryFileSystem()
    {
        QFETCH(bool, keepInTrash);
        const QStringList items{"app/node_modules", "web/target"};
        const QStringList outside = diskOutside(items);
        auto model = makeModel();
        model->setKeepInTrash(keepInTrash);
        const BulkResult result = run(*model, {code("app/node_modules"), home("code"), code("web/target"),
                                               home("Library/Caches/app")});
        QCOMPARE(result.outcomes.size(), 4);
        QCOMPARE(result.outcomes.at(0).kind, Kind::moved);
        QCOMPARE(result.outcomes.at(1).kind, Kind::refused);
        QCOMPARE(result.outcomes.at(2).kind, Kind::moved);
        QCOMPARE(result.outcomes.at(3).kind, Kind::moved);
        // The mounted file system itself stays, and the notice says why.
        const QString mountReason = home("code") + " is a mounted file system, which is never moved";
        QCOMPARE(result.outcomes.at(1).text, mountReason);
        QVERIFY(texts(*model).contains("Skipped 1 item: " + mountReason));

        QVERIFY(!present(code("app/node_modules")));
        QVERIFY(!present(code("web/target")));
        QCOMPARE(diskOutside(items), outside);
        if (keepInTrash) {
            QCOMPARE(entries(topTrash() + "/files"), (QStringList{"node_modules", "target"}));
            QCOMPARE(entries(topTrash() + "/info"), (QStringList{"node_modules.trashinfo", "target.trashinfo"}));
            QCOMPARE(entries(TrashBin().filesDir()), QStringList{"app"});
            model->refreshTrash();
            QTRY_COMPARE(model->trashCount(), 3);
        } else {
            QVERIFY(result.purgePhaseRan);
            QCOMPARE(result.purged, 3);
            QVERIFY(result.problems.isEmpty());
            QVERIFY(entries(topTrash() + "/files").isEmpty());
            QVERIFY(entries(topTrash() + "/info").isEmpty());
            QVERIFY(entries(TrashBin().filesDir()).isEmpty());
        }
    }

    void analyzeMovesAndPutsBackOnAnotherFileSystem()
    {
        auto model = makeModel();
        const QString path = code("web/target/out.bin");
        model->trashAnalyzeItem(LargeFile{"out.bin", foundNow(path), 4096});
        QCOMPARE(model->analyzeUndos().size(), 1);
        const AnalyzeUndoRecord record = *model->analyzeUndos().cbegin();
        QCOMPARE(record.trashedTo.path, QFile::encodeName(topTrash() + "/files/out.bin"));
        QVERIFY(!present(path));
        model->putBack(record);
        QCOMPARE(readFile(path), QByteArray(4096, 'b'));
        QVERIFY(entries(topTrash() + "/files").isEmpty());
        QVERIFY(entries(topTrash() + "/info").isEmpty());

        // The top of the mounted file system is refused with its reason.
        model->trashAnalyzeItem(LargeFile{"code", foundNow(home("code")), 1});
        QCOMPARE(texts(*model).value(texts(*model).size() - 1),
                 "Can't move that to the Trash: " + home("code") + " is a mounted file system, which is never moved");
        QVERIFY(present(code("app/src/main.c")));
    }

    void emptyingEmptiesEveryTrashAndCountsThem()
    {
        QVERIFY(Trashes().trashFor(QFile::encodeName(code("web/target"))).bin->moveToTrash(QFile::encodeName(code("web/target"))).status
                == TrashMove::Status::Moved);
        QVERIFY(TrashBin().moveToTrash(QFile::encodeName(home("Library/Caches/app"))).status == TrashMove::Status::Moved);
        const QStringList outside = diskOutside({"web/target"});
        auto model = makeModel();
        QTRY_COMPARE(model->trashCount(), 2);
        model->emptyTrash();
        QTRY_VERIFY(texts(*model).contains(QStringLiteral("Trash emptied.")));
        QVERIFY(entries(topTrash() + "/files").isEmpty());
        QVERIFY(entries(topTrash() + "/info").isEmpty());
        QVERIFY(entries(TrashBin().filesDir()).isEmpty());
        QCOMPARE(diskOutside({"web/target"}), outside);
        QTRY_COMPARE(model->trashCount(), 0);
        QVERIFY(logged("empty trash finished: 2 moved, 2 purged, 0 problems"));
        QVERIFY(!*m_mountsReadOnGui); // every Trash was listed in the pool
    }

    // The Trashes are found, watched and listed in the pool: a file system that is slow
    // to answer never holds the window. Each Trash counts its entries by their names.
    void newItemsInAnotherTrashAreNoticed()
    {
        const QByteArray early = QFile::encodeName(code("app/src"));
        QVERIFY(Trashes().trashFor(early).bin->moveToTrash(early).status == TrashMove::Status::Moved);
        auto model = makeModel();
        QTRY_COMPARE(model->trashCount(), 1);
        // The watches on other file systems stand once the count is taken again.
        QTest::qWait(200);
        const QByteArray item = QFile::encodeName(code("web/target"));
        QVERIFY(Trashes().trashFor(item).bin->moveToTrash(item).status == TrashMove::Status::Moved);
        QTRY_COMPARE(model->trashCount(), 2);
        QTRY_VERIFY(texts(*model).contains(QStringLiteral("New items in the Trash, empty it to reclaim the space.")));
        QVERIFY(!*m_mountsReadOnGui);
    }

    // A file system mounted after the start has its Trash counted and watched from then
    // on, as one mounted again after it went; one unmounted is counted no more. Finding
    // what a mount brings is no new item, so no notice until an item lands.
    void aTrashMountedLaterIsCountedAndWatched()
    {
        QFETCH_GLOBAL(bool, bound);
        std::unique_ptr<TmpfsMount> disk;
        std::unique_ptr<BindMount> bind;
        const auto mountLater = [&] {
            if (bound) {
                bind = std::make_unique<BindMount>(home("away"), home("later"));
                return bind->mounted();
            }
            disk = std::make_unique<TmpfsMount>(home("later"));
            return disk->mounted();
        };
        const auto trashOnIt = [&](const QString &name) {
            writeFile(home("later/") + name, "x");
            const QByteArray item = QFile::encodeName(home("later/") + name);
            const Trashes::Choice choice = Trashes(TrashBin(), mountsInHome()).trashFor(item);
            return choice.bin && choice.bin->moveToTrash(item).status == TrashMove::Status::Moved;
        };
        const QString notice = QStringLiteral("New items in the Trash, empty it to reclaim the space.");
        int named = 0;
        const auto land = [&] { return trashOnIt(QStringLiteral("item %1").arg(++named)); };
        // Items land one after another until one is noticed: the new Trash is watched
        // once the mounts have been read again, which nothing the test sees tells.
        const auto landUntilNoticed = [&](AppModel &model) {
            for (int tries = 0; tries < 50; ++tries) {
                if (!land())
                    return false;
                if (QTest::qWaitFor([&] { return texts(model).contains(notice); }, 200))
                    return true;
            }
            return false;
        };
        QDir().mkpath(home("away"));
        auto model = makeModel();
        QVERIFY(mountLater());
        QVERIFY(land());
        QTRY_COMPARE(model->trashCount(), 1);
        QVERIFY(!texts(*model).contains(notice));
        QVERIFY(landUntilNoticed(*model));
        QTRY_COMPARE(model->trashCount(), named);

        disk.reset();
        bind.reset();
        QTRY_COMPARE(model->trashCount(), 0);
        QTRY_VERIFY(!texts(*model).contains(notice));

        // Mounted again: a fresh disk is empty, a folder bound again keeps its Trash.
        const int kept = bound ? named : 0;
        const int before = named;
        QVERIFY(mountLater());
        QVERIFY(landUntilNoticed(*model));
        QTRY_COMPARE(model->trashCount(), kept + named - before);
        QVERIFY(!*m_mountsReadOnGui);
    }

    // The helper that runs as root moves into the home Trash only: asked to take an
    // item on another file system it is not even started, and the reason is given.
    void theAdministratorRetrySaysWhyItCannotTakeIt()
    {
        QCOMPARE(AdminRetry::cannotMove(QFile::encodeName(home("Library/Caches/app"))), std::nullopt);
        const auto elsewhere = AdminRetry::cannotMove(QFile::encodeName(code("web/target")));
        QCOMPARE(elsewhere, code("web/target")
                                + " is on another file system than the Trash, so it can't be moved with administrator rights");
        QCOMPARE(AdminRetry::cannotMove(QFile::encodeName(home("code"))),
                 home("code") + " is a mounted file system, which is never moved");
        QVERIFY(entries(home("code")).contains("web")); // nothing made there by asking
        QVERIFY(!present(topTrash()));
    }

    void aPhantomInAnotherTrashIsTidiedAtStart()
    {
        const QByteArray item = QFile::encodeName(code("web/target"));
        const TrashMove move = Trashes().trashFor(item).bin->moveToTrash(item);
        QVERIFY(QDir(QFile::decodeName(move.landed)).removeRecursively());
        QVERIFY(present(topTrash() + "/info/target.trashinfo"));
        const struct timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(topTrash() + "/info/target.trashinfo").constData(), hourAgo,
                             AT_SYMLINK_NOFOLLOW),
                 0);
        auto model = makeModel();
        QTRY_VERIFY(!present(topTrash() + "/info/target.trashinfo"));
    }

    // Killed between a record and its rename, a run leaves the record with no item in
    // each Trash it wrote to. The next start knows them for the run's own and tidies
    // them at once, however young; another client's young record waits as before, and
    // so does one that took a name of the run's since; a record with its item stays.
    void anInterruptedRunsRecordsAreTidiedAtOnceInEveryTrash()
    {
        const Trashes trashes;
        const QString homeTrash = trashes.home().location();
        const auto reserveFor = [&](const QString &path) {
            const QByteArray item = QFile::encodeName(path);
            return trashes.trashFor(item).bin->reserve(item).value_or(TrashSlot());
        };
        writeFile(home("Library/Caches/app/moved.bin"), "moved");
        markRunStarted(QStringLiteral("purge"), 5);
        // What the kill left: a record without its item in the disk's Trash and the home's.
        QVERIFY(!reserveFor(code("web/target")).landed.isEmpty());
        QVERIFY(!reserveFor(home("Library/Caches/app/cache.bin")).landed.isEmpty());
        const QByteArray moved = QFile::encodeName(home("Library/Caches/app/moved.bin"));
        QCOMPARE(trashes.trashFor(moved).bin->moveToTrash(moved).status, TrashMove::Status::Moved);
        // A name of the run's that another client emptied and took for a move of its own.
        const TrashSlot taken = reserveFor(code("app/src"));
        QVERIFY(QFile::remove(QFile::decodeName(taken.infoPath)));
        writeFile(QFile::decodeName(taken.infoPath), "[Trash Info]\nPath=/elsewhere/src\n");
        writeFile(topTrash() + "/info/young.trashinfo", "[Trash Info]\nPath=/elsewhere/young\n");
        writeFile(homeTrash + "/info/young.trashinfo", "[Trash Info]\nPath=/elsewhere/young\n");

        auto model = makeModel();
        QTRY_COMPARE(entries(topTrash() + "/info"), QStringList({"src.trashinfo", "young.trashinfo"}));
        QTRY_COMPARE(entries(homeTrash + "/info"), QStringList({"moved.bin.trashinfo", "young.trashinfo"}));
        QCOMPARE(readFile(QFile::decodeName(taken.infoPath)), QByteArray("[Trash Info]\nPath=/elsewhere/src\n"));
        QCOMPARE(entries(homeTrash + "/files"), QStringList{"moved.bin"});
        QCOMPARE(readFile(code("web/target/out.bin")), QByteArray(4096, 'b'));
        QCOMPARE(readFile(home("Library/Caches/app/cache.bin")), QByteArray("cache"));
    }
};

TOVIK_TEST_MAIN(TestOtherFileSystems)
#include "tst_otherfilesystems.moc"
