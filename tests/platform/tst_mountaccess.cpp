#include "platform/mountaccess.h"
#include "platform/mounts.h"
#include "platform/uniquefd.h"

#include "support/imagemount.h"
#include "support/sentinelhome.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using tovik::test::ImageMount;
using tovik::test::SentinelHome;
using tovik::test::writeFile;

// Who may change what lies on a disk that keeps no modes of its own (FAT, exFAT, NTFS,
// through the kernel or FUSE), told by how it is mounted, as udisks mounts it for one user.
class TestMountAccess : public QObject, private SentinelHome
{
    Q_OBJECT

    static constexpr uid_t user = 1000;
    static constexpr uid_t other = 1001;

private slots:
    void init() { resetHome(); }
    void cleanup() { QVERIFY(m_sentinel->intact()); }

    void typesThatKeepNoModes_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("keeps");
        for (const char *type : {"ext4", "btrfs", "xfs", "tmpfs", "fuse.sshfs", "fuse.gocryptfs"})
            QTest::addRow("%s", type) << QByteArray(type) << true;
        // ntfs-3g names no subtype: "fuse" on an image file, "fuseblk" on a disk, as
        // exfat-fuse does on a disk.
        for (const char *type : {"vfat", "msdos", "exfat", "ntfs3", "fuseblk", "fuse", "fuse.fusefat"})
            QTest::addRow("%s", type) << QByteArray(type) << false;
    }
    void typesThatKeepNoModes()
    {
        QFETCH(QByteArray, type);
        QFETCH(bool, keeps);
        QCOMPARE(Mounts::keepsModes(type), keeps);
    }

    void onlyTheUserWrites_data()
    {
        QTest::addColumn<QByteArray>("line"); // of mountinfo
        QTest::addColumn<uint>("topOwner");
        QTest::addColumn<uint>("topMode");
        QTest::addColumn<bool>("only");
        const auto fat = [](const char *options) {
            return QByteArray("40 28 8:17 / /media/u/STICK rw,nosuid,nodev - vfat /dev/sdb1 rw,") + options;
        };
        const auto fuse = [](const char *type, const char *options) {
            return QByteArray("50 28 0:44 / /media/u/Disk rw,nosuid,nodev - ") + type + " /dev/sdb1 " + options;
        };
        // The kernel's drivers: the modes shown are the ones checked.
        QTest::addRow("FAT as udisks mounts it, dmask 077")
            << fat("uid=1000,gid=1000,fmask=0177,dmask=0077,codepage=437") << uint(user) << 0700u << true;
        QTest::addRow("FAT others may read, dmask 022")
            << fat("uid=1000,gid=1000,fmask=0022,dmask=0022") << uint(user) << 0755u << true;
        QTest::addRow("FAT the group may write, dmask 002")
            << fat("uid=1000,gid=1000,fmask=0002,dmask=0002") << uint(user) << 0775u << false;
        QTest::addRow("FAT everyone may write, umask 000")
            << fat("uid=1000,gid=1000,umask=0000") << uint(user) << 0777u << false;
        QTest::addRow("FAT of another user") << fat("uid=1001,gid=1001,fmask=0077,dmask=0077") << uint(other) << 0700u
                                             << false;
        QTest::addRow("FAT whose options and top disagree")
            << fat("uid=1000,gid=1000,fmask=0000,dmask=0000") << uint(user) << 0700u << false;
        QTest::addRow("FAT whose uid option is another's")
            << fat("uid=1001,gid=1000,dmask=0077") << uint(user) << 0700u << false;
        QTest::addRow("exFAT as udisks mounts it")
            << QByteArray("41 28 8:18 / /media/u/X rw - exfat /dev/sdb2 rw,uid=1000,gid=1000,fmask=0022,dmask=0022,"
                          "iocharset=utf8,errors=remount-ro")
            << uint(user) << 0755u << true;
        // FUSE: ntfs-3g with uid=, gid= and dmask= asks the kernel to check the modes it
        // shows (default_permissions); the options themselves are not shown.
        QTest::addRow("ntfs-3g udisks-like on a disk")
            << fuse("fuseblk", "rw,user_id=0,group_id=0,default_permissions,allow_other,blksize=4096") << uint(user)
            << 0700u << true;
        QTest::addRow("ntfs-3g udisks-like on an image")
            << fuse("fuse", "rw,user_id=0,group_id=0,default_permissions,allow_other") << uint(user) << 0700u << true;
        QTest::addRow("ntfs-3g, the group may write")
            << fuse("fuseblk", "rw,user_id=0,group_id=0,default_permissions,allow_other") << uint(user) << 0770u
            << false;
        // Without default_permissions ntfs-3g lets everyone do everything, whatever it shows.
        QTest::addRow("ntfs-3g defaults") << fuse("fuseblk", "rw,user_id=0,group_id=0,allow_other,blksize=4096")
                                          << 0u << 0777u << false;
        QTest::addRow("ntfs-3g for the user, no masks")
            << fuse("fuseblk", "rw,user_id=0,group_id=0,allow_other") << uint(user) << 0777u << false;
        QTest::addRow("ntfs-3g showing 0700 without checking it")
            << fuse("fuseblk", "rw,user_id=0,group_id=0,allow_other") << uint(user) << 0700u << false;
        // Without allow_other nobody but the mounting user may enter.
        QTest::addRow("fusefat mounted by the user")
            << fuse("fuse.fusefat", "rw,user_id=1000,group_id=1000") << uint(user) << 0777u << true;
        QTest::addRow("fusefat mounted by another user")
            << fuse("fuse.fusefat", "rw,user_id=1001,group_id=1001") << uint(other) << 0700u << false;
        // Another user's daemon shows what it likes and may change anything behind it:
        // here one that names itself ntfs-3g and shows every folder as the user's alone.
        QTest::addRow("another user's daemon, shown as the user's")
            << fuse("fuse.ntfs-3g", "rw,user_id=1001,group_id=1001,default_permissions,allow_other") << uint(user)
            << 0700u << false;
        QTest::addRow("another user's daemon that keeps modes")
            << fuse("fuse.sshfs", "rw,user_id=1001,group_id=1001,default_permissions,allow_other") << uint(user)
            << 0700u << false;
        QTest::addRow("the user's own daemon for everyone, checked")
            << fuse("fuse", "rw,user_id=1000,group_id=1000,default_permissions,allow_other") << uint(user) << 0700u
            << true;
        QTest::addRow("a FUSE line without user_id") << fuse("fuseblk", "rw,default_permissions,allow_other")
                                                     << uint(user) << 0700u << false;
    }
    void onlyTheUserWrites()
    {
        QFETCH(QByteArray, line);
        QFETCH(uint, topOwner);
        QFETCH(uint, topMode);
        QFETCH(bool, only);
        const QList<MountEntry> mounts = Mounts::parse(line);
        QCOMPARE(mounts.size(), 1);
        QCOMPARE(Mounts::onlyUserWrites(mounts.first(), uid_t(topOwner), mode_t(S_IFDIR | topMode), user), only);
    }

    // A disk without ownership is one where every user may change everything: nothing
    // on it is anyone's to keep from anyone else.
    void withoutOwnership_data()
    {
        QTest::addColumn<QByteArray>("line"); // of mountinfo
        QTest::addColumn<uint>("topMode");
        QTest::addColumn<bool>("without");
        const auto kernel = [](const char *type, const char *options) {
            return QByteArray("40 28 8:17 / /mnt/data rw,relatime - ") + type + " /dev/sdb1 rw," + options;
        };
        const auto fuse = [](const char *type, const char *options) {
            return QByteArray("50 28 0:44 / /mnt/data rw,relatime - ") + type + " /dev/sdb1 " + options;
        };
        // ntfs-3g as fstab mounts it by default checks nothing, whatever it shows.
        QTest::addRow("ntfs-3g defaults") << fuse("fuseblk", "rw,user_id=0,group_id=0,allow_other,blksize=4096")
                                          << 0777u << true;
        QTest::addRow("ntfs-3g defaults, shown closed") << fuse("fuse", "rw,user_id=0,group_id=0,allow_other")
                                                        << 0755u << true;
        QTest::addRow("ntfs-3g run by the user for everyone")
            << fuse("fuseblk", "rw,user_id=1000,group_id=1000,allow_other") << 0777u << true;
        QTest::addRow("ntfs-3g with uid=, checked, open to all")
            << fuse("fuseblk", "rw,user_id=0,group_id=0,default_permissions,allow_other") << 0777u << true;
        QTest::addRow("udisks-like, checked, the user's alone")
            << fuse("fuseblk", "rw,user_id=0,group_id=0,default_permissions,allow_other") << 0700u << false;
        QTest::addRow("checked, open to the group only")
            << fuse("fuseblk", "rw,user_id=0,group_id=0,default_permissions,allow_other") << 0775u << false;
        QTest::addRow("ntfs-3g nobody else may enter") << fuse("fuseblk", "rw,user_id=1000,group_id=1000") << 0777u
                                                       << false;
        QTest::addRow("another user's daemon for everyone")
            << fuse("fuseblk", "rw,user_id=1001,group_id=1001,allow_other") << 0777u << false;
        QTest::addRow("a FUSE line without user_id") << fuse("fuseblk", "rw,allow_other") << 0777u << false;
        QTest::addRow("a FUSE file system that keeps modes")
            << fuse("fuse.sshfs", "rw,user_id=0,group_id=0,allow_other") << 0777u << false;
        QTest::addRow("FAT, umask 000") << kernel("vfat", "uid=0,gid=0,fmask=0000,dmask=0000") << 0777u << true;
        QTest::addRow("exFAT, umask 000") << kernel("exfat", "uid=0,gid=0,fmask=0000,dmask=0000") << 0777u << true;
        QTest::addRow("FAT by fstab defaults, root's") << kernel("vfat", "uid=0,gid=0,fmask=0022,dmask=0022")
                                                       << 0755u << false;
        QTest::addRow("ext4 open to all") << kernel("ext4", "errors=remount-ro") << 0777u << false;
    }
    void withoutOwnership()
    {
        QFETCH(QByteArray, line);
        QFETCH(uint, topMode);
        QFETCH(bool, without);
        const QList<MountEntry> mounts = Mounts::parse(line);
        QCOMPARE(mounts.size(), 1);
        QCOMPARE(Mounts::withoutOwnership(mounts.first(), mode_t(S_IFDIR | topMode), user), without);
    }

    // A real disk, judged by the mount the folder lies on: its options as the kernel
    // shows them, and its top, found above the folder however deep it lies. The tests
    // run as root, who mounts the disk: `user` stands for an ordinary user.
    void aRealNtfsDisk_data()
    {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<bool>("only");
        QTest::addColumn<bool>("without"); // for an ordinary user
        QTest::addRow("udisks-like") << ImageMount::udisksLike() << true << false;
        QTest::addRow("ntfs-3g defaults") << QByteArray() << false << true;
        QTest::addRow("another user's, open to all") << QByteArray("uid=1001") << false << true;
        QTest::addRow("another user's, closed") << QByteArray("uid=1001,umask=022") << false << false;
    }
    void aRealNtfsDisk()
    {
        QFETCH(QByteArray, options);
        QFETCH(bool, only);
        QFETCH(bool, without);
        ImageMount disk(ImageMount::FileSystem::Ntfs, home("disk"), options);
        if (!disk.mounted())
            QSKIP(qPrintable(disk.why()));
        writeFile(home("disk/a/b/c/file"), "x");
        const UniqueFd deep(::open(QFile::encodeName(home("disk/a/b/c")).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        const UniqueFd local(::open(QFile::encodeName(m_home).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        QVERIFY(deep && local);
        QVERIFY(!Mounts::keepsModes(deep.get()));
        QCOMPARE(Mounts::onlyUserWrites(deep.get(), Mounts::current(), ::geteuid()), only);
        QCOMPARE(Mounts::withoutOwnership(deep.get(), Mounts::current(), user), without);
        // Its line is what tells: without it nothing is known.
        QVERIFY(!Mounts::onlyUserWrites(deep.get(), {}, ::geteuid()));
        QVERIFY(!Mounts::withoutOwnership(deep.get(), {}, user));
        QVERIFY(Mounts::keepsModes(local.get()));
        QVERIFY(!Mounts::withoutOwnership(local.get(), Mounts::current(), user));
    }
};

TOVIK_TEST_GUILESS_MAIN(TestMountAccess)
#include "tst_mountaccess.moc"
