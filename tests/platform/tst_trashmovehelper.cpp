#include "platform/trashmovestep.h"

#include "support/scanned.h"
#include "support/sentinel.h"
#include "support/testhome.h"
#include "support/trashmovefixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using tovik::test::makeTrash;
using tovik::test::readFile;
using tovik::test::runTrashMoveHelper;
using tovik::test::scannedNow;
using tovik::test::SentinelTree;
using tovik::test::writeFile;

// Root's helper program, tovik-trash-move, as pkexec starts it: what it refuses to
// read or move. Each kind of refusal is seen through the helper itself; the rest of a
// table goes through the same reading of the arguments and the same step in-process.
class TestTrashMoveHelper : public QObject
{
    Q_OBJECT

    QString m_home;

    TrashBin trash() const { return tovik::test::homeTrash(m_home); }
    TrashOwner owner() const { return tovik::test::homeTrashOwner(m_home); }

    // What the helper makes of `arguments`: the helper itself where a row stands for its
    // kind of refusal, else the same strict reading and the same step in-process, for
    // the same caller. The guard's refusal comes before the step, in the helper alone,
    // so rows that expect it always run the helper.
    int judged(const QList<QByteArray> &arguments, bool throughHelper) const
    {
        if (throughHelper)
            return runTrashMoveHelper(arguments);
        const auto request = TrashMoveRequest::fromArguments(arguments);
        if (!request)
            return TrashMoveStep::BadRequest;
        QString message;
        return TrashMoveStep(owner()).run(*request, &message);
    }

private slots:
    void init() { m_home = tovik::test::freshHome(); }

    // The helper runs as root with whatever it is given: it reads its arguments
    // strictly and moves nothing the path guard or the Trash's rules would refuse.
    void helperRefusesWhatItMustNotMove_data()
    {
        QTest::addColumn<int>("index");     // the argument replaced
        QTest::addColumn<QString>("value"); // empty: dropped; <home>, <sentinel>, <files> stand for those folders
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("throughHelper");
        const int bad = TrashMoveStep::BadRequest;
        const int refused = TrashMoveStep::Refused;
        const int badDestination = TrashMoveStep::BadDestination;
        QTest::addRow("an argument missing") << 6 << QString() << bad << true;
        QTest::addRow("relative source") << 0 << "Applications/A.app" << bad << false;
        QTest::addRow("dot-dot in the source") << 0 << "<home>/Applications/../Applications/A.app" << bad << true;
        QTest::addRow("doubled slash") << 0 << "<home>/Applications//A.app" << bad << false;
        QTest::addRow("trailing slash") << 0 << "<home>/Applications/A.app/" << bad << false;
        QTest::addRow("letters in the inode") << 3 << "12a" << bad << false;
        QTest::addRow("signed device") << 2 << "-1" << bad << false;
        QTest::addRow("inode too large") << 3 << "99999999999999999999" << bad << false;
        QTest::addRow("source outside the home") << 0 << "<sentinel>/precious.txt" << refused << true;
        QTest::addRow("the home itself") << 0 << "<home>" << refused << true;
        QTest::addRow("destination outside a Trash") << 1 << "<home>/Applications/B.app" << badDestination << true;
        QTest::addRow("destination without its .trashinfo") << 1 << "<files>/Other" << badDestination << false;
        QTest::addRow("another item's identity") << 3 << "1" << int(TrashMoveStep::ItemChanged) << true;
        QTest::addRow("another folder's identity") << 8 << "1" << int(TrashMoveStep::PathChanged) << true;
    }

    void helperRefusesWhatItMustNotMove()
    {
        QFETCH(int, index);
        QFETCH(QString, value);
        QFETCH(int, status);
        QFETCH(bool, throughHelper);
        QVERIFY(throughHelper || status != TrashMoveStep::Refused);
        SentinelTree sentinel;
        const QString source = m_home + QStringLiteral("/Applications/A.app");
        writeFile(source, "mine");
        const auto slot = trash().reserve(QFile::encodeName(source));
        QVERIFY(slot);
        QList<QByteArray> arguments =
            TrashMoveRequest{QFile::encodeName(source), QFile::encodeName(slot->landed), scannedNow(source)}
                .arguments();
        value.replace(QLatin1String("<home>"), m_home)
            .replace(QLatin1String("<sentinel>"), sentinel.path())
            .replace(QLatin1String("<files>"), trash().filesDir());
        if (value.isEmpty())
            arguments.removeAt(index);
        else
            arguments[index] = QFile::encodeName(value);

        QCOMPARE(judged(arguments, throughHelper), status);
        QCOMPARE(readFile(source), QByteArray("mine"));
        QVERIFY(sentinel.intact());
        QVERIFY(QDir(trash().filesDir()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    // The helper moves only into the calling user's own Trash: inside their home, owned
    // by them and writable by nobody else, with files/ and info/ theirs and no link.
    void helperRefusesAForeignTrash_data()
    {
        QTest::addColumn<QString>("trashFolder"); // <home>, <outside> stand for those folders
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("throughHelper");
        const QString own = QStringLiteral("<home>/.local/share/Trash");
        QTest::addRow("another user's Trash") << own << "chown trash" << true;
        QTest::addRow("files/ owned by another user") << own << "chown files" << false;
        QTest::addRow("info/ owned by another user") << own << "chown info" << false;
        QTest::addRow("group-writable Trash") << own << "chmod trash 0770" << false;
        QTest::addRow("world-writable Trash") << own << "chmod trash 0703" << false;
        // As mkdir -p makes them: others would reach through files/ what root moved in.
        QTest::addRow("files/ open to others") << own << "chmod files 0755" << true;
        QTest::addRow("info/ open to its group") << own << "chmod info 0750" << false;
        QTest::addRow("files/ is a link") << own << "link files" << true;
        QTest::addRow("a Trash outside the home") << "<outside>/Trash" << QString() << true;
        QTest::addRow("a Trash elsewhere in the home") << "<home>/deep/a/b/c/Trash" << QString() << false;
    }

    void helperRefusesAForeignTrash()
    {
        QFETCH(QString, trashFolder);
        QFETCH(QString, change);
        QFETCH(bool, throughHelper);
        SentinelTree sentinel;
        QTemporaryDir outside;
        trashFolder.replace(QLatin1String("<home>"), m_home).replace(QLatin1String("<outside>"), outside.path());
        const TrashBin bin(QFile::encodeName(trashFolder));
        const QString source = m_home + QStringLiteral("/Applications/A.app");
        writeFile(source, "mine");
        const auto slot = bin.reserve(QFile::encodeName(source));
        QVERIFY(slot);
        QVERIFY(QDir().mkpath(bin.infoDir()));
        const QByteArray trashPath = QFile::encodeName(trashFolder);
        const QHash<QString, QString> owned{{QStringLiteral("chown trash"), trashFolder},
                                            {QStringLiteral("chown files"), bin.filesDir()},
                                            {QStringLiteral("chown info"), bin.infoDir()}};
        if (owned.contains(change)) {
            if (!tovik::test::giveToAnotherUser(owned.value(change)))
                QSKIP("giving a folder to another user is not allowed here (needs root)");
        } else if (change.startsWith(QLatin1String("chmod "))) {
            const QStringList words = change.split(u' ');
            const QString folder = words.at(1) == u"files" ? QFile::decodeName(bin.filesDir())
                                   : words.at(1) == u"info" ? QFile::decodeName(bin.infoDir())
                                                            : trashFolder;
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(words.at(2).toUInt(nullptr, 8))), 0);
        }
        else if (change == QLatin1String("link files")) {
            QVERIFY(QDir(bin.filesDir()).removeRecursively());
            tovik::test::makeLink(sentinel.path(), bin.filesDir());
        }

        const TrashMoveRequest request{QFile::encodeName(source), QFile::encodeName(slot->landed),
                                       scannedNow(source)};
        QCOMPARE(judged(request.arguments(), throughHelper), int(TrashMoveStep::BadDestination));
        QCOMPARE(readFile(source), QByteArray("mine"));
        QVERIFY(sentinel.intact());
        ::chmod(trashPath.constData(), 0700);
    }

    // Root's rights move what the caller could not move alone, an item of the system's,
    // and never another user's, nor one another user may still write in: that user could
    // go on writing in it inside the caller's Trash (through a working folder held inside
    // it, say), where the caller cannot even remove what they put there. The caller here
    // is an id no account uses, owning the Trash as a caller does.
    void movesOnlyTheCallersOrRootsItems_data()
    {
        QTest::addColumn<QString>("itemOwner"); // "caller", "root" or "other"
        QTest::addColumn<QString>("change");    // "<inner|item> owner other" or "<inner|item> mode <octal>"
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");    // of the item ("") or of "inner"
        QTest::addColumn<bool>("throughHelper"); // for root as the caller, after a refusal
        const int moved = TrashMoveStep::Moved;
        const int otherUsers = TrashMoveStep::OtherUsersItem;
        const int open = TrashMoveStep::OpenToOthers;
        QTest::addRow("the caller's folder") << "caller" << QString() << moved << QString() << false;
        QTest::addRow("root's folder") << "root" << QString() << moved << QString() << false;
        QTest::addRow("root's folder holding the caller's")
            << "root" << "inner owner caller" << moved << QString() << false;
        QTest::addRow("another user's folder") << "other" << QString() << otherUsers << QString() << true;
        QTest::addRow("root's folder holding another user's")
            << "root" << "inner owner other" << otherUsers << "inner" << false;
        QTest::addRow("the caller's folder holding another user's")
            << "caller" << "inner owner other" << otherUsers << "inner" << false;
        QTest::addRow("root's folder all may write in") << "root" << "item mode 1777" << open << QString() << false;
        QTest::addRow("root's folder its group may write in")
            << "root" << "item mode 0775" << open << QString() << false;
        QTest::addRow("root's folder holding one all may write in")
            << "root" << "inner mode 0777" << open << "inner" << true;
    }

    void movesOnlyTheCallersOrRootsItems()
    {
        QFETCH(QString, itemOwner);
        QFETCH(QString, change);
        QFETCH(int, status);
        QFETCH(QString, reason);
        QFETCH(bool, throughHelper);
        if (::geteuid() != 0)
            QSKIP("needs to give files to other users (run as root)");
        const uid_t caller = tovik::test::unusedUid();
        uid_t other = caller + 1;
        while (::getpwuid(other))
            ++other;
        const QString source = m_home + QStringLiteral("/Applications/Shared/dir");
        const QString inner = source + QStringLiteral("/deeper/inner");
        writeFile(source + QStringLiteral("/work"), "theirs");
        writeFile(inner + QStringLiteral("/kept"), "kept");
        const auto slot = trash().reserve(QFile::encodeName(source));
        QVERIFY(slot);
        for (const QByteArray &path : {trash().location(), trash().filesDir(), trash().infoDir(), slot->infoPath})
            QCOMPARE(::lchown(path.constData(), caller, uid_t(-1)), 0);
        const auto ownerOf = [&](const QString &who) { return who == u"caller" ? caller : who == u"root" ? 0 : other; };
        QCOMPARE(::lchown(QFile::encodeName(source).constData(), ownerOf(itemOwner), uid_t(-1)), 0);
        if (!change.isEmpty()) {
            const QStringList words = change.split(u' ');
            const QByteArray changed = QFile::encodeName(words.at(0) == u"inner" ? inner : source);
            if (words.at(1) == u"owner")
                QCOMPARE(::lchown(changed.constData(), ownerOf(words.at(2)), uid_t(-1)), 0);
            else
                QCOMPARE(::chmod(changed.constData(), mode_t(words.at(2).toUInt(nullptr, 8))), 0);
        }
        const TrashMoveRequest request{QFile::encodeName(source), slot->landed, scannedNow(source)};

        QString message;
        QCOMPARE(int(TrashMoveStep(TrashOwner{caller, trash().location()}).run(request, &message)), status);
        if (status == TrashMoveStep::Moved) {
            QCOMPARE(readFile(QFile::decodeName(slot->landed) + QStringLiteral("/work")), QByteArray("theirs"));
            QVERIFY(!QFileInfo::exists(source));
            return;
        }
        const QString named = reason.isEmpty() ? source : inner;
        QCOMPARE(message, named
                     + (status == TrashMoveStep::OtherUsersItem ? QStringLiteral(" belongs to another user")
                                                                 : QStringLiteral(" is a folder other users may write in")));
        QCOMPARE(TrashMoveStep::describe(status),
                 status == TrashMoveStep::OtherUsersItem
                     ? QStringLiteral("The item belongs to another user, so it was not moved")
                     : QStringLiteral("Other users may write in the item, so it was not moved"));
        const auto untouched = [&] {
            QCOMPARE(readFile(source + QStringLiteral("/work")), QByteArray("theirs"));
            QCOMPARE(readFile(inner + QStringLiteral("/kept")), QByteArray("kept"));
            QVERIFY(QDir(trash().filesDir()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        };
        untouched();
        // For root as the caller, too: what the helper refuses is neither root's nor
        // theirs, or open to others.
        for (const QByteArray &path : {trash().location(), trash().filesDir(), trash().infoDir(), slot->infoPath})
            QCOMPARE(::lchown(path.constData(), 0, uid_t(-1)), 0);
        if (itemOwner == u"caller")
            QCOMPARE(::lchown(QFile::encodeName(source).constData(), 0, uid_t(-1)), 0);
        // Scanned again: where the file system gives no generation, the change time that
        // stands in for it moved with the new owner, and the item would be a stranger.
        QCOMPARE(judged(TrashMoveRequest{request.source, request.destination, scannedNow(source)}.arguments(),
                        throughHelper),
                 status);
        untouched();
    }

    // pkexec names the caller in PKEXEC_UID; anything but plain digits within uid_t is
    // refused before anything is looked at, rather than read as some other user.
    void callerIdIsReadStrictly_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("throughHelper"); // the helper is started with it
        QTest::addRow("plain") << QByteArray("1001") << true << false;
        QTest::addRow("root") << QByteArray("0") << true << false;
        QTest::addRow("leading space") << QByteArray(" 1001") << false << false;
        QTest::addRow("plus sign") << QByteArray("+1001") << false << false;
        QTest::addRow("minus sign") << QByteArray("-1") << false << true;
        QTest::addRow("trailing space") << QByteArray("1001 ") << false << false;
        QTest::addRow("past 32 bits") << QByteArray("99999999999") << false << false;
        QTest::addRow("wraps to root") << QByteArray("4294967296") << false << true;
        QTest::addRow("the no-user id") << QByteArray("4294967295") << false << false;
        QTest::addRow("empty") << QByteArray("") << false << false;
        QTest::addRow("letters") << QByteArray("abc") << false << false;
        QTest::addRow("hex") << QByteArray("0x3e9") << false << false;
    }

    void callerIdIsReadStrictly()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        QFETCH(bool, throughHelper);
        QCOMPARE(parseUserId(text).has_value(), valid);
        if (!throughHelper)
            return;
        // The helper itself: refused as a bad request, before the guard or the Trash.
        const QString source = m_home + QStringLiteral("/Applications/A.app");
        writeFile(source, "mine");
        const auto slot = trash().reserve(QFile::encodeName(source));
        QVERIFY(slot);
        const TrashMoveRequest request{QFile::encodeName(source), QFile::encodeName(slot->landed),
                                       scannedNow(source)};
        QCOMPARE(runTrashMoveHelper(request.arguments(), text), int(TrashMoveStep::BadRequest));
        QCOMPARE(readFile(source), QByteArray("mine"));
    }

    // What the helper protects is decided without opening the user's files: a FIFO at
    // user-dirs.dirs would block a reader for good, a link there would lead anywhere.
    void helperReadsNoUserFolderSettings()
    {
        const QString config = m_home + QStringLiteral("/.config");
        QVERIFY(QDir().mkpath(config));
        QCOMPARE(::mkfifo(QFile::encodeName(config + QStringLiteral("/user-dirs.dirs")).constData(), 0600), 0);
        const QString source = m_home + QStringLiteral("/Applications/A.app");
        writeFile(source, "mine");
        const auto slot = trash().reserve(QFile::encodeName(source));
        QVERIFY(slot);
        const TrashMoveRequest request{QFile::encodeName(source), QFile::encodeName(slot->landed),
                                       scannedNow(source)};
        QCOMPARE(runTrashMoveHelper(request.arguments()), 0);
        QCOMPARE(readFile(slot->landed), QByteArray("mine"));
    }

    // A name that is not UTF-8 reaches the helper as its bytes and lands in the Trash
    // under the same bytes.
    void helperMovesNamesThatAreNotText()
    {
        const QByteArray folder = QFile::encodeName(m_home + QStringLiteral("/Applications"));
        QVERIFY(QDir().mkpath(QFile::decodeName(folder)));
        const QByteArray name("caf\xe9.app");
        const QByteArray source = folder + '/' + name;
        {
            const int fd = ::open(source.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, "mine", 4), ssize_t(4));
            ::close(fd);
        }
        makeTrash(trash());
        const QByteArray infoPath = QFile::encodeName(trash().infoDir()) + '/' + name + ".trashinfo";
        {
            const int fd = ::open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            QVERIFY(fd >= 0);
            ::close(fd);
        }
        const QByteArray landed = QFile::encodeName(trash().filesDir()) + '/' + name;
        struct stat st;
        QCOMPARE(::lstat(source.constData(), &st), 0);
        const int pinned = ::open(source.constData(), O_PATH | O_NOFOLLOW);
        const std::optional<FileId> id = FileOps::identifyFd(pinned);
        ::close(pinned);
        const int held = ::open(folder.constData(), O_PATH | O_DIRECTORY);
        const std::optional<FileId> folderId = FileOps::identifyFd(held);
        ::close(held);
        QVERIFY(id && folderId);

        QCOMPARE(runTrashMoveHelper(TrashMoveRequest{source, landed, ScanId{*id, *folderId}}.arguments()), 0);
        QVERIFY(::lstat(source.constData(), &st) != 0);
        QCOMPARE(::lstat(landed.constData(), &st), 0);
        QCOMPARE(st.st_size, off_t(4));
    }
};

TOVIK_TEST_GUILESS_MAIN(TestTrashMoveHelper)
#include "tst_trashmovehelper.moc"
