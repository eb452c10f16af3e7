#include "platform/asiderecords.h"
#include "platform/inplacedeletion.h"
#include "platform/setaside.h"

#include "support/faultyfileops.h"
#include "support/sentinelhome.h"
#include "support/testhome.h"
#include "support/tmpfsmount.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <csignal>
#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using tovik::test::FaultyFileOps;
using tovik::test::makeLink;
using tovik::test::present;
using tovik::test::readFile;
using tovik::test::SentinelHome;
using tovik::test::TmpfsMount;
using tovik::test::treeLines;
using tovik::test::writeFile;

namespace {

// Records whose process is killed at the moment a test names.
class KilledRecords : public AsideRecords
{
public:
    using AsideRecords::AsideRecords;
    enum class At { Never, Noted, FolderNoted };
    At killAt = At::Never;

protected:
    void noted() const override { act(At::Noted); }
    void folderNoted() const override { act(At::FolderNoted); }

private:
    void act(At at) const
    {
        if (killAt == at)
            ::raise(SIGKILL);
    }
};

} // namespace

Q_DECLARE_METATYPE(KilledRecords::At)

// A deletion in place cut short by a kill leaves the rest of the item in a private
// folder beside it; the next start finishes it, and touches nothing that is not
// provably that folder.
class TestAsideRecords : public QObject, private SentinelHome
{
    Q_OBJECT

    QByteArray records() const { return QFile::encodeName(home("state/in-place")); }
    QString place() const { return home("place"); }
    QString item() const { return home("place/item"); }
    // The home's tree without the records, which a tidy drops once served.
    QStringList homeLines() const
    {
        QStringList lines = treeLines(m_home);
        lines.removeIf([](const QString &line) { return line.startsWith(QLatin1String("/state")); });
        return lines;
    }

    static QStringList entries(const QString &folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    QStringList asideFolders() const
    {
        return QDir(place()).entryList({QFile::decodeName(SetAside::namePrefix()) + u'*'},
                                       QDir::AllEntries | QDir::Hidden | QDir::System);
    }

    // A folder with files, a subfolder and a link out to the sentinel, beside a
    // neighbour that stays.
    void makeItem()
    {
        writeFile(item() + "/a.txt", "a");
        writeFile(item() + "/b.txt", "b");
        writeFile(item() + "/sub/c.txt", "c");
        makeLink(m_sentinel->path(), item() + "/sub/out");
        writeFile(place() + "/neighbour", "stays");
    }

    // Runs the deletion in a child process killed at `killAt`, or at the `unlinks`th
    // unlink of the deletion itself; true when it was killed there.
    bool killedDeletion(KilledRecords::At killAt, int unlinks)
    {
        const QByteArray path = QFile::encodeName(item());
        const std::optional<ScanId> scanned = FileOps().scanId(path);
        if (!scanned)
            return false;
        const pid_t child = ::fork();
        if (child == 0) {
            KilledRecords killed(records());
            killed.killAt = killAt;
            FaultyFileOps ops;
            int seen = 0;
            ops.before = [&](FaultyFileOps::Call call, const QByteArray &) {
                if (call == FaultyFileOps::Call::Unlink && ++seen == unlinks)
                    ::raise(SIGKILL);
            };
            InPlaceDeletion::remove(ops, path, *scanned, killed);
            ::_exit(0);
        }
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status)
               && WTERMSIG(status) == SIGKILL;
    }

private slots:
    void init() { resetHome(); }
    void cleanup() { QVERIFY(m_sentinel->intact()); }

    // Wherever the kill came, the start leaves the item either whole at its place (it
    // had not been set aside) or deleted, the neighbour and the sentinel as they were,
    // and neither private folder nor record behind.
    void aKilledDeletionIsFinishedAtTheNextStart_data()
    {
        QTest::addColumn<KilledRecords::At>("killAt");
        QTest::addColumn<int>("unlinks");
        QTest::addColumn<bool>("deleted");
        using At = KilledRecords::At;
        QTest::addRow("record made, no folder yet") << At::Noted << 0 << false;
        QTest::addRow("folder made, the item not yet in") << At::FolderNoted << 0 << false;
        QTest::addRow("the item aside, its deletion not begun") << At::Never << 1 << true;
        QTest::addRow("the item aside, half deleted") << At::Never << 3 << true;
    }
    void aKilledDeletionIsFinishedAtTheNextStart()
    {
        QFETCH(KilledRecords::At, killAt);
        QFETCH(int, unlinks);
        QFETCH(bool, deleted);
        makeItem();
        const QStringList before = treeLines(item());
        QVERIFY(killedDeletion(killAt, unlinks));
        QCOMPARE(entries(QFile::decodeName(records())).size(), 1);
        if (deleted) {
            QVERIFY(!present(item())); // only in the private folder, where no one sees it
            QCOMPARE(asideFolders().size(), 1);
        }

        const AsideRecords::Leftovers left = AsideRecords(records()).finishLeftovers(FileOps());
        QCOMPARE(left.kept, QStringList());
        QCOMPARE(left.finished, deleted ? QStringList{item() + " was deleted"} : QStringList());
        QCOMPARE(entries(place()), deleted ? QStringList{"neighbour"} : (QStringList{"item", "neighbour"}));
        if (!deleted)
            QCOMPARE(treeLines(item()), before);
        QCOMPARE(readFile(place() + "/neighbour"), QByteArray("stays"));
        QCOMPARE(entries(QFile::decodeName(records())), QStringList());
    }

    // What stands at the recorded place is left as it is unless it is still the very
    // folder that was made there, and the notice names it; a private-looking folder no
    // record names is never even looked at.
    void onlyTheRecordedFolderIsTouched_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addRow("a link to the sentinel in its place") << "link";
        QTest::addRow("another folder of the user's in its place") << "other folder";
        QTest::addRow("opened to others") << "chmod 0755";
        QTest::addRow("the folder holding it replaced") << "parent replaced";
        QTest::addRow("a file system mounted on it") << "mount";
        QTest::addRow("no record of it") << "unrecorded";
    }
    void onlyTheRecordedFolderIsTouched()
    {
        QFETCH(QString, change);
        makeItem();
        QVERIFY(killedDeletion(KilledRecords::At::Never, 1));
        QCOMPARE(asideFolders().size(), 1);
        const QString aside = place() + u'/' + asideFolders().first();
        std::unique_ptr<TmpfsMount> disk;
        if (change == "link") {
            QVERIFY(QDir().rename(aside, home("moved")));
            makeLink(m_sentinel->path(), aside);
        } else if (change == "other folder") {
            QVERIFY(QDir().rename(aside, home("moved")));
            writeFile(aside + "/item/theirs.txt", "theirs");
            QCOMPARE(::chmod(QFile::encodeName(aside).constData(), 0700), 0);
        } else if (change == "chmod 0755") {
            QCOMPARE(::chmod(QFile::encodeName(aside).constData(), 0755), 0);
        } else if (change == "parent replaced") {
            QVERIFY(QDir().rename(place(), home("place-before")));
            writeFile(aside + "/item/a.txt", "not the one");
            QCOMPARE(::chmod(QFile::encodeName(aside).constData(), 0700), 0);
        } else if (change == "mount") {
            disk = std::make_unique<TmpfsMount>(aside, "size=1m,mode=0700");
            if (!disk->mounted())
                QSKIP(qPrintable(disk->why()));
            writeFile(aside + "/item/on-the-disk.txt", "stays");
        } else if (change == "unrecorded") {
            QVERIFY(QDir(QFile::decodeName(records())).removeRecursively());
        }
        const QStringList before = homeLines();

        const AsideRecords::Leftovers left = AsideRecords(records()).finishLeftovers(FileOps());
        QCOMPARE(left.finished, QStringList());
        if (change == "unrecorded") {
            QCOMPARE(left.kept, QStringList());
        } else {
            QCOMPARE(left.kept.size(), 1);
            QVERIFY2(left.kept.first().startsWith(aside + ": "), qPrintable(left.kept.first()));
        }
        QCOMPARE(homeLines(), before);
    }

    // Whatever else the folder holds beside the item is not the user's confirmed item:
    // it goes back beside the folder under its own name, never over anything; where its
    // name is taken it stays, the notice says so, and the next start tries again.
    void whatElseTheFolderHoldsGoesBack()
    {
        makeItem();
        QVERIFY(killedDeletion(KilledRecords::At::Never, 1));
        const QString aside = place() + u'/' + asideFolders().first();
        writeFile(aside + "/other", "theirs");
        writeFile(aside + "/neighbour", "theirs too");

        const AsideRecords::Leftovers left = AsideRecords(records()).finishLeftovers(FileOps());
        QStringList finished = left.finished;
        finished.sort(); // in the order the folder lists them
        QCOMPARE(finished, (QStringList{item() + " was deleted", place() + "/other went back to its place"}));
        QCOMPARE(left.kept.size(), 1);
        QVERIFY2(left.kept.first().startsWith(aside + ": it holds neighbour"), qPrintable(left.kept.first()));
        QCOMPARE(readFile(place() + "/other"), QByteArray("theirs"));
        QCOMPARE(readFile(place() + "/neighbour"), QByteArray("stays"));
        QCOMPARE(readFile(aside + "/neighbour"), QByteArray("theirs too"));
        QCOMPARE(entries(QFile::decodeName(records())).size(), 1);
        QCOMPARE(AsideRecords(records()).finishLeftovers(FileOps()).kept, left.kept);
    }

    // A tidy while a deletion is under way (another start's, say) passes over it: its
    // record is locked. The deletion then ends as it would have, leaving no record.
    void aDeletionUnderWayIsLeftToItself()
    {
        makeItem();
        const QByteArray path = QFile::encodeName(item());
        const std::optional<ScanId> scanned = FileOps().scanId(path);
        QVERIFY(scanned);
        FaultyFileOps ops;
        std::optional<AsideRecords::Leftovers> during;
        QStringList aside;
        ops.before = [&](FaultyFileOps::Call call, const QByteArray &) {
            if (call == FaultyFileOps::Call::Unlink && !during) {
                aside = treeLines(place());
                during = AsideRecords(records()).finishLeftovers(FileOps());
                QCOMPARE(treeLines(place()), aside);
            }
        };
        const KilledRecords live(records());
        QCOMPARE(InPlaceDeletion::remove(ops, path, *scanned, live).status, InPlaceDeletion::Status::Deleted);
        QVERIFY(during);
        QCOMPARE(*during, AsideRecords::Leftovers());
        QCOMPARE(entries(place()), QStringList{"neighbour"});
        QCOMPARE(entries(QFile::decodeName(live.folder())), QStringList());
    }
};

TOVIK_TEST_GUILESS_MAIN(TestAsideRecords)
#include "tst_asiderecords.moc"
