#include "platform/inplacedeletion.h"
#include "platform/setaside.h"
#include "platform/uniquefd.h"

#include "support/faultyfileops.h"
#include "support/sentinelhome.h"
#include "support/testhome.h"
#include "support/tmpfsmount.h"
#include "support/imagemount.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using tovik::test::FaultyFileOps;
using tovik::test::makeLink;
using tovik::test::ImageMount;
using tovik::test::present;
using tovik::test::readFile;
using tovik::test::SentinelHome;
using tovik::test::TmpfsMount;
using tovik::test::treeLines;
using tovik::test::writeFile;
using Status = InPlaceDeletion::Status;

Q_DECLARE_METATYPE(InPlaceDeletion::Status)

// Deleting the scanned item where it is: it goes, whatever it is, links unfollowed;
// anything else is left whole under its own name, and nothing of the private folder
// stays behind.
class TestInPlaceDeletion : public QObject, private SentinelHome
{
    Q_OBJECT

    QStringList entries(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

private slots:
    void init() { resetHome(); }
    void cleanup() { QVERIFY(m_sentinel->intact()); }

    void onlyTheScannedItem_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<Status>("status");
        QTest::addColumn<int>("error");
        QTest::addColumn<QStringList>("left"); // the folder's entries afterwards
        const QStringList neighbourOnly{"neighbour"};
        const QStringList both{"item", "neighbour"};
        QTest::addRow("file") << "file" << Status::Deleted << 0 << neighbourOnly;
        QTest::addRow("folder holding links out") << "folder" << Status::Deleted << 0 << neighbourOnly;
        QTest::addRow("link to a folder outside") << "link" << Status::Deleted << 0 << neighbourOnly;
        QTest::addRow("gone since the scan") << "gone" << Status::Absent << ENOENT << neighbourOnly;
        QTest::addRow("another item since the scan") << "rescanned" << Status::Changed << ESTALE << both;
        QTest::addRow("another item after the check") << "swapped" << Status::Changed << ESTALE << both;
        // Its folder set aside and another put at its name, holding the scanned file (and
        // its neighbour) as hard links: the item checks out, its folder does not.
        QTest::addRow("the same item in another folder") << "refoldered" << Status::Changed << ESTALE << both;
        QTest::addRow("deletion refused midway") << "stuck" << Status::Failed << EACCES << both;
    }
    void onlyTheScannedItem()
    {
        QFETCH(QString, layout);
        QFETCH(Status, status);
        QFETCH(int, error);
        QFETCH(QStringList, left);
        const QString item = home("place/item");
        writeFile(home("place/neighbour"), "stays");
        if (layout == "link") {
            makeLink(m_sentinel->path(), item);
        } else if (layout == "folder" || layout == "stuck") {
            writeFile(item + "/own.txt");
            writeFile(item + "/keep-me");
            makeLink(m_sentinel->path(), item + "/sub/out");
        } else {
            writeFile(item, "ours");
        }
        const QByteArray path = QFile::encodeName(item);
        const std::optional<ScanId> scanned = FileOps().scanId(path);
        QVERIFY(scanned);
        FaultyFileOps ops;
        if (layout == "stuck")
            ops.failOn(FaultyFileOps::Call::Unlink, "keep-me", EACCES);
        if (layout == "gone")
            QVERIFY(QFile::remove(item));
        const auto swapForAStranger = [&] {
            QVERIFY(QFile::rename(item, home("ours-kept")));
            writeFile(item, "stranger");
        };
        if (layout == "rescanned")
            swapForAStranger();
        if (layout == "refoldered") {
            QVERIFY(QDir().rename(home("place"), home("place.scanned")));
            QVERIFY(QDir().mkpath(home("place")));
            for (const char *name : {"item", "neighbour"}) {
                const QByteArray from = QFile::encodeName(home("place.scanned/") + QLatin1String(name));
                QCOMPARE(::link(from.constData(), QFile::encodeName(home("place/") + QLatin1String(name)).constData()), 0);
            }
        }

        InPlaceDeletion::Result result;
        if (layout == "swapped") {
            // Checked through its pin, then swapped before the rename: what arrives in the
            // private folder is the stranger, which goes back.
            const UniqueFd parent(ops.openFolder(QFile::encodeName(home("place"))));
            const UniqueFd pinned(FileOps::pinAt(parent.get(), QByteArray("item")));
            QVERIFY(parent && pinned);
            swapForAStranger();
            result = InPlaceDeletion::removePinned(ops, parent.get(), QFile::encodeName(home("place")), "item",
                                                   pinned.get());
        } else {
            result = InPlaceDeletion::remove(ops, path, *scanned);
        }
        QCOMPARE(result.status, status);
        QCOMPARE(result.error.error, error);
        QCOMPARE(entries(home("place")), left);
        QCOMPARE(readFile(home("place/neighbour")), QByteArray("stays"));
        if (layout == "rescanned" || layout == "swapped") {
            QCOMPARE(readFile(item), QByteArray("stranger"));
            QCOMPARE(readFile(home("ours-kept")), QByteArray("ours"));
        }
        if (layout == "refoldered")
            QCOMPARE(readFile(home("place.scanned/item")), QByteArray("ours"));
        if (layout == "stuck") // what could not go is back at its place
            QCOMPARE(entries(item), QStringList{"keep-me"});
    }

    // On FAT and NTFS every folder shows the mount's modes, so the private folder cannot
    // shut others out: the item goes through it, and only the item goes, only where the
    // mount lets nobody else change anything there (FAT at umask 022, NTFS as udisks
    // mounts it), or everyone anything (ntfs-3g's defaults), so that nothing there is
    // anyone's to protect. On a disk another user keeps to themselves nothing is
    // touched, nor made. NTFS through ntfs-3g also refuses RENAME_NOREPLACE.
    void onAFileSystemWithoutModes_data()
    {
        QTest::addColumn<QString>("disk");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<Status>("status");
        for (const bool folder : {false, true}) {
            const char *kind = folder ? "folder" : "file";
            QTest::addRow("FAT, %s", kind) << "vfat" << folder << Status::Deleted;
            QTest::addRow("NTFS as udisks mounts it, %s", kind) << "ntfs udisks" << folder << Status::Deleted;
            QTest::addRow("NTFS with ntfs-3g's defaults, %s", kind) << "ntfs defaults" << folder << Status::Deleted;
            QTest::addRow("NTFS another user keeps, %s", kind) << "ntfs another's" << folder << Status::Refused;
        }
    }
    void onAFileSystemWithoutModes()
    {
        QFETCH(QString, disk);
        QFETCH(bool, folder);
        QFETCH(Status, status);
        const QByteArray anothers = "uid=" + QByteArray::number(::geteuid() + 1) + ",umask=022";
        const QByteArray options = disk == "vfat"           ? ImageMount::ownedByMe()
                                   : disk == "ntfs udisks"    ? ImageMount::udisksLike()
                                   : disk == "ntfs another's" ? anothers
                                                              : QByteArray();
        const ImageMount stick(disk == "vfat" ? ImageMount::FileSystem::Vfat : ImageMount::FileSystem::Ntfs,
                               home("stick"), options);
        if (!stick.mounted())
            QSKIP(qPrintable(stick.why()));
        const QString item = home("stick/place/item");
        if (folder) {
            writeFile(item + "/a.txt");
            writeFile(item + "/sub/b.txt");
        } else {
            writeFile(item, "ours");
        }
        writeFile(home("stick/place/neighbour"), "stays");
        writeFile(home("stick/other/kept"), "kept");
        const QStringList other = treeLines(home("stick/other"));
        const QStringList before = treeLines(home("stick/place"));
        const QByteArray path = QFile::encodeName(item);
        const std::optional<ScanId> scanned = FileOps().scanId(path);
        QVERIFY(scanned);
        const AsideRecords records;
        const InPlaceDeletion::Result result = InPlaceDeletion::remove(FileOps(), path, *scanned, records);
        QCOMPARE(result.status, status);
        if (status == Status::Deleted)
            QCOMPARE(entries(home("stick/place")), QStringList{"neighbour"});
        else
            QCOMPARE(treeLines(home("stick/place")), before);
        QCOMPARE(readFile(home("stick/place/neighbour")), QByteArray("stays"));
        QCOMPARE(treeLines(home("stick/other")), other);
        // Nothing is left of the way it went, nor for a start to finish.
        QCOMPARE(entries(QFile::decodeName(records.folder())), QStringList());
        QCOMPARE(records.finishLeftovers(FileOps()), AsideRecords::Leftovers());
    }

    void onlyOwnerWrites_data()
    {
        QTest::addColumn<bool>("owners"); // the folder is the user's
        QTest::addColumn<uint>("mode");
        QTest::addColumn<bool>("only");
        QTest::addRow("the user's 0755") << true << 0755u << true;
        QTest::addRow("the user's 0700") << true << 0700u << true;
        QTest::addRow("group-writable") << true << 0775u << false;
        QTest::addRow("other-writable") << true << 0757u << false;
        QTest::addRow("sticky 1777") << true << 01777u << false;
        QTest::addRow("another user's 0755") << false << 0755u << false;
    }
    void onlyOwnerWrites()
    {
        QFETCH(bool, owners);
        QFETCH(uint, mode);
        QFETCH(bool, only);
        const uid_t owner = owners ? ::geteuid() : ::geteuid() + 1;
        QCOMPARE(InPlaceDeletion::onlyOwnerWrites(owner, S_IFDIR | mode), only);
    }

    // Out of inodes no private folder can be made. A file is then deleted by name after
    // the pinned check, only in a folder nobody else may write to; elsewhere it stays
    // with the plain reason. A folder is emptied first and goes the usual way.
    void outOfInodes_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<uint>("mode"); // of the folder holding the item
        QTest::addColumn<bool>("othersFolder");
        QTest::addColumn<Status>("status");
        QTest::addRow("file, the user's 0755") << false << 0755u << false << Status::Deleted;
        QTest::addRow("file, group-writable") << false << 0775u << false << Status::Failed;
        QTest::addRow("file, other-writable") << false << 0757u << false << Status::Failed;
        QTest::addRow("file, sticky 1777") << false << 01777u << false << Status::Failed;
        QTest::addRow("file, another user's 0755") << false << 0755u << true << Status::Failed;
        QTest::addRow("folder, group-writable") << true << 0775u << false << Status::Deleted;
    }
    void outOfInodes()
    {
        QFETCH(bool, folder);
        QFETCH(uint, mode);
        QFETCH(bool, othersFolder);
        QFETCH(Status, status);
        TmpfsMount disk(home("disk"), "size=1m,nr_inodes=64,mode=0755");
        if (!disk.mounted())
            QSKIP(qPrintable(disk.why()));
        const QString place = home("disk/place");
        const QString item = place + "/item";
        writeFile(place + "/neighbour", "stays");
        if (folder) {
            writeFile(item + "/a.txt");
            writeFile(item + "/sub/b.txt");
        } else {
            writeFile(item, "ours");
        }
        const QByteArray placeBytes = QFile::encodeName(place);
        QVERIFY(::chmod(placeBytes.constData(), mode) == 0);
        if (othersFolder && ::chown(placeBytes.constData(), ::geteuid() + 1, uid_t(-1)) != 0)
            QSKIP("this machine does not allow giving a folder to another user");
        const QByteArray path = QFile::encodeName(item);
        const std::optional<ScanId> scanned = FileOps().scanId(path);
        QVERIFY(scanned);
        QVERIFY(QDir().mkdir(home("disk/filler")));
        int filled = 0;
        for (;; ++filled) {
            const QByteArray name = QFile::encodeName(home("disk/filler/%1").arg(filled));
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0) {
                QCOMPARE(errno, ENOSPC);
                break;
            }
            ::close(fd);
        }

        const InPlaceDeletion::Result result = InPlaceDeletion::remove(FileOps(), path, *scanned);
        QCOMPARE(result.status, status);
        if (status == Status::Deleted) {
            QCOMPARE(entries(place), QStringList{"neighbour"});
        } else {
            QCOMPARE(result.error.error, ENOSPC);
            QCOMPARE(entries(place), QStringList({"item", "neighbour"}));
            QCOMPARE(readFile(item), QByteArray("ours"));
        }
        QCOMPARE(readFile(place + "/neighbour"), QByteArray("stays"));
        QCOMPARE(entries(home("disk/filler")).size(), filled);
    }

    // Out of inodes, the item is emptied to make room for its private folder, and the
    // room it gave is taken at once by another writer. What was emptied is gone all the
    // same: the item is deleted where that is safe, else the result says that its
    // content is gone, never that nothing happened. A file with another name outside
    // the item stays whole.
    void whatWasEmptiedToMakeRoomIsTold_data()
    {
        QTest::addColumn<uint>("mode"); // of the folder holding the item
        QTest::addColumn<bool>("refused"); // one entry of the item cannot be deleted
        QTest::addColumn<Status>("status");
        QTest::addColumn<int>("error");
        QTest::addRow("the user's 0755") << 0755u << false << Status::Deleted << 0;
        QTest::addRow("group-writable") << 0775u << false << Status::Emptied << ENOSPC;
        QTest::addRow("group-writable, an entry refused") << 0775u << true << Status::PartlyEmptied << ENOSPC;
        QTest::addRow("the user's 0755, an entry refused") << 0755u << true << Status::PartlyEmptied << EACCES;
    }
    void whatWasEmptiedToMakeRoomIsTold()
    {
        QFETCH(uint, mode);
        QFETCH(bool, refused);
        QFETCH(Status, status);
        QFETCH(int, error);
        TmpfsMount disk(home("disk"), "size=1m,nr_inodes=64,mode=0755");
        if (!disk.mounted())
            QSKIP(qPrintable(disk.why()));
        const QString place = home("disk/place");
        const QString item = place + "/item";
        writeFile(place + "/neighbour", "stays");
        writeFile(home("disk/other/kept"), "kept");
        writeFile(item + "/own.txt", "ours");
        QCOMPARE(::link(QFile::encodeName(home("disk/other/kept")).constData(),
                        QFile::encodeName(item + "/linked").constData()),
                 0);
        if (refused)
            writeFile(item + "/keep-me", "refused");
        QVERIFY(::chmod(QFile::encodeName(place).constData(), mode) == 0);
        const QByteArray path = QFile::encodeName(item);
        const std::optional<ScanId> scanned = FileOps().scanId(path);
        QVERIFY(scanned);
        QVERIFY(QDir().mkdir(home("disk/filler")));
        int filled = 0;
        const auto fill = [&] {
            for (;; ++filled) {
                const QByteArray name = QFile::encodeName(home("disk/filler/%1").arg(filled));
                const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
                if (fd < 0)
                    return;
                ::close(fd);
            }
        };
        fill();
        FaultyFileOps ops;
        ops.failOn(FaultyFileOps::Call::Unlink, "keep-me", EACCES);
        ops.after = [&](FaultyFileOps::Call call, const QByteArray &) {
            if (call == FaultyFileOps::Call::Unlink)
                fill();
        };

        const InPlaceDeletion::Result result = InPlaceDeletion::remove(ops, path, *scanned);
        QCOMPARE(result.status, status);
        QCOMPARE(result.error.error, error);
        if (status == Status::Deleted) {
            QCOMPARE(entries(place), QStringList{"neighbour"});
        } else {
            QCOMPARE(entries(place), QStringList({"item", "neighbour"}));
            QCOMPARE(entries(item), refused ? QStringList{"keep-me"} : QStringList());
        }
        QCOMPARE(readFile(home("disk/other/kept")), QByteArray("kept"));
        QCOMPARE(readFile(place + "/neighbour"), QByteArray("stays"));
    }
};

TOVIK_TEST_GUILESS_MAIN(TestInPlaceDeletion)
#include "tst_inplacedeletion.moc"
