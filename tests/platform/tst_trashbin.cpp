#include "platform/pathtext.h"
#include "platform/trashbin.h"
#include "support/fifowait.h"
#include "support/faultyfileops.h"
#include "support/sentinelhome.h"
#include "support/testhome.h"
#include "support/tmpfsmount.h"
#include "support/trashinfo.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

using tovik::test::FaultyFileOps;
using tovik::test::makeLink;
using tovik::test::present;
using tovik::test::recordedOrigin;
using tovik::test::readFile;
using tovik::test::SentinelHome;
using tovik::test::TmpfsMount;
using tovik::test::treeLines;
using tovik::test::writeFile;

class TestTrashBin : public QObject, private SentinelHome
{
    Q_OBJECT

private:
    QStringList infoFiles() const
    {
        return QDir(TrashBin().infoDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    static bool haveTool(const char *name) { return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty(); }

private slots:
    void init() { resetHome(); }
    void cleanup() { QVERIFY(m_sentinel->intact()); }

    void locationFollowsXdgDataHome()
    {
        QCOMPARE(TrashBin().location(), home(".local/share/Trash"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home("data")));
        QCOMPARE(TrashBin().location(), home("data/Trash"));
    }

    void moveWritesInfoAndKeepsIdentity()
    {
        writeFile(home("dir with blank/naïve file.txt"), "payload");
        const QString original = home("dir with blank/naïve file.txt");
        const auto before = FileOps().identify(QFile::encodeName(original));
        const TrashMove move = TrashBin().moveToTrash(QFile::encodeName(original));
        QCOMPARE(move.status, TrashMove::Status::Moved);
        QCOMPARE(move.landed, TrashBin().filesDir() + "/naïve file.txt");
        // The same item, as it now stands in the Trash (a rename moves the change time,
        // which stands in for the generation where the file system gives none).
        QVERIFY(before->sameAcrossRename(move.id));
        const auto landed = FileOps().identify(QFile::encodeName(move.landed));
        QVERIFY(landed);
        QCOMPARE(move.id, *landed);
        QVERIFY(!present(original));
        QCOMPARE(readFile(move.landed), QByteArray("payload"));
        const QByteArray info = readFile(TrashBin().infoDir() + "/naïve file.txt.trashinfo");
        QVERIFY(info.startsWith("[Trash Info]\nPath=/"));
        QVERIFY(info.contains("dir%20with%20blank/na%C3%AFve%20file.txt\n"));
        QVERIFY(info.contains("\nDeletionDate=20"));

        const auto entries = TrashBin().list();
        QVERIFY(entries);
        QCOMPARE(entries->size(), 1);
        QCOMPARE(entries->first().path, QFile::encodeName(move.landed));
        QCOMPARE(recordedOrigin(TrashBin(), entries->first()), QFile::encodeName(original));
        const qsizetype dateAt = info.indexOf("\nDeletionDate=") + 14;
        QVERIFY(QDateTime::fromString(QString::fromUtf8(info.mid(dateAt, info.indexOf('\n', dateAt) - dateAt)), Qt::ISODate)
                    .isValid());
    }

    void namesNeverReplaceOneAnother()
    {
        const TrashBin trash;
        QStringList landed;
        for (int i = 0; i < 3; ++i) {
            writeFile(home("Foo.app"), QByteArray::number(i));
            landed << QFileInfo(trash.moveToTrash(QFile::encodeName(home("Foo.app"))).landed).fileName();
        }
        // A stray item without .trashinfo holds a name too.
        writeFile(trash.filesDir() + "/Bar");
        writeFile(home("Bar"), "new");
        landed << QFileInfo(trash.moveToTrash(QFile::encodeName(home("Bar"))).landed).fileName();
        writeFile(home(".hidden"));
        landed << QFileInfo(trash.moveToTrash(QFile::encodeName(home(".hidden"))).landed).fileName();
        QCOMPARE(landed, QStringList({"Foo.app", "Foo 2.app", "Foo 3.app", "Bar 2", ".hidden"}));
        QCOMPARE(readFile(trash.filesDir() + "/Foo.app"), QByteArray("0"));
        QCOMPARE(readFile(trash.filesDir() + "/Bar"), QByteArray("data"));
        QCOMPARE(infoFiles(), QStringList({".hidden.trashinfo", "Bar 2.trashinfo", "Foo 2.app.trashinfo",
                                           "Foo 3.app.trashinfo", "Foo.app.trashinfo"}));
    }

    // Names whose .trashinfo name would not fit, or whose numbered form would not: the
    // name is cut between whole characters (a byte that is not UTF-8 being one), and
    // what is left is a real name that fits, never empty, "." or "..".
    void longNameStillFits_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addRow("254 bytes of two-byte characters") << QString(127, QChar(u'é')).toUtf8();
        QTest::addRow("four-byte characters") << QString::fromUcs4(std::u32string(63, U'\U0001F600').c_str()).toUtf8();
        QTest::addRow("three-byte characters and an extension")
            << QString(81, QChar(u'\u20AC')).toUtf8() + QByteArray(".tar.xz");
        QTest::addRow("a long extension after an early dot") << QByteArray("a.") + QByteArray(250, 'x');
        QTest::addRow("bytes that are not UTF-8") << QByteArray(80, '\xF6');
        QTest::addRow("dot-dot before bytes that are not UTF-8") << QByteArray("..") + QByteArray(80, '\xFA');
        QTest::addRow("many bytes that are not UTF-8") << QByteArray(250, '\xF6');
        QTest::addRow("stray continuation bytes") << QByteArray(250, '\x80');
        QTest::addRow("dot-dot before stray continuation bytes") << QByteArray("..") + QByteArray(250, '\xBA');
        QTest::addRow("a character cut by the limit") << QByteArray(244, 'a') + QString(3, QChar(u'é')).toUtf8();
    }

    void longNameStillFits()
    {
        QFETCH(QByteArray, name);
        const QString shown = pathShown(name);
        // Twice: the second one takes a numbered name, which must fit as well.
        for (const QByteArray &folder : {QByteArray("one"), QByteArray("two")}) {
            const QByteArray path = QFile::encodeName(home(QString::fromLatin1(folder))) + '/' + name;
            writeFile(path, "data");
            const TrashMove move = TrashBin().moveToTrash(path);
            QCOMPARE(move.status, TrashMove::Status::Moved);
            const QByteArray landed = move.landed.mid(move.landed.lastIndexOf('/') + 1);
            QVERIFY(!landed.isEmpty() && landed != "." && landed != "..");
            QVERIFY((landed + ".trashinfo").size() <= 255);
            // What is kept of the name ends on a whole character: its text is the start
            // of the name's text, with no half character shown as a stray byte.
            const QByteArray number = folder == "one" ? QByteArray() : QByteArray(" 2");
            const qsizetype dot = name.lastIndexOf('.');
            const QByteArray ext = dot > 0 ? name.mid(dot) : QByteArray();
            const QByteArray kept = landed.endsWith(number + ext) && landed.size() > number.size() + ext.size()
                                        ? landed.chopped(number.size() + ext.size())
                                        : landed.chopped(number.size());
            QVERIFY2(!kept.isEmpty() && shown.startsWith(pathShown(kept)), landed.toPercentEncoding().constData());
            struct stat info;
            QCOMPARE(::stat((QFile::encodeName(TrashBin().infoDir()) + '/' + landed + ".trashinfo").constData(), &info), 0);
        }
    }

    void whatDoesNotMove_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("error");
        using S = TrashMove::Status;
        QTest::addRow("through a linked folder") << "linked/precious.txt" << int(S::Failed) << int(FileOps::LinkOnPath);
        QTest::addRow("dot-dot") << "real/../real/x" << int(S::Failed) << EINVAL;
        QTest::addRow("missing") << "real/none" << int(S::Absent) << ENOENT;
        QTest::addRow("missing parent") << "none/x" << int(S::Absent) << ENOENT;
        QTest::addRow("relative") << "" << int(S::Failed) << EINVAL;
    }
    void whatDoesNotMove()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(int, error);
        makeLink(m_sentinel->path(), home("linked"));
        writeFile(home("real/x"));
        const TrashMove move = TrashBin().moveToTrash(QFile::encodeName(path.isEmpty() ? QStringLiteral("rel/x") : home(path)));
        QCOMPARE(int(move.status), status);
        QCOMPARE(move.error.error, error);
        QVERIFY(move.landed.isEmpty());
        QVERIFY(infoFiles().isEmpty());
        QVERIFY(present(home("real/x")));
    }

    // The scanned item itself, now in another folder put at its folder's name: the item
    // checks out, the folder does not. A hard link there may be a name of the file the
    // user was never offered to move; the move leaves it where it is and says so.
    void theScannedItemInAnotherFolderStays_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addRow("a file moved into a new folder") << "rename";
        QTest::addRow("a folder moved into a new folder") << "folder";
        QTest::addRow("a hard link in a new folder") << "link";
    }

    void theScannedItemInAnotherFolderStays()
    {
        QFETCH(QString, how);
        const QString item = home("docs/item");
        const QString content = how == "folder" ? item + "/inner" : item;
        writeFile(content, "scanned");
        const auto scanned = FileOps().scanId(QFile::encodeName(item));
        QVERIFY(scanned);

        QVERIFY(QDir().rename(home("docs"), home("docs.scanned")));
        QVERIFY(QDir().mkpath(home("docs")));
        const QByteArray aside = QFile::encodeName(home("docs.scanned/item"));
        if (how == "link")
            QCOMPARE(::link(aside.constData(), QFile::encodeName(item).constData()), 0);
        else
            QVERIFY(QDir().rename(QFile::decodeName(aside), item));
        const auto now = FileOps().scanId(QFile::encodeName(item));
        QVERIFY(now && scanned->item.sameAcrossRename(now->item) && !(scanned->parent.sameAcrossRename(now->parent)));

        const TrashMove move = TrashBin().moveToTrash(QFile::encodeName(item), scanned);
        QCOMPARE(move.status, TrashMove::Status::Changed);
        QCOMPARE(move.error, FileResult{ESTALE});
        QVERIFY(move.landed.isEmpty());
        QCOMPARE(readFile(content), QByteArray("scanned"));
        QCOMPARE(present(QFile::decodeName(aside)), how == "link");
        QVERIFY(infoFiles().isEmpty());
        QVERIFY(!present(TrashBin().filesDir() + "/item"));
    }

    // The Trash, its parts and what lies in them never move again, nor does a
    // container of this platform.
    void nothingInTheTrashMovesAgain_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("error");
        QTest::addRow("the Trash") << ".local/share/Trash" << EPERM;
        QTest::addRow("files") << ".local/share/Trash/files" << EPERM;
        QTest::addRow("info") << ".local/share/Trash/info" << EPERM;
        QTest::addRow("an item") << ".local/share/Trash/files/doc.txt" << EINVAL;
        QTest::addRow("its record") << ".local/share/Trash/info/doc.txt.trashinfo" << EINVAL;
        QTest::addRow("deep inside") << ".local/share/Trash/files/folder/inner/x" << EINVAL;
        QTest::addRow("configuration folder") << ".config" << EPERM;
    }
    void nothingInTheTrashMovesAgain()
    {
        QFETCH(QString, path);
        QFETCH(int, error);
        writeFile(home("a/doc.txt"));
        writeFile(home("b/folder/inner/x"));
        writeFile(home(".config/app/settings"));
        QCOMPARE(TrashBin().moveToTrash(QFile::encodeName(home("a/doc.txt"))).status, TrashMove::Status::Moved);
        QCOMPARE(TrashBin().moveToTrash(QFile::encodeName(home("b/folder"))).status, TrashMove::Status::Moved);
        const QStringList records = infoFiles();

        const TrashMove move = TrashBin().moveToTrash(QFile::encodeName(home(path)));
        QCOMPARE(move.status, TrashMove::Status::Failed);
        QCOMPARE(move.error.error, error);
        QVERIFY(present(home(path)));
        QCOMPARE(infoFiles(), records);
    }

    void linkMovesAsItself()
    {
        makeLink(m_sentinel->path() + "/folder", home("to-folder"));
        const TrashMove move = TrashBin().moveToTrash(QFile::encodeName(home("to-folder")));
        QCOMPARE(move.status, TrashMove::Status::Moved);
        QVERIFY(QFileInfo(move.landed).isSymLink());
        QVERIFY(TrashBin().erase(move.landed, move.id).ok());
        QVERIFY(!present(move.landed));
        QVERIFY(infoFiles().isEmpty());
    }

    // Whatever refuses, the item stays, nothing is left in the Trash, and the reason
    // given is the system's (a full disk says so).
    void failuresLeaveNoTrace_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("error");
        QTest::addRow("rename refused") << int(FaultyFileOps::Call::Rename) << QByteArray("item") << EACCES;
        QTest::addRow("rename busy") << int(FaultyFileOps::Call::Rename) << QByteArray("item") << EBUSY;
        QTest::addRow("info not writable") << int(FaultyFileOps::Call::Open) << QByteArray("item.trashinfo") << EACCES;
        QTest::addRow("no inode for the info") << int(FaultyFileOps::Call::Open) << QByteArray("item.trashinfo") << ENOSPC;
    }
    void failuresLeaveNoTrace()
    {
        QFETCH(int, call);
        QFETCH(QByteArray, name);
        QFETCH(int, error);
        writeFile(home("item"));
        auto ops = std::make_shared<FaultyFileOps>();
        ops->failOn(FaultyFileOps::Call(call), name, error);
        const TrashMove move = TrashBin({}, ops).moveToTrash(QFile::encodeName(home("item")));
        QCOMPARE(move.status, TrashMove::Status::Failed);
        QCOMPARE(move.error.error, error);
        QVERIFY(present(home("item")));
        QVERIFY(infoFiles().isEmpty());
        QVERIFY(QDir(TrashBin().filesDir()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    void listingOfAbsentOrUnreadableTrash()
    {
        const auto none = TrashBin().list();
        QVERIFY(none && none->isEmpty());
        QVERIFY(!present(TrashBin().location())); // listing creates nothing

        writeFile(TrashBin().filesDir() + "/.DS_Store");
        writeFile(TrashBin().filesDir() + "/orphan/inside", QByteArray(10000, 'z'));
        const auto two = TrashBin().list();
        QVERIFY(two);
        QCOMPARE(two->size(), 2);

        auto ops = std::make_shared<FaultyFileOps>();
        ops->failOn(FaultyFileOps::Call::Open, "files", EACCES);
        QVERIFY(!TrashBin({}, ops).list());
    }

    // The .trashinfo beside an item is read only when it is a plain file: a FIFO there,
    // or a link to one, would hold the listing (and the start, which lists the Trash) for
    // as long as nobody writes to it.
    void listingNeverWaitsOnAnInfoFile_data()
    {
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("FIFO") << false;
        QTest::newRow("link to a FIFO") << true;
    }

    void listingNeverWaitsOnAnInfoFile()
    {
        QFETCH(bool, throughLink);
        writeFile(TrashBin().filesDir() + "/item", "payload");
        QVERIFY(QDir().mkpath(TrashBin().infoDir()));
        const QString info = TrashBin().infoDir() + "/item.trashinfo";
        const QString fifo = throughLink ? home("elsewhere.fifo") : info;
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        if (throughLink)
            makeLink(fifo, info);

        std::optional<QList<TrashEntry>> entries;
        const bool finished = tovik::test::finishesBesideFifo(QFile::encodeName(fifo), [&] { entries = TrashBin().list(); });
        QVERIFY2(finished, "listing waited on the FIFO");
        QVERIFY(entries);
        QCOMPARE(entries->size(), 1);
        QCOMPARE(entries->first().name, QByteArray("item"));
        QCOMPARE(readFile(TrashBin().filesDir() + "/item"), QByteArray("payload"));
    }

    void eraseOnlyWhatLanded()
    {
        const TrashBin trash;
        writeFile(home("folder/own.txt"));
        makeLink(m_sentinel->path(), home("folder/link-out"));
        const TrashMove folder = trash.moveToTrash(QFile::encodeName(home("folder")));
        writeFile(home("file"));
        const TrashMove file = trash.moveToTrash(QFile::encodeName(home("file")));

        // Swapped for another item of the same name: left alone, with its .trashinfo.
        QVERIFY(QFile::rename(file.landed, home("kept")));
        writeFile(file.landed, "someone else's");
        QCOMPARE(trash.erase(file.landed, file.id).error, ESTALE);
        QVERIFY(present(file.landed));
        QVERIFY(infoFiles().contains("file.trashinfo"));

        QCOMPARE(trash.erase(QFile::encodeName(home("kept"))).error, EPERM);                     // not in files/
        QCOMPARE(trash.erase(trash.filesDir() + "/../info").error, EPERM);   // not an entry of files/
        QCOMPARE(trash.erase(trash.filesDir()).error, EPERM);
        QVERIFY(present(home("kept")));

        QVERIFY(trash.erase(folder.landed, folder.id).ok());
        QVERIFY(!present(folder.landed));
        QCOMPARE(infoFiles(), QStringList({"file.trashinfo"}));
    }

    // The Trash at the top of a file system may sit in a folder others can write (a
    // $topdir/.Trash of another user's), who can put something else at its name at any
    // moment after it was chosen. Nothing goes into it, comes out of it or is listed
    // from it but while it is a folder of the user's, reached without a link, that
    // nobody else may write; what a link there leads to is never touched.
    void aTopTrashIsUsedOnlyWhileItIsTheUsersOwn_data()
    {
        QTest::addColumn<QString>("swap");
        QTest::addRow("a link to a folder holding files and info") << "link";
        QTest::addRow("a folder others may write") << "writable";
        QTest::addRow("a folder of another user") << "stranger";
    }

    void aTopTrashIsUsedOnlyWhileItIsTheUsersOwn()
    {
        QFETCH(QString, swap);
        const QString location = home("top/.Trash/u");
        QVERIFY(QDir().mkpath(location));
        QCOMPARE(::chmod(QFile::encodeName(location).constData(), 0700), 0);
        const TrashBin chosen(QFile::encodeName(location), std::make_shared<FileOps>(), ::geteuid());
        writeFile(home("top/old.txt"), "old");
        const TrashMove before = chosen.moveToTrash(QFile::encodeName(home("top/old.txt")));
        QCOMPARE(before.status, TrashMove::Status::Moved);

        // A folder of the user's that happens to look like a Trash, a phantom record included.
        writeFile(home("top/project/files/doc"), "precious");
        writeFile(home("top/project/info/doc.trashinfo"), "[Trash Info]\nPath=/elsewhere/doc\n");
        writeFile(home("top/project/info/gone.trashinfo"), "[Trash Info]\nPath=/elsewhere/gone\n");
        if (swap == "link") {
            QVERIFY(QFile::rename(location, home("top/.Trash/away")));
            makeLink(home("top/project"), location);
        } else if (swap == "writable") {
            QCOMPARE(::chmod(QFile::encodeName(location).constData(), 0777), 0);
        } else if (!tovik::test::giveToAnotherUser(location)) {
            QSKIP("this machine does not let a folder be given to another user");
        }
        const QStringList project = tovik::test::treeLines(home("top/project"));

        writeFile(home("top/new.txt"), "new");
        const TrashMove move = chosen.moveToTrash(QFile::encodeName(home("top/new.txt")));
        QCOMPARE(move.status, TrashMove::Status::Failed);
        QCOMPARE(move.error, FileResult{EPERM});
        QCOMPARE(readFile(home("top/new.txt")), QByteArray("new"));
        QVERIFY(!chosen.list());
        QVERIFY(!chosen.available());
        QCOMPARE(chosen.erase(QFile::encodeName(location + "/files/doc")), FileResult{EPERM});
        QCOMPARE(chosen.erase(before.landed, before.id), FileResult{EPERM});
        QCOMPARE(chosen.putBack(before.landed, before.id, QFile::encodeName(home("top/old.txt"))),
                 FileResult{EPERM});
        QCOMPARE(chosen.removePhantomInfo(std::chrono::milliseconds(0)).removed, 0);
        QVERIFY(!chosen.reserve(QFile::encodeName(home("top/new.txt"))));
        QCOMPARE(tovik::test::treeLines(home("top/project")), project);
        QVERIFY(!present(home("top/old.txt")));
    }

    // The home Trash is where the data folder says, links and all; but a Trash folder,
    // files/ or info/ of another user there (made first where the data folder was still
    // to be made, in a folder that user may write) is not the user's Trash: nothing goes
    // into it, and nothing in it is listed or deleted.
    void aHomeTrashOfAnotherUserIsNotUsed_data()
    {
        QTest::addColumn<QString>("theirs"); // relative to the Trash folder
        QTest::addRow("the Trash folder") << ".";
        QTest::addRow("its files/") << "files";
        QTest::addRow("its info/") << "info";
    }

    void aHomeTrashOfAnotherUserIsNotUsed()
    {
        QFETCH(QString, theirs);
        const QString location = home("shared/data/Trash");
        for (const char *folder : {"files", "info"})
            QVERIFY(QDir().mkpath(location + u'/' + QLatin1String(folder)));
        writeFile(location + QStringLiteral("/files/planted"), "theirs");
        writeFile(location + QStringLiteral("/info/planted.trashinfo"), "[Trash Info]\nPath=/elsewhere/planted\n");
        if (!tovik::test::giveToAnotherUser(QDir::cleanPath(location + u'/' + theirs)))
            QSKIP("this machine does not let a folder be given to another user");
        const QStringList before = tovik::test::treeLines(location);
        const TrashBin bin(QFile::encodeName(location));
        writeFile(home("diary.txt"), "mine");

        const TrashMove move = bin.moveToTrash(QFile::encodeName(home("diary.txt")));
        QCOMPARE(move.status, TrashMove::Status::Failed);
        QCOMPARE(move.error, FileResult{EPERM});
        QCOMPARE(readFile(home("diary.txt")), QByteArray("mine"));
        QVERIFY(!bin.available());
        QVERIFY(!bin.list());
        QCOMPARE(bin.erase(QFile::encodeName(location + QStringLiteral("/files/planted"))), FileResult{EPERM});
        QCOMPARE(bin.removePhantomInfo(std::chrono::milliseconds(0)).removed, 0);
        QCOMPARE(tovik::test::treeLines(location), before);
    }

    // A file system mounted over files/ or info/ (after an emptying listed the Trash,
    // say) holds nothing that was put in this Trash: nothing in it is deleted, tidied,
    // listed or written, and the Trash's own entry is as it was once the mount goes.
    void aMountLaidOverFilesOrInfoIsNotTheTrash_data()
    {
        QTest::addColumn<QString>("over");
        QTest::addRow("files/") << "files";
        QTest::addRow("info/") << "info";
    }

    void aMountLaidOverFilesOrInfoIsNotTheTrash()
    {
        QFETCH(QString, over);
        const TrashBin trash;
        writeFile(home("doc"), "trashed");
        const TrashMove move = trash.moveToTrash(QFile::encodeName(home("doc")));
        QCOMPARE(move.status, TrashMove::Status::Moved);
        const auto listed = trash.list();
        QVERIFY(listed && listed->size() == 1);
        {
            const QString folder = QFile::decodeName(trash.location()) + u'/' + over;
            const TmpfsMount mount(folder);
            if (!mount.mounted())
                QSKIP(qPrintable(mount.why()));
            // Another disk's files under the names the Trash uses.
            writeFile(folder + "/doc", "precious");
            writeFile(folder + "/doc.trashinfo", "[Trash Info]\nPath=/elsewhere/doc\n");
            writeFile(folder + "/gone.trashinfo", "[Trash Info]\nPath=/elsewhere/gone\n");
            const QStringList laidOver = treeLines(folder);

            QCOMPARE(trash.erase(listed->first().path), FileResult{EPERM});
            QCOMPARE(trash.removePhantomInfo(std::chrono::milliseconds(0)).removed, 0);
            QVERIFY(!trash.list());
            writeFile(home("new"), "new");
            QCOMPARE(trash.moveToTrash(QFile::encodeName(home("new"))).status, TrashMove::Status::Failed);
            QCOMPARE(readFile(home("new")), QByteArray("new"));
            QCOMPARE(treeLines(folder), laidOver);
        }
        QCOMPARE(readFile(move.landed), QByteArray("trashed"));
        QVERIFY(infoFiles().contains("doc.trashinfo"));
    }

    void putBackOnlyTheSameItemAndNeverOverNew()
    {
        const TrashBin trash;
        writeFile(home("docs/report.txt"), "mine");
        const TrashMove move = trash.moveToTrash(QFile::encodeName(home("docs/report.txt")));

        writeFile(home("docs/report.txt"), "new one");
        QCOMPARE(trash.putBack(move.landed, move.id, QFile::encodeName(home("docs/report.txt"))).error, EEXIST);
        QCOMPARE(readFile(home("docs/report.txt")), QByteArray("new one"));
        QVERIFY(present(move.landed));
        QVERIFY(QFile::remove(home("docs/report.txt")));

        QCOMPARE(trash.putBack(move.landed, FileId{move.id.device, move.id.inode + 1}, QFile::encodeName(home("docs/report.txt"))).error,
                 ESTALE);
        QVERIFY(trash.putBack(move.landed, move.id, QFile::encodeName(home("docs/report.txt"))).ok());
        QCOMPARE(readFile(home("docs/report.txt")), QByteArray("mine"));
        QVERIFY(infoFiles().isEmpty());
        QCOMPARE(trash.putBack(move.landed, move.id, QFile::encodeName(home("docs/report.txt"))).error, ENOENT);
    }

    // Names are the folder's bytes, never text: an item whose name is not UTF-8 (as
    // another client may put there) is listed under that name, deleted for good, and
    // put back to a path that is not UTF-8 either.
    void aNameThatIsNotUtf8IsListedDeletedAndPutBack()
    {
        const TrashBin trash;
        const QByteArray files = QFile::encodeName(trash.filesDir()) + '/';
        const QByteArray info = QFile::encodeName(trash.infoDir()) + '/';
        const QByteArray docs = QFile::encodeName(home("docs")) + '/';
        QVERIFY(QDir().mkpath(trash.filesDir()) && QDir().mkpath(trash.infoDir()) && QDir().mkpath(home("docs")));
        const QList<QByteArray> names{"caf\xe9.txt", "na\xefve.txt"};
        for (const QByteArray &name : names) {
            writeFile(files + name, name);
            writeFile(info + name + ".trashinfo", "[Trash Info]\nPath=" + (docs + name).toPercentEncoding("/")
                                                       + "\nDeletionDate=2024-05-06T07:08:09\n");
        }
        auto entries = trash.list().value_or(QList<TrashEntry>());
        QCOMPARE(entries.size(), 2);
        std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.name < b.name; });
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(entries[i].name, names[i]);
            QCOMPARE(entries[i].path, files + names[i]);
        }

        QVERIFY(trash.erase(entries[0].path).ok());
        const auto id = trash.identify(entries[1].path);
        QVERIFY(id);
        QVERIFY(trash.putBack(entries[1].path, *id, docs + names[1]).ok());
        struct stat st;
        QCOMPARE(::lstat((docs + names[1]).constData(), &st), 0);
        QCOMPARE(st.st_size, names[1].size());
        QCOMPARE(::lstat((docs + names[0]).constData(), &st), -1);
        QVERIFY(trash.list().value_or(QList<TrashEntry>{TrashEntry{}}).isEmpty());
        QVERIFY(infoFiles().isEmpty());
    }

    // Another client empties our item and a stranger's item of the same name lands:
    // ext4 hands the freed inode number to the next item made, so (device, inode)
    // alone would take the stranger for ours.
    void strangerOnAReusedInodeIsNotOurs_data()
    {
        QTest::addColumn<bool>("putBack"); // else deleting for good
        QTest::addColumn<bool>("link");    // the stranger is a link, else a file
        QTest::addRow("delete for good, file") << false << false;
        QTest::addRow("delete for good, link") << false << true;
        QTest::addRow("put back, file") << true << false;
        QTest::addRow("put back, link") << true << true;
    }

    void strangerOnAReusedInodeIsNotOurs()
    {
        QFETCH(bool, putBack);
        QFETCH(bool, link);
        const TrashBin trash;
        writeFile(home("docs/report.txt"), "mine");
        const TrashMove move = trash.moveToTrash(QFile::encodeName(home("docs/report.txt")));
        QCOMPARE(move.status, TrashMove::Status::Moved);

        QVERIFY(trash.erase(move.landed).ok());
        if (link)
            makeLink(m_sentinel->path() + "/precious.txt", move.landed);
        else
            writeFile(move.landed, "someone else's");
        const auto stranger = trash.identify(move.landed);
        QVERIFY(stranger);
        if (stranger->inode != move.id.inode)
            qInfo("this file system did not reuse the inode; the check still runs");

        const FileResult result = putBack ? trash.putBack(move.landed, move.id, QFile::encodeName(home("docs/report.txt")))
                                          : trash.erase(move.landed, move.id);
        QCOMPARE(result.error, ESTALE);
        QVERIFY(!present(home("docs/report.txt")));
        if (link)
            QCOMPARE(QFileInfo(move.landed).symLinkTarget(), m_sentinel->path() + "/precious.txt");
        else
            QCOMPARE(readFile(move.landed), QByteArray("someone else's"));
    }

    // A run killed between writing an item's .trashinfo and its rename leaves the info
    // with no item. Only such old entries go: anything else in info/ stays, and so does a
    // young one, which may belong to a move another client has under way.
    void phantomInfoEntries()
    {
        const TrashBin trash;
        const auto old = [&](const QString &name) {
            const QString path = trash.infoDir() + u'/' + name;
            const struct timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 120, 0}};
            QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0);
        };
        writeFile(home("kept.txt"));
        QCOMPARE(trash.moveToTrash(QFile::encodeName(home("kept.txt"))).status, TrashMove::Status::Moved);
        old("kept.txt.trashinfo");
        for (const char *name : {"gone.txt.trashinfo", "notes.txt", ".trashinfo", "link.trashinfo"}) {
            writeFile(trash.infoDir() + u'/' + QLatin1String(name), "[Trash Info]\n");
            old(QLatin1String(name));
        }
        makeLink(home("nowhere"), trash.filesDir() + "/link"); // a dangling link is an item
        writeFile(trash.infoDir() + "/young.txt.trashinfo", "[Trash Info]\n");
        QVERIFY(QDir().mkpath(trash.infoDir() + "/folder.trashinfo"));
        old("folder.trashinfo");
        makeLink(m_sentinel->path() + "/precious.txt", trash.infoDir() + "/outside.trashinfo");
        old("outside.trashinfo");

        const TrashBin::PhantomTidy tidy = trash.removePhantomInfo();
        QCOMPARE(tidy.removed, 1);
        // The young one is due within the minimum age.
        QVERIFY(tidy.nextDue && *tidy.nextDue > std::chrono::milliseconds(0) && *tidy.nextDue <= TrashBin::phantomMinAge);
        QCOMPARE(infoFiles(), QStringList({".trashinfo", "kept.txt.trashinfo", "link.trashinfo", "notes.txt",
                                           "outside.trashinfo", "young.txt.trashinfo"}));
        QVERIFY(QFileInfo(trash.infoDir() + "/folder.trashinfo").isDir());
        QCOMPARE(trash.list()->size(), 2);

        // Without files/ every entry would look like a phantom: nothing is touched then.
        QVERIFY(trash.erase(trash.filesDir() + "/kept.txt").ok());
        QVERIFY(QFile::remove(trash.filesDir() + "/link"));
        QVERIFY(QDir(trash.filesDir()).removeRecursively());
        QCOMPARE(trash.removePhantomInfo(), TrashBin::PhantomTidy{});
        QVERIFY(infoFiles().contains("link.trashinfo"));
    }

    void reservedSlotForAnotherMover()
    {
        const TrashBin trash;
        writeFile(trash.filesDir() + "/App.app");
        const auto slot = trash.reserve(QFile::encodeName(home("App.app")));
        QVERIFY(slot);
        QCOMPARE(slot->landed, trash.filesDir() + "/App 2.app");
        QVERIFY(present(slot->infoPath));
        trash.release(*slot);
        QVERIFY(!present(slot->infoPath));
    }

    void othersListAndRestoreWhatWeMoved()
    {
        if (!haveTool("trash-list") || !haveTool("trash-restore"))
            QSKIP("trash-cli is not installed (scripts/setup installs it)");
        writeFile(home("notes/a b.txt"), "words");
        QCOMPARE(TrashBin().moveToTrash(QFile::encodeName(home("notes/a b.txt"))).status, TrashMove::Status::Moved);

        QProcess list;
        list.start("trash-list", {});
        QVERIFY(list.waitForFinished(tovik::test::patience));
        QVERIFY2(list.readAllStandardOutput().contains(QFile::encodeName(home("notes/a b.txt"))),
                 "trash-list does not show the original path");

        QProcess restore;
        restore.setWorkingDirectory(m_home);
        restore.start("trash-restore", {home("notes")});
        restore.write("0\n");
        restore.closeWriteChannel();
        QVERIFY(restore.waitForFinished(tovik::test::patience));
        QCOMPARE(readFile(home("notes/a b.txt")), QByteArray("words"));
        QVERIFY(infoFiles().isEmpty());
    }

    void weCountAndEmptyWhatOthersMoved()
    {
        if (!haveTool("trash-put"))
            QSKIP("trash-cli is not installed (scripts/setup installs it)");
        writeFile(home("theirs/x.log"), "log");
        writeFile(home("theirs/x.log.dir/inner"));
        makeLink(m_sentinel->path() + "/precious.txt", home("theirs/x.log.dir/out"));
        for (const char *name : {"theirs/x.log", "theirs/x.log.dir"}) {
            QProcess put;
            put.start("trash-put", {home(name)});
            QVERIFY(put.waitForFinished(tovik::test::patience));
            QCOMPARE(put.exitCode(), 0);
        }
        const auto entries = TrashBin().list();
        QVERIFY(entries);
        QCOMPARE(entries->size(), 2);
        QStringList originals;
        for (const TrashEntry &entry : *entries) {
            originals << QFile::decodeName(recordedOrigin(TrashBin(), entry));
            QVERIFY(TrashBin().erase(entry.path).ok());
        }
        originals.sort();
        QCOMPARE(originals, QStringList({home("theirs/x.log"), home("theirs/x.log.dir")}));
        QVERIFY(TrashBin().list()->isEmpty());
        QVERIFY(infoFiles().isEmpty());
    }
};

TOVIK_TEST_GUILESS_MAIN(TestTrashBin)
#include "tst_trashbin.moc"
