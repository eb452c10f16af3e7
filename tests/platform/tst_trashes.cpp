/*
 * Tests how Trash folders are found, chosen and used across file systems. The tests cover parsing
 * mount table lines, finding the mount that holds a path, the rules that accept or refuse a Trash
 * at the top of a file system, and moving, listing, putting back, erasing and tidying items on
 * home, tmpfs, bind, non-UTF-8 and FAT mounts. Before each test, init resets the home, and cleanup
 * checks the sentinel after it. Tests that need a mount, root or an outside tool skip with the
 * helper's reason. Paths reach Trashes as bytes, and in expected locations U stands for the user's
 * uid.
 */
#include "platform/trashes.h"
#include "support/bindmount.h"
#include "support/sentinelhome.h"
#include "support/testhome.h"
#include "support/tmpfsmount.h"
#include "support/trashinfo.h"
#include "support/imagemount.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using tovik::test::BindMount;
using tovik::test::makeLink;
using tovik::test::mountsInHome;
using tovik::test::present;
using tovik::test::readFile;
using tovik::test::SentinelHome;
using tovik::test::TmpfsMount;
using tovik::test::ImageMount;
using tovik::test::treeLines;
using tovik::test::writeFile;

namespace {

// Uses lstat, so a link reports its own mode rather than its target's. An unreadable path gives 0,
// which fails every mode check below, such as the comparison of the masked mode with 0700.
mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// What the system lists in a folder, by the bytes of each name.
QList<QByteArray> namesIn(const QByteArray &folder)
{
    QList<QByteArray> names;
    // When opendir fails, dir stays null and the loop condition yields null at once, so an
    // unreadable folder lists as empty.
    DIR *dir = ::opendir(folder.constData());
    while (const dirent *d = dir ? ::readdir(dir) : nullptr) {
        if (qstrcmp(d->d_name, ".") != 0 && qstrcmp(d->d_name, "..") != 0)
            names.append(QByteArray(d->d_name));
    }
    if (dir)
        ::closedir(dir);
    // Sorted so that comparisons with a literal list, such as {"a.jpg", "b.jpg"}, do not depend on
    // readdir order.
    std::sort(names.begin(), names.end());
    return names;
}

// Opens the path as raw bytes, so a name that is not UTF-8 reaches the system unchanged. Any
// failure gives an empty array, indistinguishable from an empty file.
QByteArray contentAt(const QByteArray &path)
{
    QFile file;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    // With AutoCloseHandle the QFile closes fd once it has taken it. When the QFile does not open,
    // this branch closes the descriptor itself.
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return {};
    }
    return file.readAll();
}

// True when the name is found as an executable on the standard search path.
bool haveTool(const char *name)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

} // namespace

// Each slot works below the test home from SentinelHome, reached through home() and m_home. The
// sentinel checked in cleanup must stay intact after every test.
class TestTrashes : public QObject, private SentinelHome
{
    Q_OBJECT

private:
    // Read once; it names .Trash-<uid> folders and is the owner the rules compare against.
    const uid_t m_uid = ::getuid();
    QString uidText() const { return QString::number(m_uid); }

private slots:
    // Qt runs init before each test function, so every test starts from a reset home.
    void init() { resetHome(); }
    void cleanup() { QVERIFY(m_sentinel->intact()); }

    // Each row is one mountinfo line. The expected fields are the device number, root, mount
    // point, file system type, mount id (the line's first field) and the options after the source.
    void mountinfoIsRead_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QList<MountEntry>>("expected");
        // The "8:2" field must parse to the same number that makedev packs from major 8 and minor
        // 2.
        const quint64 dev8_2 = quint64(::makedev(8, 2));
        QTest::addRow("plain") << QByteArray("29 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n")
                               << QList<MountEntry>{{dev8_2, "/", "/", "ext4", 29, "rw"}};
        QTest::addRow("no optional fields") << QByteArray("29 1 8:2 / /data rw - ext4 /dev/sda2 rw")
                                            << QList<MountEntry>{{dev8_2, "/", "/data", "ext4", 29, "rw"}};
        QTest::addRow("several optional fields")
            << QByteArray("29 1 8:2 / /data rw shared:1 master:2 - xfs /dev/sda2 rw")
            << QList<MountEntry>{{dev8_2, "/", "/data", "xfs", 29, "rw"}};
        // Octal escapes as the mount table writes them: \040 is a blank and \134 a backslash, and
        // both come back decoded in root and mount point.
        QTest::addRow("escaped blank and backslash")
            << QByteArray("40 29 8:2 /a\\040b /media/My\\040Disk\\134x rw - ext4 /dev/sda2 rw")
            << QList<MountEntry>{{dev8_2, "/a b", "/media/My Disk\\x", "ext4", 40, "rw"}};
        QTest::addRow("bind mount of a folder") << QByteArray("41 29 8:2 /home/u/src /srv/src rw - ext4 /dev/sda2 rw")
                                                << QList<MountEntry>{{dev8_2, "/home/u/src", "/srv/src", "ext4", 41, "rw"}};
        // The options after the source are kept whole, commas and '=' included.
        QTest::addRow("options of an NTFS disk through FUSE")
            << QByteArray("50 28 7:1 / /media/u/Disk rw,relatime - fuseblk /dev/loop1 "
                          "rw,user_id=0,group_id=0,default_permissions,allow_other,blksize=4096")
            << QList<MountEntry>{{quint64(::makedev(7, 1)), "/", "/media/u/Disk", "fuseblk", 50,
                                  "rw,user_id=0,group_id=0,default_permissions,allow_other,blksize=4096"}};
        // Each line fails one check: too few fields, a non-numeric device, a relative mount point,
        // no "-" separator, or a non-numeric mount id. Not one of them yields an entry.
        QTest::addRow("broken lines left out")
            << QByteArray("garbage\n29 1 x:2 / / rw - ext4 a rw\n29 1 8:2 / relative rw - ext4 a rw\n29 1 8:2 / /x rw\n"
                          "x 1 8:2 / /y rw - ext4 a rw\n")
            << QList<MountEntry>{};
    }

    void mountinfoIsRead()
    {
        QFETCH(QByteArray, line);
        QFETCH(QList<MountEntry>, expected);
        QCOMPARE(Mounts::parse(line), expected);
    }

    // holding picks the mount whose point is the longest whole-component prefix of the path, and
    // the later entry on ties. So "/media/diskette" falls to "/" rather than "/media/disk", and an
    // empty list gives null.
    void theClosestMountHoldsAPath()
    {
        const QList<MountEntry> mounts{{1, "/", "/", "ext4", 0, {}}, {2, "/", "/media/disk", "ext4", 0, {}},
                                       {3, "/", "/media/disk/inner", "vfat", 0, {}}, {4, "/", "/media/disk", "xfs", 0, {}}};
        QCOMPARE(Mounts::holding(mounts, "/home/u")->device, 1u);
        QCOMPARE(Mounts::holding(mounts, "/media/disk")->device, 4u); // the later mount covers the earlier
        QCOMPARE(Mounts::holding(mounts, "/media/disk/a/b")->device, 4u);
        QCOMPARE(Mounts::holding(mounts, "/media/disk/inner/x")->device, 3u);
        QCOMPARE(Mounts::holding(mounts, "/media/diskette")->device, 1u);
        QVERIFY(!Mounts::holding({}, "/x"));
        // Local types are accepted; procfs, network, FUSE-over-SSH and automount types are not.
        QVERIFY(Mounts::isLocal("ext4") && Mounts::isLocal("tmpfs") && Mounts::isLocal("vfat"));
        QVERIFY(!Mounts::isLocal("proc") && !Mounts::isLocal("nfs4") && !Mounts::isLocal("fuse.sshfs")
                && !Mounts::isLocal("autofs"));
    }

    // The top of a file system stands in for an ordinary folder: the rules look only
    // at what is in it.
    void theTopTrashIsChosenByTheRules_data()
    {
        // Setup is a ';'-separated list of steps, each a word and an optional octal mode, applied
        // in order by the test below.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("expected"); // the chosen location below the top; empty for none
        QTest::addColumn<QString>("problem");  // part of the reason when none

        // U is replaced by the uid before comparing. With no setup, topTrash itself creates
        // .Trash-<uid>.
        QTest::addRow("nothing there: the user's own is made") << "" << ".Trash-U" << "";
        QTest::addRow("shared with the sticky bit") << "shared 1777" << ".Trash/U" << "";
        QTest::addRow("shared without the sticky bit") << "shared 0777" << ".Trash-U" << "";
        QTest::addRow("shared is a link") << "shared-link" << ".Trash-U" << "";
        // A .Trash/<uid> that others can write to is passed over for .Trash-<uid>, not refused
        // outright.
        QTest::addRow("shared folder of the user writable by others") << "shared 1777;uid 0777" << ".Trash-U" << "";
        QTest::addRow("shared folder of the user is a link") << "shared 1777;uid-link" << ".Trash-U" << "";
        // Once .Trash-<uid> exists with a bad mode, the choice fails instead of falling back or
        // changing the mode.
        QTest::addRow("own folder group-writable") << "own 0770" << "" << "can be written by other users";
        QTest::addRow("own folder writable by all") << "own 0707" << "" << "can be written by other users";
        QTest::addRow("own folder is a link") << "own-link" << "" << "is a link";
        QTest::addRow("own folder is a file") << "own-file" << "" << "is not a folder";
        QTest::addRow("own folder kept as it is") << "own 0700" << ".Trash-U" << "";
        // Whoever else may rename entries of the folder holding the Trash could swap it
        // for another folder of the user's.
        QTest::addRow("top writable by its group") << "top 0775" << "" << "can be renamed by other users";
        QTest::addRow("own folder in a top writable by all") << "own 0700;top 0777" << ""
                                                             << "can be renamed by other users";
        QTest::addRow("top of another user's") << "top-stranger" << "" << "can be renamed by other users";
        // The sticky bit keeps others from renaming the user's entries, so a top writable by all
        // is accepted here.
        QTest::addRow("top writable by all with the sticky bit") << "top 1777" << ".Trash-U" << "";
        QTest::addRow("shared of another user's") << "shared 1777;shared-stranger" << ".Trash-U" << "";
        QTest::addRow("the user's folder in a shared of another user's")
            << "shared 1777;uid 0700;shared-stranger" << ".Trash-U" << "";
    }

    void theTopTrashIsChosenByTheRules()
    {
        QFETCH(QString, setup);
        QFETCH(QString, expected);
        QFETCH(QString, problem);
        // An ordinary folder plays the top, and elsewhere is the target of every link step.
        const QString top = home("disk");
        QDir().mkpath(top);
        QDir().mkpath(home("elsewhere"));
        const QString shared = top + "/.Trash";
        const QString own = top + "/.Trash-" + uidText();
        for (const QString &step : setup.split(';', Qt::SkipEmptyParts)) {
            const QStringList words = step.split(' ');
            // The mode is read in base 8, so "1777" gives 01777; a step with no mode word gets 0.
            const mode_t mode = words.size() > 1 ? mode_t(words.at(1).toUInt(nullptr, 8)) : 0;
            if (words.first() == "shared") {
                QVERIFY(QDir().mkpath(shared));
                QCOMPARE(::chmod(QFile::encodeName(shared).constData(), mode), 0);
            } else if (words.first() == "shared-link") {
                // The link target is made sticky and writable by all, so only its being a link can
                // be the reason it is not used.
                QCOMPARE(::chmod(QFile::encodeName(home("elsewhere")).constData(), 01777), 0);
                makeLink(home("elsewhere"), shared);
            } else if (words.first() == "uid") {
                QVERIFY(QDir().mkpath(shared + '/' + uidText()));
                QCOMPARE(::chmod(QFile::encodeName(shared + '/' + uidText()).constData(), mode), 0);
            } else if (words.first() == "uid-link") {
                makeLink(home("elsewhere"), shared + '/' + uidText());
            } else if (words.first() == "own") {
                QVERIFY(QDir().mkpath(own));
                QCOMPARE(::chmod(QFile::encodeName(own).constData(), mode), 0);
            } else if (words.first() == "own-link") {
                makeLink(home("elsewhere"), own);
            } else if (words.first() == "own-file") {
                writeFile(own);
            } else if (words.first() == "top") {
                QCOMPARE(::chmod(QFile::encodeName(top).constData(), mode), 0);
            } else if (words.first() == "top-stranger" || words.first() == "shared-stranger") {
                const QString folder = words.first() == "top-stranger" ? top : shared;
                // A uid other than the user's stands for a stranger; chown to it needs root.
                if (::chown(QFile::encodeName(folder).constData(), m_uid + 4242, gid_t(-1)) != 0)
                    QSKIP("giving a folder to another user needs root");
            }
        }
        // Snapshot of the whole home, so a refusal can be shown to create or change nothing.
        const QStringList before = treeLines(m_home);

        const Trashes::TopChoice choice = Trashes::topTrash(QFile::encodeName(top), m_uid);
        if (expected.isEmpty()) {
            QVERIFY(choice.location.isEmpty());
            QVERIFY2(choice.problem.contains(problem), qPrintable(choice.problem));
            // Even when the refusal is about the top, the reason names the user's .Trash-<uid>
            // path.
            QVERIFY(choice.problem.contains(own)); // the reason names the folder
            QCOMPARE(treeLines(m_home), before);   // nothing made, nothing changed
            return;
        }
        // With uid 1000, ".Trash/U" becomes top + "/.Trash/1000" and ".Trash-U" becomes top +
        // "/.Trash-1000".
        const QString location = top + '/' + QString(expected).replace('U', uidText());
        QCOMPARE(QFile::decodeName(choice.location), location);
        QVERIFY(choice.problem.isEmpty());
        // The chosen folder must end up 0700 whether it was found or made.
        QCOMPARE(modeOf(location) & 07777, mode_t(0700));
        // Asked again without making anything, the same folder is the one there.
        QVERIFY(Trashes::topTrashesAt(QFile::encodeName(top), m_uid).contains(QFile::encodeName(location)));
    }

    // The folder named for the stranger's uid is owned by the running user, so its owner does not
    // match the uid asked for.
    void aFolderOfAnotherUserIsNotUsed()
    {
        // Another user is played by asking for a uid that owns nothing here.
        const uid_t stranger = m_uid + 4242;
        const QString top = home("disk");
        QDir().mkpath(top + "/.Trash-" + QString::number(stranger));
        QCOMPARE(::chmod(QFile::encodeName(top + "/.Trash-" + QString::number(stranger)).constData(), 0700), 0);
        const Trashes::TopChoice choice = Trashes::topTrash(QFile::encodeName(top), stranger);
        QVERIFY(choice.location.isEmpty());
        QVERIFY2(choice.problem.contains("belongs to another user"), qPrintable(choice.problem));
        // The lookup that creates nothing refuses the same folder and lists nothing.
        QVERIFY(Trashes::topTrashesAt(QFile::encodeName(top), stranger).isEmpty());

        // In a shared .Trash the stranger's folder there is passed over for its own.
        QVERIFY(QDir().mkpath(top + "/.Trash/" + uidText()));
        QCOMPARE(::chmod(QFile::encodeName(top + "/.Trash").constData(), 01777), 0);
        QCOMPARE(::chmod(QFile::encodeName(top + "/.Trash/" + uidText()).constData(), 0700), 0);
        QCOMPARE(Trashes::topTrash(QFile::encodeName(top), m_uid).location,
                 QFile::encodeName(top + "/.Trash/" + uidText()));
        // Only the shared .Trash/<uid> is listed; .Trash-<stranger>, though the user owns it, does
        // not carry the user's uid in its name.
        QCOMPARE(Trashes::topTrashesAt(QFile::encodeName(top), m_uid),
                 QList<QByteArray>{QFile::encodeName(top + "/.Trash/" + uidText())});
    }

    // Listing without creating leaves an empty top empty, unlike topTrash, which creates
    // .Trash-<uid>.
    void withoutMakingNothingIsMade()
    {
        const QString top = home("disk");
        QDir().mkpath(top);
        QVERIFY(Trashes::topTrashesAt(QFile::encodeName(top), m_uid).isEmpty());
        QVERIFY(QDir(top).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    // A file on the home file system goes to the default TrashBin, and that bin heads the list
    // from all().
    void anItemOnTheHomeFileSystemGoesToTheHomeTrash()
    {
        writeFile(home("notes.txt"));
        const Trashes trashes(TrashBin(), mountsInHome());
        const Trashes::Choice choice = trashes.trashFor(QFile::encodeName(home("notes.txt")));
        QVERIFY(choice.bin);
        QCOMPARE(choice.bin->location(), TrashBin().location());
        QCOMPARE(trashes.all().size() >= 1, true);
        QCOMPARE(trashes.all().first().location(), TrashBin().location());
    }

    // A second file system where the machine allows one.
    void anItemOnAnotherFileSystemGoesToItsOwnTrash()
    {
        // A tmpfs mounted inside the home; the test skips with the helper's reason when it cannot
        // mount.
        TmpfsMount disk(home("code"));
        if (!disk.mounted())
            QSKIP(qPrintable(disk.why()));
        writeFile(home("code/app/node_modules/x.js"), "js");
        const QByteArray item = QFile::encodeName(home("code/app/node_modules"));
        const Trashes trashes(TrashBin(), mountsInHome());
        const Trashes::Choice choice = trashes.trashFor(item);
        QVERIFY2(choice.bin, qPrintable(choice.problem));
        // The Trash sits at the top of the tmpfs, named with the uid.
        const QString location = home("code/.Trash-") + uidText();
        QCOMPARE(choice.bin->location(), location);
        QCOMPARE(modeOf(location) & 07777, mode_t(0700));

        // The identity is taken before the move, so the moved entry's id can be shown to be the
        // same object.
        const auto before = FileOps().identify(item);
        const TrashMove move = choice.bin->moveToTrash(item);
        QCOMPARE(move.status, TrashMove::Status::Moved);
        // The item lands under files/ with its last path component as its name.
        QCOMPARE(move.landed, QFile::encodeName(location + "/files/node_modules"));
        QVERIFY(before->sameAcrossRename(move.id)); // tmpfs gives no generation: the change time moved
        // Another client restores it from the absolute path.
        QVERIFY(readFile(location + "/info/node_modules.trashinfo").contains("\nPath=" + item.toPercentEncoding("/") + '\n'));

        // Listed and counted with the home Trash, and acted on where it is.
        const auto entries = trashes.list();
        QVERIFY(entries);
        QCOMPARE(entries->size(), 1);
        QCOMPARE(entries->first().path, move.landed);
        QCOMPARE(tovik::test::recordedOrigin(*trashes.holding(move.landed), entries->first()), item);
        QCOMPARE(trashes.holding(move.landed)->location(), location);
        QVERIFY(trashes.watchedFolders().contains(location + "/files"));
        QCOMPARE(trashes.identify(move.landed), move.id);
        // putBack with the id from the move returns an empty FileResult, and the content is back
        // in place.
        QCOMPARE(trashes.putBack(move.landed, move.id, item), FileResult{});
        QCOMPARE(readFile(home("code/app/node_modules/x.js")), QByteArray("js"));
        const TrashMove again = trashes.trashFor(item).bin->moveToTrash(item);
        // Erasing with a default FileId is refused with ESTALE and deletes nothing. With the
        // move's id, both the item and its record go, as the two empty-folder checks confirm.
        QCOMPARE(trashes.erase(again.landed, FileId{}), FileResult{ESTALE}); // not that item
        QCOMPARE(trashes.erase(again.landed, again.id), FileResult{});
        QVERIFY(QDir(location + "/files").isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        QVERIFY(QDir(location + "/info").isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

        // A path that merely looks like a Trash's files/ is none of them.
        writeFile(home("code/fake/files/x"));
        // Neither holding nor erase accepts a path outside a known Trash: erase gives EPERM and
        // the file stays.
        QVERIFY(!trashes.holding(QFile::encodeName(home("code/fake/files/x"))));
        QCOMPARE(trashes.erase(QFile::encodeName(home("code/fake/files/x"))), FileResult{EPERM});
        QVERIFY(present(home("code/fake/files/x")));
    }

    // A record whose item is gone from files/ counts as a phantom. With a zero duration,
    // removePhantomInfo removes exactly that one record.
    void aPhantomInAnotherTrashIsTidied()
    {
        TmpfsMount disk(home("code"));
        if (!disk.mounted())
            QSKIP(qPrintable(disk.why()));
        writeFile(home("code/a"));
        const Trashes trashes(TrashBin(), mountsInHome());
        const TrashMove move = trashes.trashFor(QFile::encodeName(home("code/a"))).bin->moveToTrash(QFile::encodeName(home("code/a")));
        QCOMPARE(move.status, TrashMove::Status::Moved);
        QVERIFY(QFile::remove(QFile::decodeName(move.landed))); // the item gone, its record left
        QCOMPARE(trashes.removePhantomInfo(std::chrono::milliseconds(0)).removed, 1);
        QVERIFY(!present(home("code/.Trash-") + uidText() + "/info/a.trashinfo"));
    }

    // A member of the group that may write to the top swaps the user's Trash with
    // another folder of the user's that holds a files/ folder: what an emptying deletes
    // is then that folder's files. Neither the choice nor a Trash chosen before goes
    // there any more.
    void aTrashWhoseNameOthersMayChangeIsLeftAlone()
    {
        TmpfsMount disk(home("data"));
        if (!disk.mounted())
            QSKIP(qPrintable(disk.why()));
        writeFile(home("data/junk.log"), "junk");
        writeFile(home("data/backup/files/thesis.odt"), "keep");
        writeFile(home("data/notes.txt"), "notes");
        const Trashes trashes(TrashBin(), mountsInHome());
        const QByteArray junk = QFile::encodeName(home("data/junk.log"));
        // The bin is kept from before the swap, to show that it refuses too once its folder's name
        // can change.
        const auto chosen = trashes.trashFor(junk).bin;
        QVERIFY(chosen);
        QCOMPARE(chosen->moveToTrash(junk).status, TrashMove::Status::Moved);
        // The top becomes group-writable (setgid included), so the group could rename the Trash.
        QCOMPARE(::chmod(QFile::encodeName(home("data")).constData(), 02775), 0);
        const QString trash = home("data/.Trash-") + uidText();
        // RENAME_EXCHANGE swaps the two names atomically. The .Trash-<uid> path now holds the
        // backup folder with its files/thesis.odt, and backup holds the real Trash.
        QCOMPARE(::renameat2(AT_FDCWD, QFile::encodeName(trash).constData(), AT_FDCWD,
                             QFile::encodeName(home("data/backup")).constData(), RENAME_EXCHANGE),
                 0);
        const QStringList before = treeLines(home("data"));

        const auto entries = trashes.list();
        QVERIFY(entries);
        // Nothing under the swapped path may be listed. Erasing whatever is listed must still
        // leave data's tree unchanged, which is checked further down.
        for (const TrashEntry &entry : *entries) {
            QVERIFY2(!entry.path.startsWith(QFile::encodeName(trash)), entry.path.constData());
            trashes.erase(entry.path);
        }
        const QByteArray thesis = QFile::encodeName(trash + "/files/thesis.odt");
        // The Trashes set and the bin chosen before both refuse the thesis with EPERM.
        QCOMPARE(trashes.erase(thesis), FileResult{EPERM});
        QCOMPARE(chosen->erase(thesis), FileResult{EPERM});
        // The earlier bin now lists nothing, no bin is chosen for a new item, and moving into the
        // old bin is refused.
        QVERIFY(!chosen->list());
        QVERIFY(!trashes.trashFor(QFile::encodeName(home("data/notes.txt"))).bin);
        QCOMPARE(chosen->moveToTrash(QFile::encodeName(home("data/notes.txt"))).error, FileResult{EPERM});
        // Tidying removes nothing, so no record in the swapped folder is touched.
        QCOMPARE(trashes.removePhantomInfo(std::chrono::milliseconds(0)).removed, 0);
        QCOMPARE(treeLines(home("data")), before);
        QCOMPARE(readFile(trash + "/files/thesis.odt"), QByteArray("keep"));
    }

    void aMountPointHasNoTrash()
    {
        TmpfsMount disk(home("code"));
        if (!disk.mounted())
            QSKIP(qPrintable(disk.why()));
        writeFile(home("code/a"));
        // isMountTop holds only for the mounted folder itself, not for a file inside it or for the
        // home above it.
        QVERIFY(Mounts::isMountTop(QFile::encodeName(home("code"))));
        QVERIFY(!Mounts::isMountTop(QFile::encodeName(home("code/a"))));
        QVERIFY(!Mounts::isMountTop(QFile::encodeName(m_home)));
        // Choosing a Trash for the mount top itself fails, and the reason says why.
        const Trashes::Choice choice = Trashes().trashFor(QFile::encodeName(home("code")));
        QVERIFY(!choice.bin);
        QVERIFY2(choice.problem.contains("is a mounted file system"), qPrintable(choice.problem));
        // Deleting for good never empties it either.
        QCOMPARE(FileOps().remove(QFile::encodeName(home("code"))), FileResult{EBUSY});
        QVERIFY(present(home("code/a")));
    }

    // A rename crosses no mount, not even one of a folder of the same file system: each
    // item goes to the Trash on its own mount, the home Trash only for the home Trash's.
    // Each setup binds one folder at "code" and again at "again", where the same Trash
    // is reached a second time.
    void anItemGoesToTheTrashOnItsOwnMount_data()
    {
        // "home" binds a home folder; "disk" binds disk/src on a tmpfs; "home trash" binds disk/u
        // at view, where the home Trash lives.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("trashes"); // for each item, "home" or its Trash below the home

        QTest::addRow("a folder of the home's file system bound in the home")
            << "home" << QStringList{"code/a", "elsewhere/b"} << QStringList{"code/.Trash-U", "home"};
        QTest::addRow("a folder of another file system bound in the home")
            << "disk" << QStringList{"code/a", "disk/b"} << QStringList{"code/.Trash-U", "disk/.Trash-U"};
        QTest::addRow("the home Trash's folder bound")
            << "home trash" << QStringList{"view/a", "disk/b"} << QStringList{"home", "disk/.Trash-U"};
    }

    void anItemGoesToTheTrashOnItsOwnMount()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, items);
        QFETCH(QStringList, trashes);
        // The tmpfs is made only for the disk rows and kept to the end of the test.
        std::unique_ptr<TmpfsMount> disk;
        if (setup != "home") {
            disk = std::make_unique<TmpfsMount>(home("disk"));
            if (!disk->mounted())
                QSKIP(qPrintable(disk->why()));
        }
        // The folder that gets bound: elsewhere, disk/src or disk/u, depending on the row.
        const QString source = setup == "home" ? home("elsewhere") : setup == "disk" ? home("disk/src") : home("disk/u");
        QDir().mkpath(source);
        // Both b files are written in every row. In the "home" row, disk is a plain folder of the
        // home.
        writeFile(home("elsewhere/b"), "b");
        writeFile(home("disk/b"), "b");
        writeFile(source + "/a", "a");
        writeFile(source + "/stays", "stays");
        // In the "home trash" row the binding goes to view, the folder holding the home Trash.
        BindMount code(source, home(setup == "home trash" ? "view" : "code"));
        if (!code.mounted())
            QSKIP(qPrintable(code.why()));
        // A second binding of the same folder reaches the same Trash again, which must not count
        // it twice.
        BindMount again(source, home("again"));
        QVERIFY(again.mounted());
        // In the "home trash" row the home Trash sits inside the bound folder, so items under view
        // go to it.
        const TrashBin homeBin = setup == "home trash" ? TrashBin(QFile::encodeName(home("view/.local/share/Trash"))) : TrashBin();
        const Trashes all(homeBin, mountsInHome());
        const auto trashLocation = [&](const QString &rel) {
            return rel == "home" ? homeBin.location() : home(QString(rel).replace('U', uidText()));
        };
        // Lines of Trash folders are dropped: "/.Trash-" catches top Trashes and "/Trash" the home
        // one. What is left is what the user sees.
        const auto outsideTrashes = [&] {
            QStringList lines = treeLines(m_home);
            lines.removeIf([](const QString &line) { return line.contains("/.Trash-") || line.contains("/Trash"); });
            return lines;
        };
        QVERIFY(QDir().mkpath(homeBin.filesDir())); // the home Trash and the folders above it exist already
        const QStringList before = outsideTrashes();

        QList<TrashMove> moves;
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QByteArray item = QFile::encodeName(home(items.at(i)));
            const Trashes::Choice choice = all.trashFor(item);
            QVERIFY2(choice.bin, qPrintable(choice.problem));
            QCOMPARE(choice.bin->location(), trashLocation(trashes.at(i)));
            moves.append(choice.bin->moveToTrash(item));
            QCOMPARE(moves.last().status, TrashMove::Status::Moved);
            // For example, home("code/a") lands at code/.Trash-<uid>/files/a.
            QCOMPARE(moves.last().landed, QFile::encodeName(trashLocation(trashes.at(i)) + "/files/") + item.mid(item.lastIndexOf('/') + 1));
            QVERIFY(!present(home(items.at(i))));
        }

        // Counted, watched and tidied: the Trash reached through two mounts once.
        QStringList listed;
        for (const TrashBin &bin : all.all())
            listed.append(bin.location());
        // Expected is the home Trash plus each distinct Trash used. For the "home" row that is
        // {home, code/.Trash-U}, with no entry reached through again.
        QStringList expected{homeBin.location()};
        for (const QString &rel : trashes) {
            if (!expected.contains(trashLocation(rel)))
                expected.append(trashLocation(rel));
        }
        listed.sort();
        expected.sort();
        QCOMPARE(listed, expected);
        // One listed entry for each item moved.
        QCOMPARE(all.list()->size(), items.size());
        // Each Trash other than the home one is watched at its files/ folder.
        for (const QString &location : expected)
            QVERIFY2(location == homeBin.location() || all.watchedFolders().contains(location + "/files"), qPrintable(location));

        // Put back where each came from, and nothing else anywhere changed.
        for (qsizetype i = 0; i < items.size(); ++i)
            QCOMPARE(all.putBack(moves.at(i).landed, moves.at(i).id, QFile::encodeName(home(items.at(i)))), FileResult{});
        // After every item is put back, nothing outside the Trashes differs from the snapshot.
        QCOMPARE(outsideTrashes(), before);

        const QByteArray first = QFile::encodeName(home(items.first()));
        // The first item is moved again and its file deleted, leaving only the record; tidying
        // removes that one and the list is empty.
        const TrashMove phantom = all.trashFor(first).bin->moveToTrash(first);
        QVERIFY(QFile::remove(QFile::decodeName(phantom.landed)));
        QCOMPARE(all.removePhantomInfo(std::chrono::milliseconds(0)).removed, 1);
        QCOMPARE(all.list()->size(), 0);

        // A file bound over another has no Trash to watch.
        writeFile(home("single"), "x");
        // A file bound over another file; none of the watched folders may lie under it.
        BindMount file(source + "/stays", home("single"));
        QVERIFY(file.mounted());
        for (const QByteArray &folder : all.watchedFolders())
            QVERIFY2(!folder.startsWith(QFile::encodeName(home("single"))), folder.constData());
    }

    // A disk mounted at a name that is not UTF-8 (as an old stick's label may give it):
    // no text stands for its path, so every step keeps the bytes.
    void aMountAtANameThatIsNotUtf8HasItsOwnTrash()
    {
        const QByteArray top = QFile::encodeName(m_home) + "/usb \xff\xfe";
        TmpfsMount disk(top);
        if (!disk.mounted())
            QSKIP(qPrintable(disk.why()));
        const QByteArray item = top + "/photos \xe9/a.jpg";
        QCOMPARE(::mkdir((top + "/photos \xe9").constData(), 0755), 0);
        writeFile(item, "jpeg");
        writeFile(top + "/photos \xe9/b.jpg", "stays");
        const QByteArray photos = top + "/photos \xe9";
        const Trashes trashes(TrashBin(), mountsInHome());
        const Trashes::Choice choice = trashes.trashFor(item);
        QVERIFY2(choice.bin, qPrintable(choice.problem));
        // Built with QByteArray::number, so the expected path never passes through text.
        const QByteArray location = top + "/.Trash-" + QByteArray::number(m_uid);
        QCOMPARE(choice.bin->location(), location);

        const auto id = FileOps().identify(item);
        const TrashMove move = choice.bin->moveToTrash(item);
        QCOMPARE(move.status, TrashMove::Status::Moved);
        QCOMPARE(move.landed, location + "/files/a.jpg");
        QVERIFY(id->sameAcrossRename(move.id));
        // The record names the item by its bytes, escaped, as other clients read it back.
        const QByteArray infoText = contentAt(location + "/info/a.jpg.trashinfo");
        QVERIFY2(infoText.contains("\nPath=" + item.toPercentEncoding("/") + '\n'), infoText.constData());
        // The blanks and the bytes outside UTF-8 appear percent-encoded, and the slashes stay as
        // they are.
        QVERIFY(infoText.contains("/usb%20%FF%FE/photos%20%E9/a.jpg"));

        // Listed, counted and watched with the home Trash, and acted on where it is.
        const auto entries = trashes.list();
        QVERIFY(entries);
        QCOMPARE(entries->size(), 1);
        QCOMPARE(entries->first().path, move.landed);
        QCOMPARE(trashes.holding(move.landed)->location(), location);
        QCOMPARE(tovik::test::recordedOrigin(*trashes.holding(move.landed), entries->first()), item);
        QVERIFY(trashes.watchedFolders().contains(location + "/files"));
        QCOMPARE(trashes.identify(move.landed), move.id);
        QCOMPARE(trashes.putBack(move.landed, move.id, item), FileResult{});
        // Putting back restores a.jpg beside b.jpg and adds nothing else to the folder.
        QCOMPARE(namesIn(photos), (QList<QByteArray>{"a.jpg", "b.jpg"}));
        QCOMPARE(contentAt(item), QByteArray("jpeg"));
        QCOMPARE(trashes.list()->size(), 0);

        const TrashMove again = trashes.trashFor(item).bin->moveToTrash(item);
        QCOMPARE(again.status, TrashMove::Status::Moved);
        // Erasing with the move's id removes the item and its record, and leaves b.jpg and its
        // content alone.
        QCOMPARE(trashes.erase(again.landed, again.id), FileResult{});
        QCOMPARE(trashes.list()->size(), 0);
        QCOMPARE(namesIn(photos), QList<QByteArray>{"b.jpg"});
        QCOMPARE(contentAt(photos + "/b.jpg"), QByteArray("stays"));
        QVERIFY(namesIn(location + "/files").isEmpty());
        QVERIFY(namesIn(location + "/info").isEmpty());
    }

    // FAT shows the mount's modes on every folder, the Trash included (here 0755, as
    // chmod cannot close it): it is used while it is the user's.
    void aFatFileSystemHasATrashAtItsTop()
    {
        // A FAT image mounted so the user owns it; the test skips with the helper's reason when it
        // cannot.
        ImageMount stick(ImageMount::FileSystem::Vfat, home("stick"), ImageMount::ownedByMe());
        if (!stick.mounted())
            QSKIP(qPrintable(stick.why()));
        writeFile(home("stick/photos/a.jpg"), "jpeg");
        writeFile(home("stick/photos/b.jpg"), "stays");
        const QStringList before = treeLines(home("stick/photos"));
        const QByteArray item = QFile::encodeName(home("stick/photos/a.jpg"));
        const Trashes trashes(TrashBin(), mountsInHome());
        const Trashes::Choice choice = trashes.trashFor(item);
        // Chosen even though FAT shows 0755 on the Trash, because the Trash is the user's.
        QVERIFY2(choice.bin, qPrintable(choice.problem));
        const QString location = home("stick/.Trash-") + uidText();
        QCOMPARE(choice.bin->location(), location);
        const TrashMove move = choice.bin->moveToTrash(item);
        QCOMPARE(move.status, TrashMove::Status::Moved);
        QVERIFY(!present(home("stick/photos/a.jpg")));
        QCOMPARE(trashes.list()->size(), 1);
        QCOMPARE(trashes.putBack(move.landed, move.id, item), FileResult{});
        // Putting back leaves the photos tree as it was before the move.
        QCOMPARE(treeLines(home("stick/photos")), before);
    }

    // trash-cli, an outside client, must find the item in .Trash-<uid> on the tmpfs and restore
    // it. The blank in "a b.txt" tests how the record is escaped.
    void trashCliListsAndRestoresFromAnotherFileSystem()
    {
        if (!haveTool("trash-list") || !haveTool("trash-restore"))
            QSKIP("trash-cli is not installed (scripts/setup installs it)");
        TmpfsMount disk(home("code"));
        if (!disk.mounted())
            QSKIP(qPrintable(disk.why()));
        writeFile(home("code/notes/a b.txt"), "words");
        const QByteArray item = QFile::encodeName(home("code/notes/a b.txt"));
        QCOMPARE(Trashes().trashFor(item).bin->moveToTrash(item).status, TrashMove::Status::Moved);

        QProcess list;
        list.start("trash-list", {});
        QVERIFY(list.waitForFinished(tovik::test::patience));
        // The output must contain the original absolute path as plain bytes.
        QVERIFY2(list.readAllStandardOutput().contains(item), "trash-list does not show the original path");

        QProcess restore;
        // trash-restore is given the folder and answers "0" on stdin, picking the first entry it
        // offers.
        restore.setWorkingDirectory(home("code/notes"));
        restore.start("trash-restore", {home("code/notes")});
        restore.write("0\n");
        restore.closeWriteChannel();
        QVERIFY(restore.waitForFinished(tovik::test::patience));
        QCOMPARE(readFile(home("code/notes/a b.txt")), QByteArray("words"));
        // After the restore, the record is gone from info/.
        QVERIFY(QDir(home("code/.Trash-") + uidText() + "/info").isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
};

TOVIK_TEST_GUILESS_MAIN(TestTrashes)
#include "tst_trashes.moc"
