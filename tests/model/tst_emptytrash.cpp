/*
 * Tests emptying the Trash through AppModel. Each test fills the Trash through TrashBin, or by
 * writing into its files and info folders directly, then builds a model from the fixture, starts
 * the run and waits until bulk() is null before checking the notices, what is left on disk and the
 * log. m_ops makes chosen opens or unlinks fail with a given errno. After every test, cleanup
 * requires the sentinel to be intact and no interrupted-run marker to remain.
 */
#include "model/appmodel.h"

#include "core/log.h"
#include "core/runmarker.h"
#include "platform/trashbin.h"
#include "support/removalmodelfixture.h"
#include "support/scanned.h"
#include "support/testhome.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <optional>

using namespace tovik::test;

class TestEmptyTrash : public QObject, private RemovalModelFixture
{
    Q_OBJECT

    void trash(const QString &rel)
    {
        // A failing QCOMPARE returns only from this helper, so the calling test goes on and fails
        // later on its own checks.
        QCOMPARE(TrashBin().moveToTrash(QFile::encodeName(home(rel))).status, TrashMove::Status::Moved);
    }
    QStringList leftInTrash() const
    {
        // Hidden and system entries are listed so that dotfiles and dangling links in files/ are
        // counted; an empty result means both folders are empty.
        QStringList all = QDir(TrashBin().filesDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        all += QDir(TrashBin().infoDir()).entryList(QDir::Files | QDir::Hidden);
        all.sort();
        return all;
    }

private slots:
    // Routes log lines into m_log, which logged() searches.
    void initTestCase() { Log::setSink(&m_log); }
    void cleanupTestCase() { Log::setSink(nullptr); }
    void init() { resetFixture(); }
    void cleanup()
    {
        // The links made below point into the sentinel, so this check proves that emptying removed
        // the links and not their targets.
        QVERIFY(m_sentinel->intact());
        QVERIFY(!readInterruptedRun());
    }

    void emptiesEverythingButNeverFollowsLinks()
    {
        makeLink(m_sentinel->path() + "/precious.txt", home("file-link"));
        makeLink(m_sentinel->path(), home("folder-link"));
        writeFile(home("folder/own"));
        makeLink(m_sentinel->path() + "/folder", home("folder/sub/link-out"));
        writeFile(home(".hidden"));
        for (const char *name : {"file-link", "folder-link", "folder", ".hidden"})
            trash(name);
        // The count of 5 is the four trashed names plus this entry, which has no info file.
        writeFile(TrashBin().filesDir() + "/no-info"); // put there by hand, without .trashinfo
        auto model = makeModel();
        QTRY_COMPARE(model->trashCount(), 5);

        QStringList currents;
        // The marker stands while the run does: read once the first entry is gone, with
        // four still to go (polling for it can come after the run ended).
        std::optional<QString> marker;
        // current is read on each change because only its distinct values are kept; the marker is
        // read once, at the first change with one entry done.
        connect(model.get(), &AppModel::bulkChanged, model.get(), [&] {
            if (model->bulk() && !model->bulk()->current.isEmpty() && !currents.contains(model->bulk()->current))
                currents.append(model->bulk()->current);
            if (model->bulk() && model->bulk()->done >= 1 && !marker)
                marker = readInterruptedRun().value_or(QString());
        });
        // This goes through the confirmation path; the other tests call emptyTrash() directly.
        model->ask("emptytrash");
        model->confirm();
        // The run is set up synchronously by confirm(), so bulk() already holds its title and
        // total.
        QVERIFY(model->bulk());
        QCOMPARE(model->bulk()->title, QStringLiteral("Emptying the Trash"));
        QCOMPARE(model->bulk()->total, 5);
        QTRY_VERIFY(!model->bulk());
        QVERIFY(marker && marker->contains("\tempty trash\t5 paths"));
        QCOMPARE(texts(*model).last(), QStringLiteral("Trash emptied."));
        QCOMPARE(leftInTrash(), QStringList());
        QCOMPARE(currents.size(), 5);
        QVERIFY(currents.contains(".hidden"));
        QTRY_COMPARE(model->trashCount(), 0);
        QVERIFY(logged("empty trash finished: 5 moved, 5 purged, 0 problems"));
    }

    // Another client's item whose name is not UTF-8 goes like any other.
    void emptiesAnItemWhoseNameIsNotUtf8()
    {
        // The lone byte 0xE9 is not valid UTF-8, so every path below is built as bytes with
        // encodeName rather than as a QString.
        const QByteArray name("caf\xe9.txt");
        const QByteArray original = QFile::encodeName(home("docs")) + '/' + name;
        writeFile(TrashBin().filesDir() + "/plain");
        writeFile(TrashBin().infoDir() + "/plain.trashinfo", "[Trash Info]\nPath=/plain\n");
        writeFile(QFile::encodeName(TrashBin().filesDir()) + '/' + name, "payload");
        writeFile(QFile::encodeName(TrashBin().infoDir()) + '/' + name + ".trashinfo",
                  "[Trash Info]\nPath=" + original.toPercentEncoding("/") + "\n");
        auto model = makeModel();
        // Two entries: "plain" and the non-UTF-8 name.
        QTRY_COMPARE(model->trashCount(), 2);
        model->emptyTrash();
        QTRY_VERIFY(!model->bulk());
        QCOMPARE(texts(*model).last(), QStringLiteral("Trash emptied."));
        QCOMPARE(leftInTrash(), QStringList());
    }

    void failuresAreCountedAndTheRestGoes_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("locked");
        QTest::addColumn<QString>("notice");
        // Each row checks the singular "item" for 1 and the plural for 0 and 4.
        QTest::addRow("one of five") << 5 << 1 << "Emptied 4 items, 1 could not be removed.";
        QTest::addRow("one of two") << 2 << 1 << "Emptied 1 item, 1 could not be removed.";
        QTest::addRow("two of two") << 2 << 2 << "Emptied 0 items, 2 could not be removed.";
    }
    void failuresAreCountedAndTheRestGoes()
    {
        QFETCH(int, entries);
        QFETCH(int, locked);
        QFETCH(QString, notice);
        for (int i = 0; i < entries; ++i) {
            const QString name = QStringLiteral("e%1").arg(i);
            writeFile(home(name));
            trash(name);
            // The first `locked` entries fail to unlink, so e0 always fails, which is why the log
            // check below names e0.
            if (i < locked)
                m_ops->failOn(FaultyFileOps::Call::Unlink, name.toUtf8(), EPERM);
        }
        auto model = makeModel();
        model->emptyTrash();
        QTRY_VERIFY(!model->bulk());
        QCOMPARE(texts(*model).last(), notice);
        // Only the locked entries stay in files/; the others are removed despite the earlier
        // failures.
        QCOMPARE(QDir(TrashBin().filesDir()).entryList(QDir::Files).size(), locked);
        QVERIFY(logged(QStringLiteral("failed %1: %2").arg(TrashBin().filesDir() + "/e0", FileResult{EPERM}.text())));
    }

    void nothingToEmpty()
    {
        auto model = makeModel();
        model->emptyTrash();
        // bulk() is set while the Trash is still being listed, which is what makes runBulk refuse
        // and return false.
        QVERIFY(model->bulk()); // no other run starts while the Trash is listed
        QVERIFY(!model->runBulk("clean", "Removing caches", {}, 0, {}));
        QTRY_COMPARE(texts(*model), QStringList{"The Trash is already empty."});
        QVERIFY(!model->bulk());

        writeFile(home("x"));
        trash("x");
        // Opening the files folder now fails with EACCES, so listing fails before any deletion and
        // the read-access notice is shown.
        m_ops->failOn(FaultyFileOps::Call::Open, "files", EACCES);
        model->emptyTrash();
        QTRY_VERIFY(!model->bulk());
        QCOMPARE(texts(*model).last(), QStringLiteral("Tovik can't read the Trash. Grant it read access in the Trash folder's permissions."));
        QVERIFY(logged("blocked by privacy settings: Trash"));
        QVERIFY(!readInterruptedRun());
    }

    // A stop asked for while the Trash is still being listed deletes nothing, and does
    // not carry over to the next run.
    void aStopWhileListingLeavesEverything_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<QStringList>("notices");
        // With three entries the stop counts all three as left alone; with none, the empty-Trash
        // notice wins over the stop.
        QTest::addRow("items in the Trash") << 3 << QStringList{"Stopped. 0 items already removed, 3 left alone."};
        QTest::addRow("an empty Trash") << 0 << QStringList{"The Trash is already empty."};
    }
    void aStopWhileListingLeavesEverything()
    {
        QFETCH(int, entries);
        QFETCH(QStringList, notices);
        for (int i = 0; i < entries; ++i) {
            writeFile(home(QStringLiteral("e%1").arg(i)));
            trash(QStringLiteral("e%1").arg(i));
        }
        auto model = makeModel();
        QTRY_COMPARE(model->trashCount(), entries);
        model->emptyTrash();
        // The cancel comes before listing finishes, and the title switches to "Stopping…" at once.
        model->cancelRun();
        QCOMPARE(model->bulk()->title, QStringLiteral("Stopping…"));
        QTRY_VERIFY(!model->bulk());
        QCOMPARE(texts(*model), notices);
        QCOMPARE(QDir(TrashBin().filesDir()).entryList(QDir::Files).size(), entries);
        // The stop request is cleared when the run ends, so it cannot stop the next run.
        QVERIFY(!model->cancelRequested());
    }

    // A stop is seen before the next entry: the one in hand is finished, the rest stay.
    void stopsBetweenEntriesAndRefusesOthers()
    {
        for (const char *name : {"a", "b", "c"}) {
            writeFile(home(name));
            trash(name);
        }
        writeFile(home("Library/Caches/x/y"));
        auto model = makeModel();
        bool asked = false;
        connect(model.get(), &AppModel::bulkChanged, model.get(), [&] {
            // Runs once, at the first change with one entry done; the `asked` guard keeps later
            // changes from cancelling again.
            if (!asked && model->bulk() && model->bulk()->done == 1) {
                asked = true;
                model->cancelRun();
                QCOMPARE(model->bulk()->title, QStringLiteral("Stopping…"));
                // Both requests come while stopping: emptyTrash must start nothing, and runBulk
                // must return false, which the last check confirms by the cache file still
                // existing.
                model->emptyTrash();
                QVERIFY(!model->runBulk("clean", "Removing caches", offeredNow({home("Library/Caches/x")}), 1, {}));
            }
        });
        model->emptyTrash();
        QTRY_VERIFY(!model->bulk());
        QVERIFY(asked);
        // A single notice shows that the second emptyTrash call added none.
        QCOMPARE(texts(*model), QStringList{"Stopped. 1 item already removed, 2 left alone."});
        QCOMPARE(QDir(TrashBin().filesDir()).entryList(QDir::Files).size(), 2);
        QVERIFY(logged("empty trash stopped by the user: 1 removed, 2 left alone"));
        QVERIFY(logged("empty trash finished: 1 moved, 1 purged, 0 problems"));
        QVERIFY(!model->cancelRequested());
        QVERIFY(QFileInfo::exists(home("Library/Caches/x/y")));
    }
};

TOVIK_TEST_MAIN(TestEmptyTrash)
#include "tst_emptytrash.moc"
