#include "platform/inplacedeletion.h"
#include "platform/trashes.h"

#include "support/imagemount.h"
#include "support/scanned.h"
#include "support/sentinelhome.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using tovik::test::makeLink;
using tovik::test::ImageMount;
using tovik::test::present;
using tovik::test::readFile;
using tovik::test::scannedNow;
using tovik::test::SentinelHome;
using tovik::test::treeLines;
using tovik::test::writeFile;

namespace {

// A mount option giving the disk to a user who is not the one running the test.
QByteArray otherUid()
{
    return "uid=" + QByteArray::number(::geteuid() + 1);
}

mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Notes how open each folder was when something was made or renamed into it: the
// .trashinfo in info/, the item in files/.
class WatchedOps : public FileOps
{
public:
    mutable QList<mode_t> modes;

protected:
    int sysOpenAt(int dirFd, const char *name, int flags, mode_t mode) const override
    {
        if (flags & O_CREAT)
            note(dirFd);
        return FileOps::sysOpenAt(dirFd, name, flags, mode);
    }
    int sysRenameAt(int fromDirFd, const char *from, int toDirFd, const char *to) const override
    {
        note(toDirFd);
        return FileOps::sysRenameAt(fromDirFd, from, toDirFd, to);
    }

private:
    void note(int dirFd) const
    {
        struct stat st;
        modes.append(::fstat(dirFd, &st) == 0 ? st.st_mode & 07777 : 07777);
    }
};

} // namespace

// Disks whose mount gives nothing an owner (ntfs-3g as fstab mounts it by default: every
// entry root's, 0777, nothing checked), where the user's Trash and deletion in place
// work, never off the disk; and a Trash found open to others, made private first.
class TestOwnerlessDisks : public QObject, private SentinelHome
{
    Q_OBJECT

    // The tests run as root, who mounts the disk; an ordinary user is stood in for by
    // a number that owns nothing here.
    static constexpr uid_t user = 4242;
    QString diskTrash() const { return home("disk/.Trash-") + QString::number(user); }
    std::unique_ptr<ImageMount> m_disk;

    bool mount(const QByteArray &options)
    {
        m_disk = std::make_unique<ImageMount>(ImageMount::FileSystem::Ntfs, home("disk"), options);
        if (!m_disk->mounted())
            return false;
        writeFile(home("disk/project/build/out.bin"), QByteArray(5000, 'o'));
        // Planted by another account: links off the disk, into the home.
        makeLink(home("elsewhere"), home("disk/project/build/home"));
        makeLink(home("elsewhere/keep.txt"), home("disk/project/build/keep.txt"));
        return true;
    }

private slots:
    void init()
    {
        resetHome();
        // A folder of the user's in their home, shaped as a Trash.
        writeFile(home("elsewhere/keep.txt"), "the user's own");
        writeFile(home("elsewhere/files/also.txt"), "the user's own");
        QDir().mkpath(home("elsewhere/info"));
        for (const char *path : {"elsewhere", "elsewhere/keep.txt", "elsewhere/files", "elsewhere/files/also.txt",
                                 "elsewhere/info"})
            QCOMPARE(::chown(QFile::encodeName(home(path)).constData(), user, gid_t(-1)), 0);
    }
    void cleanup()
    {
        m_disk.reset();
        QVERIFY(m_sentinel->intact());
    }

    // Before anything lands in a Trash whose files/ or info/ is the user's but open to
    // others, it is made private: a file from a private folder is never shown to them.
    void aFoundOpenTrashIsMadePrivateFirst_data()
    {
        QTest::addColumn<bool>("atTop"); // a disk's Trash, else the home Trash
        QTest::addColumn<uint>("filesMode");
        QTest::addColumn<uint>("infoMode");
        QTest::addRow("home Trash, both as mkdir -p makes them") << false << 0755u << 0755u;
        QTest::addRow("home Trash, info open to the group") << false << 0700u << 0770u;
        QTest::addRow("a disk's Trash, files readable by all") << true << 0755u << 0700u;
    }
    void aFoundOpenTrashIsMadePrivateFirst()
    {
        QFETCH(bool, atTop);
        QFETCH(uint, filesMode);
        QFETCH(uint, infoMode);
        const QString location = atTop ? home("disk/.Trash-") + QString::number(::getuid()) : home("trash");
        for (const auto &[name, mode] : {std::pair{"/files", filesMode}, std::pair{"/info", infoMode}}) {
            QVERIFY(QDir().mkpath(location + name));
            QCOMPARE(::chmod(QFile::encodeName(location + name).constData(), mode_t(mode)), 0);
        }
        QCOMPARE(::chmod(QFile::encodeName(location).constData(), 0700), 0);
        writeFile(home("private/secret.txt"), "secret");
        QCOMPARE(::chmod(QFile::encodeName(home("private")).constData(), 0700), 0);
        const auto ops = std::make_shared<WatchedOps>();
        const TrashBin bin(QFile::encodeName(location), ops,
                           atTop ? std::optional<uid_t>(::getuid()) : std::nullopt);

        const TrashMove move = bin.moveToTrash(QFile::encodeName(home("private/secret.txt")));
        QCOMPARE(move.status, TrashMove::Status::Moved);
        QCOMPARE(readFile(location + "/files/secret.txt"), QByteArray("secret"));
        QCOMPARE(ops->modes.size(), 2); // the .trashinfo made, the item renamed
        for (const mode_t mode : ops->modes)
            QCOMPARE(mode & 077, mode_t(0));
        QCOMPARE(modeOf(location + "/files"), mode_t(0700));
        QCOMPARE(modeOf(location + "/info"), mode_t(0700));
    }

    // The user's Trash at the top of such a disk is theirs: made, used, listed and put
    // back from. A disk of another user's where others may not write stays refused, and
    // keeps nothing of the attempt.
    void theUsersTrashOnADisk_data()
    {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QString>("problem"); // empty: usable
        QTest::addRow("ntfs-3g defaults") << QByteArray() << QString();
        QTest::addRow("another user's, open to all") << otherUid() << QString();
        QTest::addRow("another user's, closed to others")
            << otherUid() + ",umask=022" << QStringLiteral(" belongs to another user");
    }
    void theUsersTrashOnADisk()
    {
        QFETCH(QByteArray, options);
        QFETCH(QString, problem);
        if (!mount(options))
            QSKIP(qPrintable(m_disk->why()));
        const QStringList before = treeLines(home("disk"));
        const Trashes::TopChoice choice = Trashes::topTrash(QFile::encodeName(home("disk")), user);
        if (!problem.isEmpty()) {
            QCOMPARE(choice.problem, diskTrash() + problem);
            QCOMPARE(treeLines(home("disk")), before);
            return;
        }
        QVERIFY2(choice.problem.isEmpty(), qPrintable(choice.problem));
        QCOMPARE(choice.location, QFile::encodeName(diskTrash()));
        const TrashBin bin(choice.location, std::make_shared<FileOps>(), user);
        const QByteArray item = QFile::encodeName(home("disk/project/build"));
        const QStringList build = treeLines(home("disk/project/build"));
        const TrashMove move = bin.moveToTrash(item, scannedNow(item));
        QCOMPARE(move.status, TrashMove::Status::Moved);
        QVERIFY(!present(home("disk/project/build")));
        QCOMPARE(treeLines(diskTrash() + "/files/build"), build);
        QCOMPARE(bin.list()->size(), 1);
        QVERIFY(Trashes::topTrashesAt(QFile::encodeName(home("disk")), user).contains(choice.location));
        QCOMPARE(bin.putBack(move.landed, move.id, item), FileResult{});
        QCOMPARE(treeLines(home("disk/project/build")), build);
        QCOMPARE(readFile(home("elsewhere/keep.txt")), QByteArray("the user's own"));
    }

    // Another account on the disk swaps the Trash, or a folder of it, for a link into the
    // user's home once it was chosen: nothing goes there, nothing there is emptied.
    void aTrashSwappedForALinkIsRefused_data()
    {
        QTest::addColumn<QString>("swapped"); // below the Trash folder; empty: the folder itself
        QTest::addRow("the Trash folder") << QString();
        QTest::addRow("its files") << QStringLiteral("/files");
        QTest::addRow("its info") << QStringLiteral("/info");
    }
    void aTrashSwappedForALinkIsRefused()
    {
        QFETCH(QString, swapped);
        if (!mount({}))
            QSKIP(qPrintable(m_disk->why()));
        const Trashes::TopChoice choice = Trashes::topTrash(QFile::encodeName(home("disk")), user);
        QVERIFY2(choice.problem.isEmpty(), qPrintable(choice.problem));
        QVERIFY(QDir().mkpath(diskTrash() + "/files") && QDir().mkpath(diskTrash() + "/info"));
        const QString swappedPath = diskTrash() + swapped;
        QVERIFY(QDir(swappedPath).removeRecursively());
        makeLink(swapped.isEmpty() ? home("elsewhere") : home("elsewhere") + swapped, swappedPath);
        const QStringList elsewhere = treeLines(home("elsewhere"));
        const QStringList disk = treeLines(home("disk"));

        const TrashBin bin(choice.location, std::make_shared<FileOps>(), user);
        const QByteArray item = QFile::encodeName(home("disk/project/build/out.bin"));
        const TrashMove move = bin.moveToTrash(item, scannedNow(item));
        QCOMPARE(move.status, TrashMove::Status::Failed);
        QVERIFY(present(home("disk/project/build/out.bin")));
        // Nor is what the link leads to listed or emptied as the Trash's.
        const auto listed = bin.list();
        QVERIFY(!listed || listed->isEmpty());
        QVERIFY(!bin.erase(QFile::encodeName(diskTrash() + "/files/also.txt")).ok());
        QCOMPARE(treeLines(home("elsewhere")), elsewhere);
        QCOMPARE(treeLines(home("disk")), disk);
        if (swapped.isEmpty()) {
            QCOMPARE(Trashes::topTrash(QFile::encodeName(home("disk")), user).problem, diskTrash() + " is a link");
            QVERIFY(Trashes::topTrashesAt(QFile::encodeName(home("disk")), user).isEmpty());
        }
    }

    // Deleted where it is on a disk without ownership: the links planted in it go as
    // links, what they point to stays. On a disk another user keeps to themselves, the
    // item stays as it is.
    void deletionInPlace_data()
    {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<InPlaceDeletion::Status>("status");
        QTest::addRow("ntfs-3g defaults") << QByteArray() << InPlaceDeletion::Status::Deleted;
        QTest::addRow("another user's, open to all") << otherUid() << InPlaceDeletion::Status::Deleted;
        QTest::addRow("another user's, closed to others")
            << otherUid() + ",umask=022" << InPlaceDeletion::Status::Refused;
    }
    void deletionInPlace()
    {
        QFETCH(QByteArray, options);
        QFETCH(InPlaceDeletion::Status, status);
        if (!mount(options))
            QSKIP(qPrintable(m_disk->why()));
        const QStringList elsewhere = treeLines(home("elsewhere"));
        const QStringList before = treeLines(home("disk"));
        const QByteArray item = QFile::encodeName(home("disk/project/build"));
        const InPlaceDeletion::Result result = InPlaceDeletion::remove(FileOps(), item, scannedNow(item));
        QCOMPARE(result.status, status);
        QCOMPARE(treeLines(home("elsewhere")), elsewhere);
        QStringList after = before;
        if (status == InPlaceDeletion::Status::Deleted)
            after.removeIf([](const QString &line) { return line.startsWith("/project/build"); });
        QCOMPARE(treeLines(home("disk")), after);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestOwnerlessDisks)
#include "tst_ownerlessdisks.moc"
