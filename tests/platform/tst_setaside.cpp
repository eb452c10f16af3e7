#include "platform/setaside.h"
#include "platform/uniquefd.h"

#include "support/faultyfileops.h"
#include "support/imagemount.h"
#include "support/sentinel.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

using tovik::test::readFile;
using tovik::test::writeFile;

namespace {
UniqueFd openFolder(const QString &path)
{
    return UniqueFd(::open(QFile::encodeName(path).constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
} // namespace

// A folder `parent` holding the item, a folder `trash` beside it where the private
// folder is made, and `elsewhere` for what the tests swap in.
class TestSetAside : public QObject
{
    Q_OBJECT

    QString m_root;
    QString m_parent;
    QString m_trash;
    UniqueFd m_parentFd;
    UniqueFd m_trashFd;

    QString parentPath(const QString &name) const { return m_parent + u'/' + name; }
    UniqueFd pin(const QString &name) const
    {
        return UniqueFd(FileOps::pinAt(m_parentFd.get(), QFile::encodeName(name)));
    }
    // Swaps two names of the parent in one step, as a racing process would.
    void exchange(const QString &a, const QString &b) const
    {
        QCOMPARE(::renameat2(m_parentFd.get(), QFile::encodeName(a).constData(), m_parentFd.get(),
                             QFile::encodeName(b).constData(), RENAME_EXCHANGE),
                 0);
    }

private slots:
    void init()
    {
        m_root = tovik::test::freshHome();
        m_parent = m_root + QStringLiteral("/parent");
        m_trash = m_root + QStringLiteral("/trash");
        QVERIFY(QDir().mkpath(m_parent));
        QVERIFY(QDir().mkpath(m_trash + QStringLiteral("/files")));
        m_parentFd = openFolder(m_parent);
        m_trashFd = openFolder(m_trash);
        QVERIFY(m_parentFd && m_trashFd);
    }

    void cleanup()
    {
        m_parentFd.reset();
        m_trashFd.reset();
    }

    // Where the mount gives every folder the same modes (FAT and the like), a private
    // folder is one of our own whatever modes it shows; elsewhere it also shuts out
    // everyone else.
    void aPrivateFolderIsJudgedByWhatTheFileSystemKeeps_data()
    {
        QTest::addColumn<bool>("ours");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("modesKept");
        QTest::addColumn<bool>("privateEnough");
        QTest::addRow("ours, closed") << true << 0700 << true << true;
        QTest::addRow("ours, others may enter") << true << 0755 << true << false;
        QTest::addRow("ours, group may write") << true << 0770 << true << false;
        QTest::addRow("ours, modes from the mount") << true << 0755 << false << true;
        QTest::addRow("ours, the mount lets all write") << true << 0777 << false << true;
        QTest::addRow("another user's, closed") << false << 0700 << true << false;
        QTest::addRow("another user's, modes from the mount") << false << 0755 << false << false;
    }
    void aPrivateFolderIsJudgedByWhatTheFileSystemKeeps()
    {
        QFETCH(bool, ours);
        QFETCH(int, mode);
        QFETCH(bool, modesKept);
        QFETCH(bool, privateEnough);
        const uid_t owner = ours ? ::geteuid() : ::geteuid() + 1;
        QCOMPARE(SetAside::privateEnough(owner, mode_t(S_IFDIR | mode), modesKept), privateEnough);
    }

    // The checked item goes through the private folder to where it is sent, whatever
    // kind of entry it is, and nothing of the private folder stays.
    void theCheckedItemMoves_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addRow("file") << "file";
        QTest::addRow("folder") << "folder";
        QTest::addRow("link") << "link";
    }

    void theCheckedItemMoves()
    {
        QFETCH(QString, kind);
        const QString item = parentPath(QStringLiteral("item"));
        if (kind == QLatin1String("file"))
            writeFile(item, "mine");
        else if (kind == QLatin1String("folder"))
            writeFile(item + QStringLiteral("/inside"), "mine");
        else
            tovik::test::makeLink(QStringLiteral("/nonexistent"), item);
        const UniqueFd pinned = pin(QStringLiteral("item"));
        QVERIFY(pinned);
        const UniqueFd files = openFolder(m_trash + QStringLiteral("/files"));
        {
            SetAside aside = SetAside::take(m_parentFd.get(), "item", pinned.get(), m_trashFd.get());
            QCOMPARE(aside.outcome(), SetAside::Outcome::Held);
            // Only its own user may enter the private folder, which holds the item alone.
            struct stat st;
            QCOMPARE(::fstat(aside.heldIn(), &st), 0);
            QCOMPARE(st.st_uid, ::geteuid());
            QCOMPARE(st.st_mode & 07777, mode_t(0700));
            QVERIFY(aside.folderName().startsWith(SetAside::namePrefix()));
            QCOMPARE(entries(m_trash + u'/' + QFile::decodeName(aside.folderName())), QStringList{"item"});
            QVERIFY(aside.moveTo(files.get(), "landed").ok());
        }
        QCOMPARE(entries(m_parent), QStringList());
        QCOMPARE(entries(m_trash), QStringList{"files"});
        QCOMPARE(entries(m_trash + QStringLiteral("/files")), QStringList{"landed"});
    }

    // The name was swapped with another entry after the check: what arrives is not the
    // pinned item, so nothing moves on, and both go back to where the swap left them.
    void anItemSwappedInAfterTheCheckGoesBack()
    {
        writeFile(parentPath(QStringLiteral("item")), "checked");
        writeFile(parentPath(QStringLiteral("other")), "stranger");
        const UniqueFd pinned = pin(QStringLiteral("item"));
        exchange(QStringLiteral("item"), QStringLiteral("other"));
        {
            SetAside aside = SetAside::take(m_parentFd.get(), "item", pinned.get(), m_trashFd.get());
            QCOMPARE(aside.outcome(), SetAside::Outcome::Other);
            QVERIFY(aside.putBack().ok());
            QCOMPARE(aside.putBackAs(), QByteArray("item"));
        }
        QCOMPARE(readFile(parentPath(QStringLiteral("item"))), QByteArray("stranger"));
        QCOMPARE(readFile(parentPath(QStringLiteral("other"))), QByteArray("checked"));
        QCOMPARE(entries(m_trash), QStringList{"files"});
    }

    // Whatever is still held when the step ends, the checked item included, goes back:
    // an early return never leaves an item in the private folder.
    void whatIsHeldAtTheEndGoesBack_data()
    {
        QTest::addColumn<bool>("swapped");
        QTest::addRow("the checked item") << false;
        QTest::addRow("a stranger") << true;
    }

    void whatIsHeldAtTheEndGoesBack()
    {
        QFETCH(bool, swapped);
        writeFile(parentPath(QStringLiteral("item")), "checked");
        writeFile(parentPath(QStringLiteral("other")), "stranger");
        const UniqueFd pinned = pin(QStringLiteral("item"));
        if (swapped)
            exchange(QStringLiteral("item"), QStringLiteral("other"));
        writeFile(m_trash + QStringLiteral("/files/taken"), "taken");
        const UniqueFd files = openFolder(m_trash + QStringLiteral("/files"));
        {
            SetAside aside = SetAside::take(m_parentFd.get(), "item", pinned.get(), m_trashFd.get());
            QCOMPARE(aside.moveTo(files.get(), "taken").error, EEXIST);
        }
        QCOMPARE(readFile(parentPath(QStringLiteral("item"))), swapped ? QByteArray("stranger") : QByteArray("checked"));
        QCOMPARE(readFile(m_trash + QStringLiteral("/files/taken")), QByteArray("taken"));
        QCOMPARE(entries(m_trash), QStringList{"files"});
    }

    // Something took the name while the stranger was aside: it is never replaced, and
    // the stranger goes back beside it under a name nobody could foresee, never into
    // the Trash and never left where only we can reach it.
    void aTakenNameIsNeverReplaced()
    {
        writeFile(parentPath(QStringLiteral("item")), "checked");
        writeFile(parentPath(QStringLiteral("other")), "stranger");
        const UniqueFd pinned = pin(QStringLiteral("item"));
        exchange(QStringLiteral("item"), QStringLiteral("other"));
        {
            SetAside aside = SetAside::take(m_parentFd.get(), "item", pinned.get(), m_trashFd.get());
            QCOMPARE(aside.outcome(), SetAside::Outcome::Other);
            writeFile(parentPath(QStringLiteral("item")), "came later");
            QVERIFY(aside.putBack().ok());
            QVERIFY(aside.putBackAs().startsWith("tovik-put-back-"));
            QCOMPARE(readFile(parentPath(QFile::decodeName(aside.putBackAs()))), QByteArray("stranger"));
        }
        QCOMPARE(readFile(parentPath(QStringLiteral("item"))), QByteArray("came later"));
        QCOMPARE(readFile(parentPath(QStringLiteral("other"))), QByteArray("checked"));
        QCOMPARE(entries(m_parent).size(), 3);
        QCOMPARE(entries(m_trash), QStringList{"files"});
    }

    // On a disk that refuses RENAME_NOREPLACE a stranger swapped in after the check
    // still goes back without replacing anything: under its own name where nobody else
    // may write to its folder, else under one nobody could foresee.
    void withoutNoReplaceNothingIsReplaced_data()
    {
        QTest::addColumn<uint>("mode");      // of the folder the item is in
        QTest::addColumn<bool>("nameTaken"); // something came to the name meanwhile
        QTest::addColumn<bool>("ownName");   // the stranger goes back under its own name
        QTest::addRow("only the user writes there") << 0755u << false << true;
        QTest::addRow("others write there") << 0777u << false << false;
        QTest::addRow("the name taken meanwhile") << 0755u << true << false;
    }
    void withoutNoReplaceNothingIsReplaced()
    {
        QFETCH(uint, mode);
        QFETCH(bool, nameTaken);
        QFETCH(bool, ownName);
        writeFile(parentPath(QStringLiteral("item")), "checked");
        writeFile(parentPath(QStringLiteral("other")), "stranger");
        QCOMPARE(::chmod(QFile::encodeName(m_parent).constData(), mode), 0);
        tovik::test::FaultyFileOps ops;
        ops.withoutNoReplace = true;
        const UniqueFd pinned = pin(QStringLiteral("item"));
        exchange(QStringLiteral("item"), QStringLiteral("other"));
        {
            SetAside aside = SetAside::take(m_parentFd.get(), "item", pinned.get(), m_trashFd.get(), nullptr, &ops);
            QCOMPARE(aside.outcome(), SetAside::Outcome::Other);
            if (nameTaken)
                writeFile(parentPath(QStringLiteral("item")), "came later");
            QVERIFY(aside.putBack().ok());
            QCOMPARE(aside.putBackAs() == "item", ownName);
            QCOMPARE(readFile(parentPath(QFile::decodeName(aside.putBackAs()))), QByteArray("stranger"));
        }
        if (nameTaken)
            QCOMPARE(readFile(parentPath(QStringLiteral("item"))), QByteArray("came later"));
        QCOMPARE(readFile(parentPath(QStringLiteral("other"))), QByteArray("checked"));
        QCOMPARE(entries(m_trash), QStringList{"files"});
    }

    // On a real NTFS disk through ntfs-3g: the user's side sets the item aside; root's
    // helper, which gives no FileOps, moves by RENAME_NOREPLACE alone and so refuses the
    // disk; a private folder that is not the user's is removed at once. Whatever is not
    // held is where it was, and no private folder stays.
    void onAnNtfsDisk_data()
    {
        QTest::addColumn<bool>("usersDisk"); // mounted for this user, else for another
        QTest::addColumn<bool>("withOps");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("error");
        QTest::addRow("the user's side") << true << true << int(SetAside::Outcome::Held) << 0;
        QTest::addRow("root's helper") << true << false << int(SetAside::Outcome::Failed) << EINVAL;
        QTest::addRow("a disk of another user's") << false << true << int(SetAside::Outcome::Failed) << EPERM;
    }
    void onAnNtfsDisk()
    {
        QFETCH(bool, usersDisk);
        QFETCH(bool, withOps);
        QFETCH(int, outcome);
        QFETCH(int, error);
        const QByteArray options = usersDisk ? tovik::test::ImageMount::udisksLike()
                                             : "uid=" + QByteArray::number(::geteuid() + 1) + ",dmask=077,fmask=177";
        tovik::test::ImageMount disk(tovik::test::ImageMount::FileSystem::Ntfs, m_root + QStringLiteral("/disk"), options);
        if (!disk.mounted())
            QSKIP(qPrintable(disk.why()));
        const QString place = m_root + QStringLiteral("/disk/place");
        writeFile(place + QStringLiteral("/item"), "checked");
        const UniqueFd placeFd = openFolder(place);
        const UniqueFd pinned(FileOps::pinAt(placeFd.get(), "item"));
        QVERIFY(pinned);
        const FileOps ops;
        {
            SetAside aside = SetAside::take(placeFd.get(), "item", pinned.get(), placeFd.get(), nullptr,
                                            withOps ? &ops : nullptr);
            QCOMPARE(int(aside.outcome()), outcome);
            QCOMPARE(aside.error(), error);
            if (aside.outcome() == SetAside::Outcome::Held)
                QCOMPARE(entries(place), QStringList{QFile::decodeName(aside.folderName())});
        }
        QCOMPARE(entries(place), QStringList{"item"});
        QCOMPARE(readFile(place + QStringLiteral("/item")), QByteArray("checked"));
    }

    // The folder it came from is gone: the item has nowhere to go and stays in the
    // private folder, which is kept, rather than being lost or sent anywhere else.
    void withNowhereToGoTheItemStaysAside()
    {
        writeFile(parentPath(QStringLiteral("item")), "checked");
        const UniqueFd pinned = pin(QStringLiteral("item"));
        QByteArray folderName;
        {
            SetAside aside = SetAside::take(m_parentFd.get(), "item", pinned.get(), m_trashFd.get());
            QCOMPARE(aside.outcome(), SetAside::Outcome::Held);
            folderName = aside.folderName();
            QVERIFY(QDir().rmdir(m_parent));
            QCOMPARE(aside.putBack().error, ENOENT);
        }
        QCOMPARE(readFile(m_trash + u'/' + QFile::decodeName(folderName) + QStringLiteral("/item")),
                 QByteArray("checked"));
    }

    // Deleting in place goes through the same folder: the caller removes the held item
    // there. What a removal could not take goes back to its place when the step ends,
    // rather than staying hidden where only the private folder's owner could find it.
    void aDeletionHappensInsideThePrivateFolder_data()
    {
        QTest::addColumn<bool>("partly");
        QTest::addRow("whole") << false;
        QTest::addRow("partly refused") << true;
    }

    void aDeletionHappensInsideThePrivateFolder()
    {
        QFETCH(bool, partly);
        writeFile(parentPath(QStringLiteral("item/a")), "a");
        writeFile(parentPath(QStringLiteral("item/stuck")), "stuck");
        const UniqueFd pinned = pin(QStringLiteral("item"));
        tovik::test::FaultyFileOps ops;
        if (partly)
            ops.failOn(tovik::test::FaultyFileOps::Call::Unlink, "stuck", EBUSY);
        {
            SetAside aside = SetAside::take(m_parentFd.get(), "item", pinned.get(), m_parentFd.get());
            QCOMPARE(aside.outcome(), SetAside::Outcome::Held);
            QCOMPARE(ops.removeAt(aside.heldIn(), aside.name()).ok(), !partly);
        }
        QCOMPARE(entries(m_parent), partly ? QStringList{"item"} : QStringList());
        if (partly)
            QCOMPARE(entries(parentPath(QStringLiteral("item"))), QStringList{"stuck"});
    }

    void nothingAtTheNameOrABadName_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("error");
        QTest::addRow("gone") << QByteArray("gone") << int(SetAside::Outcome::Absent) << ENOENT;
        QTest::addRow("dot-dot") << QByteArray("..") << int(SetAside::Outcome::Failed) << EINVAL;
        QTest::addRow("a path") << QByteArray("sub/item") << int(SetAside::Outcome::Failed) << EINVAL;
        QTest::addRow("empty") << QByteArray() << int(SetAside::Outcome::Failed) << EINVAL;
    }

    void nothingAtTheNameOrABadName()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, outcome);
        QFETCH(int, error);
        writeFile(parentPath(QStringLiteral("sub/item")), "kept");
        const UniqueFd pinned(::open(QFile::encodeName(m_parent).constData(), O_PATH | O_CLOEXEC));
        {
            const SetAside aside = SetAside::take(m_parentFd.get(), name, pinned.get(), m_trashFd.get());
            QCOMPARE(int(aside.outcome()), outcome);
            QCOMPARE(aside.error(), error);
        }
        QCOMPARE(readFile(parentPath(QStringLiteral("sub/item"))), QByteArray("kept"));
        QCOMPARE(entries(m_trash), QStringList{"files"});
    }
};

TOVIK_TEST_GUILESS_MAIN(TestSetAside)
#include "tst_setaside.moc"
