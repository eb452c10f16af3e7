/*
 * Checks that a large file offered by the analysis can be moved to the Trash from the model,
 * announced with an Undo notice and put back, and that the model refuses or reports the cases
 * where a move or a put-back can't go ahead. Each test builds an AppModel through
 * RemovalModelFixture, moves the same movie file with moveIt, then acts on the AnalyzeUndoRecord
 * it returns through putBack or the notice's action. The fixture is reset before every test and
 * its sentinel must still be intact afterwards. A log sink installed for the whole test case lets
 * refusals be counted.
 */
#include "model/appmodel.h"

#include "core/log.h"
#include "platform/trashbin.h"
#include "support/removalmodelfixture.h"
#include "support/scanned.h"
#include "support/testhome.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace tovik::test;

// Inherits the fixture privately, so its helpers (home, writeFile, texts, m_ops, m_sentinel and so
// on) serve only these slots.
class TestAnalyzeUndo : public QObject, private RemovalModelFixture
{
    Q_OBJECT

    // As the analysis offers it when it runs now.
    LargeFile movie() const
    {
        const QString path = home("Movies/movie.mov");
        // 2'500'000'000 bytes is what the notice in moveAndUndo shows as "Moved 2.50 GB to the
        // Trash", the byte count divided by 10^9.
        return {"movie.mov", foundNow(path), 2'500'000'000};
    }
    // Moves the file and returns its record.
    AnalyzeUndoRecord moveIt(AppModel &model)
    {
        // The file is written before every move, so each test starts with a real "frames" file at
        // the movie's path.
        writeFile(movie().path(), "frames");
        model.trashAnalyzeItem(movie());
        // Falls back to a default record when no undo was recorded, so a failed move shows up as a
        // failed comparison rather than a read from an empty list.
        return model.analyzeUndos().isEmpty() ? AnalyzeUndoRecord() : *model.analyzeUndos().cbegin();
    }
    // Used after m_log.clear(), so it counts only the entries written by the call under test.
    int logLines() const { return int(m_log.entries().size()); }

private slots:
    // The sink stays installed across all tests and is removed in cleanupTestCase, so logging
    // after the test case has ended never reaches m_log.
    void initTestCase() { Log::setSink(&m_log); }
    void cleanupTestCase() { Log::setSink(nullptr); }
    void init() { resetFixture(); }
    // refusals links a folder under home to the sentinel; this check fails any test that reached
    // through that link and changed it.
    void cleanup() { QVERIFY(m_sentinel->intact()); }

    void moveAndUndo()
    {
        auto model = makeModel();
        model->setKeepInTrash(false); // single moves stay in the Trash all the same
        const AnalyzeUndoRecord record = moveIt(*model);
        QVERIFY(!QFileInfo::exists(movie().path()));
        QCOMPARE(model->trashed(), QSet<QString>{movie().path()});
        QVERIFY(model->didJustTrash());
        QCOMPARE(texts(*model), QStringList{"Moved 2.50 GB to the Trash"});
        QCOMPARE(model->toasts().first().actionTitle, std::optional<QString>("Undo"));
        // Even with keep-in-trash off, the record points at the item's place in the Trash's files
        // folder, which putBack needs.
        QCOMPARE(record.trashedTo.path, TrashBin().filesDir() + "/movie.mov");

        // The file is already gone, so the second call posts no notice; the count stays at one.
        model->trashAnalyzeItem(movie()); // a second press does nothing
        QCOMPARE(texts(*model).size(), 1);

        // The Undo action puts the item back and clears every trace: the trashed set, the undo
        // list, the Trash listing and its info folder.
        model->runToastAction(model->toasts().first().id.toString());
        QCOMPARE(readFile(movie().path()), QByteArray("frames"));
        QVERIFY(model->trashed().isEmpty());
        QVERIFY(model->analyzeUndos().isEmpty());
        QVERIFY(TrashBin().list()->isEmpty());
        QVERIFY(QDir(TrashBin().infoDir()).isEmpty());

        // The Undo consumed the record, so reusing the same record only reports that nothing can
        // be put back.
        model->putBack(record);
        QCOMPARE(texts(*model).last(), QStringLiteral("That item can no longer be put back"));
    }

    void undoAfterTheTrashWasEmptied()
    {
        auto model = makeModel();
        const AnalyzeUndoRecord record = moveIt(*model);
        // With the item erased from the Trash, the record is dropped but the path stays in the
        // trashed set, since the file is still gone from its old place.
        QVERIFY(TrashBin().erase(record.trashedTo.path).ok());
        model->putBack(record);
        QCOMPARE(texts(*model).last(), QStringLiteral("movie.mov is no longer in the Trash, so it can't be put back"));
        QVERIFY(model->analyzeUndos().isEmpty());
        QCOMPARE(model->trashed(), QSet<QString>{movie().path()});
    }

    void undoWhenAnotherItemTookItsNameInTheTrash()
    {
        auto model = makeModel();
        const AnalyzeUndoRecord record = moveIt(*model);
        // The trashed item is moved aside and a different file is written under its Trash name.
        // putBack still reports it as gone and leaves the other file alone, so a matching path
        // alone is not enough to restore.
        QVERIFY(QFile::rename(record.trashedTo.path, home("kept-alive")));
        writeFile(record.trashedTo.path, "someone else's");
        model->putBack(record);
        QCOMPARE(texts(*model).last(), QStringLiteral("movie.mov is no longer in the Trash, so it can't be put back"));
        QVERIFY(!QFileInfo::exists(movie().path()));
        QCOMPARE(readFile(record.trashedTo.path), QByteArray("someone else's"));
    }

    void undoNeverReplacesSomethingNew()
    {
        auto model = makeModel();
        const AnalyzeUndoRecord record = moveIt(*model);
        // A new file at the original path blocks the put-back. The record stays in the undo list,
        // so the user can retry once the place is free.
        writeFile(movie().path(), "new take");
        model->putBack(record);
        QCOMPARE(texts(*model).last(),
                 QStringLiteral("Something else is already at %1, so movie.mov stayed in the Trash").arg(movie().path()));
        QCOMPARE(readFile(movie().path()), QByteArray("new take"));
        QCOMPARE(model->analyzeUndos().size(), 1);

        // A dangling link at the old place is something too.
        QVERIFY(QFile::remove(movie().path()));
        // The link's target does not exist, yet the link itself still occupies the path and still
        // blocks the put-back.
        makeLink(home("nowhere"), movie().path());
        model->putBack(record);
        QVERIFY(texts(*model).last().startsWith("Something else is already at "));
        QVERIFY(QFileInfo(movie().path()).isSymLink());
    }

    // Each row gives a path to offer, the one notice expected, and whether the refusal writes one
    // log line; only the excluded case does. The notices use the LargeFile name "x.mov" rather
    // than the path: the "gone" row offers none.mov yet expects "x.mov is already gone".
    void refusals_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("logsRefusal");
        QTest::addRow("guard") << "/etc/passwd" << "Can't move that to the Trash: /etc/passwd is outside the locations Tovik manages" << false;
        QTest::addRow("excluded") << "~/Movies/keep/x.mov" << "x.mov is in your \"Never touch these\" list." << true;
        QTest::addRow("gone") << "~/Movies/none.mov" << "x.mov is already gone" << false;
        QTest::addRow("through a link") << "~/Movies/linked/precious.txt"
                                        << "Couldn't move x.mov to the Trash: A folder on the way is a symbolic link" << false;
    }
    void refusals()
    {
        QFETCH(QString, path);
        QFETCH(QString, notice);
        QFETCH(bool, logsRefusal);
        // keep/x.mov exists and is whitelisted below, so the "excluded" row refuses a file that is
        // really there.
        writeFile(home("Movies/keep/x.mov"));
        // Movies/linked is a symbolic link to the sentinel, so moving precious.txt would have to
        // go through the link.
        makeLink(m_sentinel->path(), home("Movies/linked"));
        auto model = makeModel();
        model->setWhitelist({"~/Movies/keep"});
        // Cleared after makeModel, so lines the model logs while starting do not count towards
        // logsRefusal.
        m_log.clear();
        model->trashAnalyzeItem(LargeFile{"x.mov", foundNow(path), 10});
        QCOMPARE(texts(*model), QStringList{notice});
        QCOMPARE(logLines(), logsRefusal ? 1 : 0);
        QVERIFY(model->trashed().isEmpty());
        QVERIFY(TrashBin().list()->isEmpty());
    }

    void injectedFailures()
    {
        auto model = makeModel();
        const AnalyzeUndoRecord record = moveIt(*model);
        // Injects EBUSY into the rename of movie.mov. putBack then reports the error text, keeps
        // the record for a retry and leaves the item in the Trash.
        m_ops->failOn(FaultyFileOps::Call::Rename, "movie.mov", EBUSY);
        model->putBack(record);
        QCOMPARE(texts(*model).last(), "Couldn't put movie.mov back: " + FileResult{EBUSY}.text());
        QCOMPARE(model->analyzeUndos().size(), 1);
        QVERIFY(QFileInfo::exists(record.trashedTo.path));

        writeFile(home("Movies/clip.mov"));
        // The same fault on the move into the Trash leaves the trashed set holding only the movie
        // from the first move.
        m_ops->failOn(FaultyFileOps::Call::Rename, "clip.mov", EBUSY);
        model->trashAnalyzeItem(LargeFile{"clip.mov", foundNow(home("Movies/clip.mov")), 5});
        QCOMPARE(texts(*model).last(), "Couldn't move clip.mov to the Trash: " + FileResult{EBUSY}.text());
        QCOMPARE(model->trashed(), QSet<QString>{movie().path()});
    }
};

TOVIK_TEST_MAIN(TestAnalyzeUndo)
#include "tst_analyzeundo.moc"
