#include "platform/inplacedeletion.h"
#include "platform/setaside.h"
#include "platform/trashbin.h"
#include "platform/trashcopy.h"

#include "support/filetree.h"
#include "support/sentinelhome.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using tovik::test::makeLink;
using tovik::test::present;
using tovik::test::readFile;
using tovik::test::SentinelHome;
using tovik::test::setModified;
using tovik::test::treeLines;
using tovik::test::writeFile;
using Status = TrashMove::Status;

Q_DECLARE_METATYPE(TrashMove::Status)

namespace {

// What overlayfs does to an item of its lower layer, on any file system: renames out
// of one folder fail with EXDEV. Writes may meet a full disk after `room` bytes, and a
// test may act just before each write, or before an entry is opened.
class LayeredOps : public FileOps
{
public:
    void refuseRenamesFrom(const QString &folder)
    {
        struct stat st;
        QVERIFY(::stat(QFile::encodeName(folder).constData(), &st) == 0);
        m_device = st.st_dev;
        m_inode = st.st_ino;
    }
    mutable qint64 room = -1; // bytes the disk still takes; -1: no end
    std::function<void()> beforeWrite;
    std::function<void(const char *)> beforeOpen;
    std::function<void()> beforeUnlink;
    std::function<void()> onRefusedRename;

protected:
    int sysOpenAt(int dirFd, const char *name, int flags, mode_t mode) const override
    {
        if (beforeOpen)
            beforeOpen(name);
        return FileOps::sysOpenAt(dirFd, name, flags, mode);
    }
    int sysRenameAt(int fromDirFd, const char *from, int toDirFd, const char *to) const override
    {
        struct stat st;
        if (::fstat(fromDirFd, &st) == 0 && st.st_dev == m_device && st.st_ino == m_inode) {
            if (onRefusedRename)
                onRefusedRename();
            errno = EXDEV;
            return -1;
        }
        return FileOps::sysRenameAt(fromDirFd, from, toDirFd, to);
    }
    int sysUnlinkAt(int dirFd, const char *name, int flags) const override
    {
        if (beforeUnlink)
            beforeUnlink();
        return FileOps::sysUnlinkAt(dirFd, name, flags);
    }
    ssize_t sysWrite(int fd, const void *data, size_t size) const override
    {
        if (beforeWrite)
            beforeWrite();
        if (room == 0) {
            errno = ENOSPC;
            return -1;
        }
        if (room > 0) {
            size = std::min(size, size_t(room));
            room -= qint64(size);
        }
        return FileOps::sysWrite(fd, data, size);
    }

private:
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

struct timespec modifiedOf(const QString &path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mtim;
}

bool sameTime(const struct timespec &a, const struct timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

// Where no rename can move an item into the Trash of its own mount, it is copied and
// the original removed once the copy is whole: byte for byte, links as links, nothing
// lost at any point of a failure or a kill, and nothing left behind but what the next
// start tidies.
class TestTrashCopy : public QObject, private SentinelHome
{
    Q_OBJECT

    QString folder() const { return home("layer"); }
    QString item() const { return home("layer/build"); }
    QByteArray itemBytes() const { return QFile::encodeName(item()); }

    // A folder with a file of each kind of mode, one of them under two names, a folder
    // within, an empty one, and links out of the home (to the sentinel) and within the item.
    void makeItem()
    {
        writeFile(item() + "/obj/a.o", "object code");
        writeFile(item() + "/run.sh", "#!/bin/sh\n");
        writeFile(home("layer/neighbour"), "stays");
        QDir().mkpath(item() + "/empty");
        QFile::setPermissions(item() + "/run.sh", QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                     | QFileDevice::ExeOwner | QFileDevice::ReadOther);
        ::chmod(QFile::encodeName(item() + "/empty").constData(), 0750);
        makeLink(m_sentinel->path(), item() + "/outside");
        makeLink(QStringLiteral("obj/a.o"), item() + "/within");
        QCOMPARE(::link(QFile::encodeName(item() + "/obj/a.o").constData(),
                        QFile::encodeName(item() + "/obj/a.hard").constData()),
                 0);
        const QDateTime old(QDate(2001, 2, 3), QTime(4, 5, 6));
        setModified(item() + "/obj/a.o", old);
        setModified(item() + "/obj", old);
    }
    static QStringList entries(const QString &path)
    {
        return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    // The Trash holds nothing: no item, no record, no private folder.
    static void verifyTrashEmpty()
    {
        const TrashBin bin;
        QCOMPARE(entries(QFile::decodeName(bin.filesDir())), QStringList());
        QCOMPARE(entries(QFile::decodeName(bin.infoDir())), QStringList());
        const QStringList made = entries(QFile::decodeName(bin.location()));
        QVERIFY2(made.isEmpty() || made == QStringList({"files", "info"}), qPrintable(made.join(' ')));
    }

private slots:
    void init()
    {
        resetHome();
        makeItem();
    }
    void cleanup() { QVERIFY(m_sentinel->intact()); }

    void copiesWhatNoRenameMoves_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addRow("folder") << "build";
        QTest::addRow("file") << "build/obj/a.o";
        QTest::addRow("link out") << "build/outside";
    }
    void copiesWhatNoRenameMoves()
    {
        QFETCH(QString, name);
        const QString path = home("layer/" + name);
        const QString from = QFileInfo(path).path();
        const QByteArray pathBytes = QFile::encodeName(path);
        const QStringList before = treeLines(from);
        const struct timespec modified = modifiedOf(path);
        const auto scanned = FileOps().scanId(pathBytes);
        QVERIFY(scanned);
        auto ops = std::make_shared<LayeredOps>();
        ops->refuseRenamesFrom(from);
        const TrashBin bin(QByteArray(), ops);

        const TrashMove move = bin.moveToTrash(pathBytes, scanned);
        QCOMPARE(move.status, Status::Moved);
        const QString landed = QFile::decodeName(move.landed);
        QCOMPARE(landed, QFile::decodeName(bin.filesDir()) + '/' + QFileInfo(path).fileName());
        QVERIFY(!present(path));
        QVERIFY(present(home("layer/neighbour")));
        QCOMPARE(FileOps().identify(move.landed), std::optional<FileId>(move.id)); // the copy's own
        QVERIFY(sameTime(modifiedOf(landed), modified));
        QVERIFY(readFile(QFile::decodeName(bin.infoDir()) + '/' + QFileInfo(path).fileName() + ".trashinfo")
                    .contains("Path=" + pathBytes + '\n'));
        QCOMPARE(entries(QFile::decodeName(bin.location())), QStringList({"files", "info"}));

        // Put back by the identity the move recorded, it is what it was, byte for byte.
        QVERIFY(bin.putBack(move.landed, move.id, pathBytes).ok());
        QCOMPARE(treeLines(from), before);
        QVERIFY(sameTime(modifiedOf(path), modified));
    }

    // Whatever ends the copy, the original stays as it was and the Trash as it was.
    void failureLeavesOriginalWhole_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<Status>("status");
        QTest::addColumn<int>("error");
        QTest::addRow("disk full midway") << "full" << Status::Failed << ENOSPC;
        QTest::addRow("pipe inside") << "pipe" << Status::Failed << EXDEV;
        QTest::addRow("file written meanwhile") << "write" << Status::Changed << ESTALE;
        QTest::addRow("entry added meanwhile") << "add" << Status::Changed << ESTALE;
        // Listed, then gone before its turn: the item is still there, not already gone.
        QTest::addRow("entry removed meanwhile") << "remove" << Status::Changed << ESTALE;
        QTest::addRow("swapped before the copy") << "swap" << Status::Changed << ESTALE;
    }
    void failureLeavesOriginalWhole()
    {
        QFETCH(QString, fault);
        QFETCH(Status, status);
        QFETCH(int, error);
        auto ops = std::make_shared<LayeredOps>();
        ops->refuseRenamesFrom(folder());
        if (fault == "full")
            ops->room = 4;
        if (fault == "pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(item() + "/obj/pipe").constData(), 0600), 0);
        QStringList expected = treeLines(folder());
        bool acted = false;
        ops->beforeWrite = [&] {
            if (acted || (fault != "write" && fault != "add"))
                return;
            acted = true;
            // Both files, so that the one being copied is among them.
            if (fault == "write") {
                writeFile(item() + "/obj/a.o", "changed meanwhile");
                writeFile(item() + "/run.sh", "changed meanwhile");
            } else {
                writeFile(item() + "/new", "added meanwhile");
            }
            expected = treeLines(folder());
        };
        ops->beforeOpen = [&](const char *name) {
            if (fault != "remove" || acted || qstrcmp(name, "run.sh") != 0)
                return;
            acted = true;
            QVERIFY(QFile::remove(item() + "/run.sh"));
            expected = treeLines(folder());
        };
        ops->onRefusedRename = [&] {
            // Between the check against the scan and the copy.
            if (fault != "swap" || acted)
                return;
            acted = true;
            QVERIFY(QDir().rename(item(), home("layer/build-scanned")));
            writeFile(item() + "/other.txt", "not the scanned folder");
            expected = treeLines(folder());
        };
        const auto scanned = FileOps().scanId(itemBytes());

        const TrashMove move = TrashBin(QByteArray(), ops).moveToTrash(itemBytes(), scanned);
        QCOMPARE(move.status, status);
        QCOMPARE(move.error.error, error);
        QCOMPARE(treeLines(folder()), expected);
        verifyTrashEmpty();
    }

    // Another folder put at the item's name after the scan is not copied, nor removed.
    void anotherItemAtItsNameStays()
    {
        const auto scanned = FileOps().scanId(itemBytes());
        QVERIFY(QDir().rename(item(), home("layer/build-scanned")));
        writeFile(item() + "/other.txt", "not the scanned folder");
        const QStringList before = treeLines(folder());
        auto ops = std::make_shared<LayeredOps>();
        ops->refuseRenamesFrom(folder());

        QCOMPARE(TrashBin(QByteArray(), ops).moveToTrash(itemBytes(), scanned).status, Status::Changed);
        QCOMPARE(treeLines(folder()), before);
        verifyTrashEmpty();
    }

    // A file changed once its copy was made stays at its place with its change; what
    // went is in the whole copy in the Trash: nothing is lost.
    void changedAfterItsCopyStays()
    {
        const QStringList copied = treeLines(item());
        auto ops = std::make_shared<LayeredOps>();
        ops->refuseRenamesFrom(folder());
        bool changed = false;
        ops->beforeUnlink = [&] {
            // The copy is whole in files/ by the first unlink of the original.
            if (!changed) {
                changed = true;
                for (const QString &file : {item() + "/run.sh", item() + "/obj/a.o"})
                    ::chmod(QFile::encodeName(file).constData(), 0700);
            }
        };
        const TrashMove move = TrashBin(QByteArray(), ops).moveToTrash(itemBytes(), FileOps().scanId(itemBytes()));
        QCOMPARE(move.status, Status::Failed);
        QCOMPARE(move.error.error, ESTALE);
        QVERIFY(present(item() + "/run.sh") || present(item() + "/obj/a.o"));
        // A link's target shows resolved: compare the relative one by its text.
        const QString inTrash = QFile::decodeName(TrashBin().filesDir()) + "/build";
        const auto exceptWithin = [](QStringList lines) {
            lines.removeIf([](const QString &line) { return line.startsWith("/within "); });
            return lines;
        };
        QCOMPARE(exceptWithin(treeLines(inTrash)), exceptWithin(copied));
        char target[64] = {};
        QCOMPARE(::readlink(QFile::encodeName(inTrash + "/within").constData(), target, sizeof target - 1), 7);
        QCOMPARE(QByteArray(target), QByteArray("obj/a.o"));
    }

    // Killed while copying: the original is whole, the Trash lists nothing, and the next
    // start's tidy takes the partial copy and its record.
    void killedMidwayIsTidiedAtTheNextStart()
    {
        const QStringList before = treeLines(folder());
        const auto scanned = FileOps().scanId(itemBytes());
        const pid_t child = ::fork();
        if (child == 0) {
            auto ops = std::make_shared<LayeredOps>();
            ops->refuseRenamesFrom(folder());
            int writes = 0;
            ops->beforeWrite = [&] {
                if (++writes == 2)
                    ::raise(SIGKILL);
            };
            TrashBin(QByteArray(), ops).moveToTrash(itemBytes(), scanned);
            ::_exit(0);
        }
        int status = 0;
        QVERIFY(child > 0 && ::waitpid(child, &status, 0) == child);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        const TrashBin bin;
        QCOMPARE(treeLines(folder()), before);
        QCOMPARE(bin.list(), std::optional<QList<TrashEntry>>(QList<TrashEntry>()));
        QCOMPARE(entries(QFile::decodeName(bin.infoDir())), QStringList({"build.trashinfo"}));
        const QStringList held = entries(QFile::decodeName(bin.location())).filter(TrashCopy::namePrefix());
        QCOMPARE(held.size(), 1);
        QVERIFY(present(QFile::decodeName(bin.location()) + '/' + held.first() + "/build"));

        QCOMPARE(bin.removePhantomInfo(std::chrono::milliseconds(0)).removed, 1);
        verifyTrashEmpty();
        QCOMPARE(treeLines(folder()), before);
    }

    // With the Trash off, an item no rename can move is deleted where it is; only where
    // nobody else may put anything at its name.
    void deletionInPlaceGoesWithoutTheRename_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<bool>("deleted");
        QTest::addRow("folder") << "build" << 0755 << true;
        QTest::addRow("file") << "neighbour" << 0700 << true;
        QTest::addRow("folder others may write in") << "build" << 0777 << false;
    }
    void deletionInPlaceGoesWithoutTheRename()
    {
        QFETCH(QString, name);
        QFETCH(int, folderMode);
        QFETCH(bool, deleted);
        QCOMPARE(::chmod(QFile::encodeName(folder()).constData(), mode_t(folderMode)), 0);
        const QStringList before = treeLines(folder());
        LayeredOps ops;
        ops.refuseRenamesFrom(folder());
        const QByteArray path = QFile::encodeName(home("layer/" + name));

        const InPlaceDeletion::Result result = InPlaceDeletion::remove(ops, path, *FileOps().scanId(path));
        QCOMPARE(result.status, deleted ? InPlaceDeletion::Status::Deleted : InPlaceDeletion::Status::Failed);
        QCOMPARE(present(QFile::decodeName(path)), !deleted);
        if (!deleted) {
            QCOMPARE(result.error.error, EXDEV);
            QCOMPARE(treeLines(folder()), before);
        }
        const QStringList others = entries(folder()).filter(SetAside::namePrefix());
        QCOMPARE(others, QStringList());
    }
};

TOVIK_TEST_GUILESS_MAIN(TestTrashCopy)

#include "tst_trashcopy.moc"
