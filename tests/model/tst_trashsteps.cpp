/*
 * Tests the single steps under the removal screens: moving one offered item to the Trash, purging
 * what landed there, and the text helpers that shorten paths and count nouns. Each slot runs in a
 * fresh home that holds a sentinel folder outside the managed places, and starts with an empty
 * captured log. Outcome kinds, texts and log lines are checked together, because each step reports
 * both to its caller and to the log. Cleanup fails any test whose step reached into the sentinel,
 * for example by following one of the links into it.
 */
#include "core/log.h"
#include "model/displaytext.h"
#include "model/trashsteps.h"
#include "platform/capturinglogsink.h"
#include "platform/longpath.h"
#include "platform/trashbin.h"
#include "support/faultyfileops.h"
#include "support/filetree.h"
#include "support/loglines.h"
#include "support/scanned.h"
#include "support/sentinelhome.h"
#include "support/testhome.h"
#include "support/tmpfsmount.h"
#include "support/trashinfo.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using tovik::test::offeredItem;
using tovik::test::FaultyFileOps;
using tovik::test::makeLink;
using tovik::test::present;
using tovik::test::readFile;
using tovik::test::SentinelHome;
using tovik::test::TmpfsMount;
using tovik::test::writeFile;
using Kind = TrashOutcome::Kind;

// Registered so that Kind can be a QTest data column in safetyMatrix_data; addColumn needs a known
// metatype.
Q_DECLARE_METATYPE(TrashOutcome::Kind)

class TestTrashSteps : public QObject, private SentinelHome
{
    Q_OBJECT

private:
    // Installed as the log sink for the whole run in initTestCase and cleared before each slot, so
    // logged() only sees the current test's lines.
    CapturingLogSink m_log;

    bool logged(const QString &line) const { return tovik::test::logged(m_log, line); }

private slots:
    void initTestCase() { Log::setSink(&m_log); }
    void cleanupTestCase() { Log::setSink(nullptr); }
    // The order matters: the home is rebuilt before the log is cleared, so any lines written while
    // resetting are dropped too.
    void init()
    {
        resetHome();
        m_log.clear();
    }
    // Every link made below points into the sentinel, so a step that followed a link instead of
    // moving it shows up here.
    void cleanup() { QVERIFY(m_sentinel->intact()); }

    void movesAnItemPastThePathLimit()
    {
        const QString deepest =
            tovik::test::makeDeepTree(home("Projects/deep"), 110, QString(40, QLatin1Char('n')), 5);
        const QByteArray item = QFile::encodeName(deepest + "/node_modules");
        {
            // The node_modules folder and its file are made through a descriptor of the deepest
            // folder with relative names, so no call here passes the full deep path.
            const int fd = openLong(QFile::encodeName(deepest), O_RDONLY | O_DIRECTORY);
            QVERIFY(fd >= 0);
            QCOMPARE(mkdirat(fd, "node_modules", 0755), 0);
            ::close(::openat(fd, "node_modules/x", O_CREAT | O_WRONLY, 0644));
            ::close(fd);
        }
        const TrashAttempt attempt = trashAttempt(offeredItem(deepest + "/node_modules"), TrashBin());
        // The item must be gone from its place, while the test expects the file f beside it in the
        // same deep folder to remain.
        QCOMPARE(attempt.outcome.kind, Kind::moved);
        struct stat st;
        QVERIFY(lstatLong(item, &st) != 0);
        QVERIFY(lstatLong(QFile::encodeName(deepest + "/f"), &st) == 0);
    }

    void safetyMatrix_data()
    {
        // Paths starting with SENTINEL are rewritten to the sentinel folder; "~" paths are passed
        // on as written, so trashAttempt itself has to expand them.
        QTest::addColumn<QString>("path"); // relative to the home unless absolute or "~"
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addRow("file") << "Library/Caches/app/file.bin" << Kind::moved << "";
        QTest::addRow("folder") << "Library/Caches/app/folder" << Kind::moved << "";
        QTest::addRow("tilde path") << "~/Library/Caches/app/tilde.bin" << Kind::moved << "";
        // This link targets the sentinel's precious.txt; the link itself goes to the Trash and its
        // target stays.
        QTest::addRow("link moves as itself") << "Library/Caches/app/link-out" << Kind::moved << "";
        QTest::addRow("protected container") << "Library/Caches" << Kind::refused << "/Library/Caches is a protected container";
        QTest::addRow("outside managed places") << "SENTINEL/precious.txt" << Kind::refused << " is outside the locations Tovik manages";
        QTest::addRow("dot-dot") << "Library/Caches/app/../../../x" << Kind::refused << "path traversal";
        // linked is a link to the sentinel folder, so this path climbs through it; the outcome is
        // failed, not refused, and nothing is touched.
        QTest::addRow("through a linked folder") << "Library/Caches/app/linked/precious.txt" << Kind::failed
                                                 << "A folder on the way is a symbolic link";
        // A link to a missing target counts as already gone, like a path with nothing at it.
        QTest::addRow("dangling link") << "Library/Caches/app/dangling" << Kind::alreadyAbsent << "";
        QTest::addRow("missing") << "Library/Caches/app/none" << Kind::alreadyAbsent << "";
    }
    void safetyMatrix()
    {
        QFETCH(QString, path);
        QFETCH(Kind, kind);
        QFETCH(QString, text);
        const QString app = home("Library/Caches/app");
        writeFile(app + "/file.bin");
        writeFile(app + "/tilde.bin");
        writeFile(app + "/folder/inner/x");
        // The folder row's tree holds a link out to the sentinel; moving the folder must carry
        // that link along without touching its target.
        makeLink(m_sentinel->path() + "/folder", app + "/folder/inner/out");
        makeLink(m_sentinel->path() + "/precious.txt", app + "/link-out");
        makeLink(m_sentinel->path(), app + "/linked");
        makeLink(app + "/nowhere", app + "/dangling");
        if (path.startsWith("SENTINEL"))
            path.replace("SENTINEL", m_sentinel->path());
        else if (!path.startsWith("~"))
            path = home(path);

        const TrashBin trash;
        const TrashAttempt attempt = trashAttempt(offeredItem(path), trash);
        QCOMPARE(attempt.outcome.kind, kind);
        // An empty expected text means the outcome must carry no text at all; otherwise only the
        // end is compared, because refusal texts begin with the path.
        if (text.isEmpty())
            QVERIFY(attempt.outcome.text.isEmpty());
        else
            QVERIFY2(attempt.outcome.text.endsWith(text), qPrintable(attempt.outcome.text));
        // A landing record exists only for a move; on every other outcome the Trash listing stays
        // empty.
        QCOMPARE(attempt.landed.has_value(), kind == Kind::moved);
        const auto listed = trash.list();
        QCOMPARE(listed->size(), kind == Kind::moved ? 1 : 0);
        if (kind == Kind::moved) {
            QCOMPARE(attempt.landed->path, listed->first().path);
            QCOMPARE(trash.identify(attempt.landed->path), attempt.landed->id);
            const QByteArray original = tovik::test::recordedOrigin(trash, listed->first());
            // The recorded origin is the expanded path: for the tilde row "~" becomes the home.
            QCOMPARE(original, QString(path).replace("~", m_home));
            QVERIFY(logged(QStringLiteral("trashed %1 (%2 bytes)").arg(original).arg(attempt.outcome.bytes)));
        }
        if (kind == Kind::refused)
            QVERIFY(logged(QStringLiteral("refused %1: %2").arg(path, attempt.outcome.text)));
        if (kind == Kind::alreadyAbsent)
            QVERIFY(logged(QStringLiteral("already gone %1").arg(path)));
        // Everything else in the folder is where it was.
        for (const char *other : {"file.bin", "folder/inner/x", "linked", "dangling"}) {
            // Only the offered item may vanish. For the folder row, entries under folder/ are
            // skipped too, since they moved with it: "folder/inner/x" ends with neither path but
            // starts with "folder".
            if (!path.endsWith(other) && !(path.endsWith("folder") && QByteArray(other).startsWith("folder")))
                QVERIFY2(present(app + "/" + other), other);
        }
    }

    void purgeOnlyWhatLandedInsideTheTrash()
    {
        const TrashBin trash;
        QList<TrashLanding> landed;
        // Each landing is dereferenced directly, so each of these moves has to succeed.
        for (const char *name : {"a", "b", "swapped", "vanished"}) {
            writeFile(home(name));
            landed.append(*trashAttempt(offeredItem(home(name)), trash).landed);
        }
        writeFile(home("folder/own"));
        makeLink(m_sentinel->path(), home("folder/link-out"));
        makeLink(m_sentinel->path() + "/precious.txt", home("folder/deep/file-link"));
        landed.append(*trashAttempt(offeredItem(home("folder")), trash).landed);

        // After trashing, swapped is replaced by a stranger with the same name, vanished is
        // removed, and a landing is forged for a file that never left the home.
        QVERIFY(QFile::rename(trash.filesDir() + "/swapped", home("kept-alive")));
        writeFile(trash.filesDir() + "/swapped", "someone else's");
        QVERIFY(QFile::remove(trash.filesDir() + "/vanished"));
        writeFile(home("outside"));
        // The forged landing carries the file's real identity, so its location is the only reason
        // to refuse it.
        landed.append({QFile::encodeName(home("outside")), *FileOps().identify(QFile::encodeName(home("outside")))});

        const PurgeResult result = purgeFromTrash(landed, trash);
        // Worked count: five landings were trashed and a forged one added; a, b and folder are
        // purged, swapped and outside are problems, and vanished is only logged as already gone.
        QCOMPARE(result.purged, 3); // a, b, folder
        QCOMPARE(result.problems, QStringList({"swapped was not in the Trash", "outside was not in the Trash"}));
        QVERIFY(present(trash.filesDir() + "/swapped"));
        QVERIFY(present(home("outside")));
        QVERIFY(present(home("kept-alive")));
        const auto rest = trash.list();
        QCOMPARE(rest->size(), 1);
        // Only the stranger's .trashinfo stays beside it; vanished's record goes with the purge.
        QCOMPARE(QDir(trash.infoDir()).entryList(QDir::Files), QStringList({"swapped.trashinfo"}));
        QVERIFY(logged(QStringLiteral("purge refused %1: outside %2").arg(home("outside"), trash.filesDir())));
        QVERIFY(logged(QStringLiteral("already gone %1").arg(trash.filesDir() + "/vanished")));
    }

    void purgeFailures()
    {
        // An empty list gives a default result and writes no log line.
        QCOMPARE(purgeFromTrash({}, TrashBin()), PurgeResult());
        QVERIFY(m_log.entries().isEmpty());

        // In the fresh home nothing has been trashed yet, and the purge reports that it cannot
        // find the Trash folder.
        const PurgeResult noTrash = purgeFromTrash({{QFile::encodeName(home("x")), {}}}, TrashBin());
        QCOMPARE(noTrash.problems, QStringList({"Couldn't locate the Trash folder"}));
        QVERIFY(logged("could not locate the Trash folder; nothing purged"));

        auto ops = std::make_shared<FaultyFileOps>();
        // Only unlink of "locked" fails, so the move into the Trash succeeds and the purge
        // afterwards does not.
        ops->failOn(FaultyFileOps::Call::Unlink, "locked", EPERM);
        const TrashBin trash({}, ops);
        writeFile(home("locked"));
        const TrashAttempt attempt = trashAttempt(offeredItem(home("locked")), trash);
        const PurgeResult failed = purgeFromTrash({*attempt.landed}, trash);
        QCOMPARE(failed.purged, 0);
        QCOMPARE(failed.problems, QStringList({FileResult{EPERM}.text()}));
        QVERIFY(present(attempt.landed->path));

        const auto entries = trash.list();
        QCOMPARE(purgeTrashItem(entries->first(), trash), std::optional(FileResult{EPERM}.text()));
        // The same entry purges with a bin using ordinary file operations, and nullopt means
        // success.
        QCOMPARE(purgeTrashItem(entries->first(), TrashBin()), std::nullopt);
        QVERIFY(!present(attempt.landed->path));
    }

    // Emptying deletes from the folder it listed only: a Trash whose folders were made
    // anew, or that a mount covers, since the listing holds other items under the same
    // names; they stay, and so does the .trashinfo beside them.
    void purgeOnlyFromTheFolderListed_data()
    {
        QTest::addColumn<bool>("mount");
        QTest::addRow("files/ made anew") << false;
        QTest::addRow("a file system mounted over the Trash") << true;
    }
    void purgeOnlyFromTheFolderListed()
    {
        QFETCH(bool, mount);
        const TrashBin trash;
        // The entry is listed before its folder is replaced, so the purge below works from a stale
        // listing.
        writeFile(home("doc"), "trashed");
        const TrashAttempt attempt = trashAttempt(offeredItem(home("doc")), trash);
        QVERIFY(attempt.landed);
        const auto entries = trash.list();
        QVERIFY(entries && entries->size() == 1);

        const QString location = QFile::decodeName(trash.location());
        std::optional<TmpfsMount> over;
        if (mount) {
            over.emplace(location);
            if (!over->mounted())
                QSKIP(qPrintable(over->why()));
        } else {
            QVERIFY(QDir().rename(location + "/files", location + "/files.old"));
        }
        writeFile(location + "/files/doc", "another");
        writeFile(location + "/info/doc.trashinfo", "[Trash Info]\nPath=/elsewhere/doc\n");
        // A new doc and its .trashinfo now sit under the same names; the purge answers ESTALE and
        // deletes neither.
        QCOMPARE(purgeTrashItem(entries->first(), trash), std::optional(FileResult{ESTALE}.text()));
        QCOMPARE(readFile(location + "/files/doc"), QByteArray("another"));
        QVERIFY(present(location + "/info/doc.trashinfo"));

        // Unmounting uncovers the original files folder, where the trashed doc must still be; in
        // the rename row it now lies in files.old, so nothing is read.
        over.reset();
        if (mount)
            QCOMPARE(readFile(attempt.landed->path), QByteArray("trashed"));
    }

    void moveFailureIsReported()
    {
        auto ops = std::make_shared<FaultyFileOps>();
        // Rename of "busy" fails with EBUSY, so the move is the step that fails.
        ops->failOn(FaultyFileOps::Call::Rename, "busy", EBUSY);
        writeFile(home("busy"));
        const TrashAttempt attempt = trashAttempt(offeredItem(home("busy")), TrashBin({}, ops));
        // The failure text is the file error's own text, and the item stays where it was.
        QCOMPARE(attempt.outcome, TrashOutcome::failed(FileResult{EBUSY}.text()));
        QVERIFY(logged(QStringLiteral("failed %1: %2").arg(home("busy"), FileResult{EBUSY}.text())));
        QVERIFY(present(home("busy")));
    }

    void middleTruncated_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // 58 characters the user sees fit whole. At 59 the text keeps the first 24 and the last 31
        // around "…": 24 h, 4 m and 31 t become 24 h, "…", 31 t.
        const QString s58 = QString(58, 'a');
        QTest::addRow("58 stays whole") << s58 << s58;
        QTest::addRow("59 is cut") << QString(24, 'h') + QString(4, 'm') + QString(31, 't')
                                   << QString(24, 'h') + "…" + QString(31, 't');
        const QString e = QStringLiteral("e\u0301"); // one character the user sees, two code units
        QTest::addRow("combining accents count once") << e.repeated(58) << e.repeated(58);
        const QString emoji = QStringLiteral("👍🏽");
        QTest::addRow("emoji count once") << emoji.repeated(59) << emoji.repeated(24) + "…" + emoji.repeated(31);
        const QString code = QStringLiteral("⟪U+202E⟫");
        // The escape text counts as one character, 23 + 1 + 34 = 58, so it stays. In the next row
        // there are 59, and the first 24 and the last 31 each end or begin with a whole escape.
        QTest::addRow("an escape counts once") << QString(23, 'h') + code + QString(34, 't')
                                               << QString(23, 'h') + code + QString(34, 't');
        QTest::addRow("an escape is cut whole") << QString(23, 'h') + code + QString(4, 'm') + code + QString(30, 't')
                                                << QString(23, 'h') + code + "…" + code + QString(30, 't');
        const QString hebrew = QStringLiteral("\u05D7").repeated(59);
        // The isolate marks stay outside the cut and are not counted; the 59 letters inside are
        // shortened to 24 + "…" + 31.
        QTest::addRow("an isolated name stays isolated") << QStringLiteral("\u2068") + hebrew + QStringLiteral("\u2069")
                                                         << QStringLiteral("\u2068") + hebrew.left(24) + "…" + hebrew.left(31)
                                                                + QStringLiteral("\u2069");
    }
    void middleTruncated()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(::middleTruncated(text), shown);
    }

    void countedNoun()
    {
        // Only a count of 1 takes the singular; 0 and 2 add "s".
        QCOMPARE(::countedNoun(0, "item"), "0 items");
        QCOMPARE(::countedNoun(1, "item"), "1 item");
        QCOMPARE(::countedNoun(2, "app"), "2 apps");
    }
};

TOVIK_TEST_GUILESS_MAIN(TestTrashSteps)
#include "tst_trashsteps.moc"
