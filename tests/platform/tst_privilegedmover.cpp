#include "platform/privilegedmover.h"
#include "platform/trashmovestep.h"

#include "support/scanned.h"
#include "support/sentinel.h"
#include "support/testhome.h"
#include "support/tmpfsmount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

using tovik::test::scannedNow;
using tovik::test::readFile;
using tovik::test::SentinelTree;
using tovik::test::TmpfsMount;
using tovik::test::writeFile;

namespace {
// Runs the helper as the tests' own user (no pkexec): the caller's home is $HOME. The
// arguments go over as the bytes they are, as the mover hands them to pkexec.
int runHelper(const QList<QByteArray> &arguments, const QByteArray &pkexecUid = {})
{
    QList<QByteArray> argv{QFile::encodeName(PrivilegedMover::defaultHelper())};
    argv.append(arguments);
    std::vector<char *> args;
    for (QByteArray &argument : argv)
        args.push_back(argument.data());
    args.push_back(nullptr);
    QList<QByteArray> environment;
    for (char **entry = environ; *entry; ++entry) {
        if (!QByteArray(*entry).startsWith("PKEXEC_UID="))
            environment.append(QByteArray(*entry));
    }
    if (!pkexecUid.isNull())
        environment.append("PKEXEC_UID=" + pkexecUid);
    std::vector<char *> env;
    for (QByteArray &entry : environment)
        env.push_back(entry.data());
    env.push_back(nullptr);

    pid_t pid = -1;
    if (::posix_spawn(&pid, args.front(), nullptr, nullptr, args.data(), env.data()) != 0)
        return -1;
    // A helper that hangs (on a FIFO, say) must fail the test, not stall it.
    QElapsedTimer timer;
    timer.start();
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (timer.hasExpired(10'000)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        QThread::msleep(10);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The step with a process of the calling user racing it: at each moment the step
// offers, the test acts on the item's folder or the Trash as that process would.
class RacedStep : public TrashMoveStep
{
public:
    using TrashMoveStep::TrashMoveStep;
    using Act = std::function<void(int dirFd, const QByteArray &name)>;
    Act onChecked;   // the item's folder and name, after the look at the item
    Act onHeldAside; // the same, once what stood at the name is aside
    Act onRenamed;   // files/ and the slot, after the item landed there

protected:
    void checked(int parentFd, const QByteArray &name) const override
    {
        if (onChecked)
            onChecked(parentFd, name);
    }
    void heldAside(int parentFd, const QByteArray &name) const override
    {
        if (onHeldAside)
            onHeldAside(parentFd, name);
    }
    void renamed(int filesFd, const QByteArray &slot) const override
    {
        if (onRenamed)
            onRenamed(filesFd, slot);
    }
};

QStringList recordedArguments(const QString &log)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList arguments;
    const QList<QByteArray> fields = file.readAll().split('\0');
    for (qsizetype i = 0; i + 1 < fields.size(); ++i)
        arguments.append(QFile::decodeName(fields.at(i)));
    return arguments;
}
} // namespace

class TestPrivilegedMover : public QObject
{
    Q_OBJECT

    QString m_home;
    QString m_log;

    QString runner() const { return tovik::test::supportDir() + QStringLiteral("/fake-pkexec"); }
    TrashBin trash() const { return TrashBin(QFile::encodeName(m_home + QStringLiteral("/.local/share/Trash"))); }
    TrashOwner owner() const { return TrashOwner{::getuid(), QFile::encodeName(trash().location())}; }
    QStringList trashFolder() const
    {
        return QDir(trash().location()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    QStringList trashInfos() const
    {
        return QDir(trash().infoDir()).entryList(QDir::Files | QDir::Hidden);
    }
    // The Trash as its clients make it: files/ and info/ open to nobody else.
    void makeTrash() const
    {
        QVERIFY(QDir().mkpath(trash().location()));
        for (const QByteArray &folder : {trash().filesDir(), trash().infoDir()})
            QCOMPARE(::mkdir(folder.constData(), 0700), 0);
    }

private slots:
    void init()
    {
        m_home = tovik::test::freshHome();
        m_log = m_home + QStringLiteral("/runner.log");
        qputenv("FAKE_PKEXEC_LOG", QFile::encodeName(m_log));
        qunsetenv("FAKE_PKEXEC_MODE");
    }

    void hostileNamesReachTheRunnerAsTwoOperands_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addRow("spaces") << "My Editor.app";
        QTest::addRow("quotes") << "it's \"quoted\".app";
        QTest::addRow("command substitution") << "$(touch pwned).app";
        QTest::addRow("backticks") << "`touch pwned`.app";
        QTest::addRow("newline") << "two\nlines.app";
        QTest::addRow("leading dash") << "-rf";
        QTest::addRow("semicolon and glob") << "a; rm -rf *.app";
    }

    void hostileNamesReachTheRunnerAsTwoOperands()
    {
        QFETCH(QString, name);
        const QString source = m_home + QStringLiteral("/Applications/") + name;
        writeFile(source + QStringLiteral("/Contents/payload"), "payload");

        QVERIFY(PrivilegedMover(trash(), runner()).moveToTrash(QFile::encodeName(source), scannedNow(source)));

        const QString landed = trash().filesDir() + u'/' + name;
        const QStringList arguments = recordedArguments(m_log);
        QCOMPARE(arguments.mid(0, 3), (QStringList{PrivilegedMover::defaultHelper(), source, landed}));
        QCOMPARE(arguments.size(), 13); // and the identities of the item and its folder
        QVERIFY(!QFileInfo::exists(source));
        QCOMPARE(readFile(landed + QStringLiteral("/Contents/payload")), QByteArray("payload"));
        QCOMPARE(trashInfos(), QStringList{name + QStringLiteral(".trashinfo")});
        QVERIFY(!QFileInfo::exists(QDir::current().filePath("pwned")));
        QVERIFY(!QFileInfo::exists(m_home + QStringLiteral("/Applications/pwned")));
    }

    void takesTheFirstFreeNameInTheTrash()
    {
        const QString source = m_home + QStringLiteral("/Applications/Foo.app");
        writeFile(source + QStringLiteral("/Contents/payload"));
        makeTrash();
        for (const QString &taken : {QStringLiteral("Foo.app"), QStringLiteral("Foo 2.app")}) {
            writeFile(trash().filesDir() + u'/' + taken + QStringLiteral("/old"), "old");
            writeFile(trash().infoDir() + u'/' + taken + QStringLiteral(".trashinfo"), "[Trash Info]\n");
        }
        QVERIFY(PrivilegedMover(trash(), runner()).moveToTrash(QFile::encodeName(source), scannedNow(source)));
        QCOMPARE(recordedArguments(m_log).at(2), trash().filesDir() + QStringLiteral("/Foo 3.app"));
        QCOMPARE(readFile(trash().filesDir() + QStringLiteral("/Foo.app/old")), QByteArray("old"));
        QCOMPARE(readFile(trash().filesDir() + QStringLiteral("/Foo 2.app/old")), QByteArray("old"));
    }

    // Whatever goes wrong, the item stays where it was and the Trash gains nothing.
    void failuresLeaveEverythingInPlace_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QString>("runnerPath"); // empty: the fake runner
        QTest::addRow("runner exits 0 without moving") << QByteArray("noop") << QString();
        QTest::addRow("prompt dismissed") << QByteArray("deny") << QString();
        QTest::addRow("runner missing") << QByteArray() << QStringLiteral("/nonexistent/pkexec");
    }

    void failuresLeaveEverythingInPlace()
    {
        QFETCH(QByteArray, mode);
        QFETCH(QString, runnerPath);
        if (!mode.isEmpty())
            qputenv("FAKE_PKEXEC_MODE", mode);
        const QString source = m_home + QStringLiteral("/Applications/Stuck.app");
        writeFile(source + QStringLiteral("/Contents/payload"), "payload");

        QVERIFY(!PrivilegedMover(trash(), runnerPath.isEmpty() ? runner() : runnerPath)
                     .moveToTrash(QFile::encodeName(source), scannedNow(source)));
        QCOMPARE(readFile(source + QStringLiteral("/Contents/payload")), QByteArray("payload"));
        QVERIFY(trashInfos().isEmpty());
        QVERIFY(QDir(trash().filesDir()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    // A helper killed between its steps leaves the item in its private folder in the
    // Trash folder: not lost, but out of the user's reach, and the message says where.
    void anInterruptedMoveSaysWhereTheItemWaits()
    {
        qputenv("FAKE_PKEXEC_MODE", "interrupted");
        const QString source = m_home + QStringLiteral("/Applications/Cut.app");
        writeFile(source + QStringLiteral("/Contents/payload"), "payload");

        QString why;
        QVERIFY(!PrivilegedMover(trash(), runner()).moveToTrash(QFile::encodeName(source), scannedNow(source), &why));
        const QString aside = trash().location() + QStringLiteral("/.tovik-aside-0");
        QCOMPARE(why, QStringLiteral("The administrator move was interrupted; the item may be waiting in %1, which "
                                     "only an administrator can open")
                          .arg(aside));
        QCOMPARE(readFile(aside + QStringLiteral("/Cut.app/Contents/payload")), QByteArray("payload"));
        QVERIFY(trashInfos().isEmpty());
    }

    void destinationThatAppearsLaterIsNeverReplaced_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addRow("a file") << QByteArray("race");
        QTest::addRow("a folder") << QByteArray("racedir");
    }

    void destinationThatAppearsLaterIsNeverReplaced()
    {
        QFETCH(QByteArray, mode);
        qputenv("FAKE_PKEXEC_MODE", mode);
        const QString source = m_home + QStringLiteral("/Applications/Late.app");
        writeFile(source + QStringLiteral("/Contents/payload"), "payload");

        QVERIFY(!PrivilegedMover(trash(), runner()).moveToTrash(QFile::encodeName(source), scannedNow(source)));
        const QString landed = trash().filesDir() + QStringLiteral("/Late.app");
        QCOMPARE(readFile(source + QStringLiteral("/Contents/payload")), QByteArray("payload"));
        if (mode == "race")
            QCOMPARE(readFile(landed), QByteArray("already here"));
        else
            QVERIFY(QDir(landed).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    // The prompt waits for the user; meanwhile the item's path is made to mean something
    // else. What runs as root must move nothing: neither what lies behind a link now on
    // the way nor a stranger standing at the item's name.
    void pathChangedDuringThePromptMovesNothing_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QString>("swapped"); // relative to Applications/
        QTest::addColumn<QString>("problem");
        const QString folderChanged =
            QStringLiteral("A folder on the way changed during the authentication, so nothing was moved");
        const QString itemChanged = QStringLiteral("The item changed during the authentication, so nothing was moved");
        QTest::addRow("folder on the way becomes a link out") << QByteArray("swap") << "Suite" << folderChanged;
        QTest::addRow("the item becomes a link out") << QByteArray("swap") << "Suite/precious.txt" << itemChanged;
        QTest::addRow("the item is replaced") << QByteArray("replace") << "Suite/precious.txt" << itemChanged;
        QTest::addRow("the folder is replaced by one holding another name of the item")
            << QByteArray("reparent") << "Suite" << folderChanged;
    }

    void pathChangedDuringThePromptMovesNothing()
    {
        QFETCH(QByteArray, mode);
        QFETCH(QString, swapped);
        QFETCH(QString, problem);
        SentinelTree sentinel;
        const QString applications = m_home + QStringLiteral("/Applications/");
        const QString source = applications + QStringLiteral("Suite/precious.txt");
        writeFile(source, "mine");
        qputenv("FAKE_PKEXEC_MODE", mode);
        qputenv("FAKE_PKEXEC_SWAP", QFile::encodeName(applications + swapped));
        qputenv("FAKE_PKEXEC_SWAP_TO", QFile::encodeName(swapped.endsWith(QLatin1String(".txt"))
                                                             ? sentinel.path() + QStringLiteral("/precious.txt")
                                                             : sentinel.path()));

        QString why;
        QVERIFY(!PrivilegedMover(trash(), runner()).moveToTrash(QFile::encodeName(source), scannedNow(source), &why));
        QCOMPARE(why, problem);
        QVERIFY(sentinel.intact());
        QCOMPARE(readFile(applications + swapped + QStringLiteral(".away")
                          + (swapped == QLatin1String("Suite") ? QStringLiteral("/precious.txt") : QString())),
                 QByteArray("mine"));
        if (mode == "replace")
            QCOMPARE(readFile(source), QByteArray("stranger"));
        if (mode == "reparent")
            QCOMPARE(readFile(source), QByteArray("mine")); // the new folder's own name for it stays
        QVERIFY(trashInfos().isEmpty());
        QVERIFY(QDir(trash().filesDir()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    // The helper runs as root with whatever it is given: it reads its arguments
    // strictly and moves nothing the path guard or the Trash's rules would refuse.
    void helperRefusesWhatItMustNotMove_data()
    {
        QTest::addColumn<int>("index");     // the argument replaced
        QTest::addColumn<QString>("value"); // empty: dropped; <home>, <sentinel>, <files> stand for those folders
        QTest::addColumn<int>("status");
        const int bad = TrashMoveStep::BadRequest;
        QTest::addRow("an argument missing") << 6 << QString() << bad;
        QTest::addRow("relative source") << 0 << "Applications/A.app" << bad;
        QTest::addRow("dot-dot in the source") << 0 << "<home>/Applications/../Applications/A.app" << bad;
        QTest::addRow("doubled slash") << 0 << "<home>/Applications//A.app" << bad;
        QTest::addRow("trailing slash") << 0 << "<home>/Applications/A.app/" << bad;
        QTest::addRow("letters in the inode") << 3 << "12a" << bad;
        QTest::addRow("signed device") << 2 << "-1" << bad;
        QTest::addRow("inode too large") << 3 << "99999999999999999999" << bad;
        QTest::addRow("source outside the home") << 0 << "<sentinel>/precious.txt" << int(TrashMoveStep::Refused);
        QTest::addRow("the home itself") << 0 << "<home>" << int(TrashMoveStep::Refused);
        QTest::addRow("destination outside a Trash") << 1 << "<home>/Applications/B.app"
                                                     << int(TrashMoveStep::BadDestination);
        QTest::addRow("destination without its .trashinfo") << 1 << "<files>/Other"
                                                            << int(TrashMoveStep::BadDestination);
        QTest::addRow("another item's identity") << 3 << "1" << int(TrashMoveStep::ItemChanged);
        QTest::addRow("another folder's identity") << 8 << "1" << int(TrashMoveStep::PathChanged);
    }

    void helperRefusesWhatItMustNotMove()
    {
        QFETCH(int, index);
        QFETCH(QString, value);
        QFETCH(int, status);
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

        QCOMPARE(runHelper(arguments), status);
        QCOMPARE(readFile(source), QByteArray("mine"));
        QVERIFY(sentinel.intact());
        QVERIFY(QDir(trash().filesDir()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    // Root checks the item through a descriptor, then takes it away; in between, the
    // calling user swaps its name with another entry (RENAME_EXCHANGE: one step, nothing
    // to notice). What stood at the name then is not the approved item: it never
    // reaches the Trash, and both are where the swap left them.
    void anEntrySwappedInAfterTheCheckNeverReachesTheTrash_data()
    {
        QTest::addColumn<QString>("stranger"); // relative to the home; a folder unless it ends in .txt
        QTest::addRow("a file beside it") << "Applications/Suite/other.txt";
        QTest::addRow("a folder beside it") << "Applications/Suite/Other.app";
        QTest::addRow("a folder elsewhere") << "Documents/team/shared";
    }

    void anEntrySwappedInAfterTheCheckNeverReachesTheTrash()
    {
        QFETCH(QString, stranger);
        const QString source = m_home + QStringLiteral("/Applications/Suite/A.app");
        const bool file = stranger.endsWith(QLatin1String(".txt"));
        stranger = m_home + u'/' + stranger;
        const QString inside = file ? QString() : QStringLiteral("/inside");
        writeFile(source + inside, "approved");
        writeFile(stranger + inside, "theirs");
        const auto slot = trash().reserve(QFile::encodeName(source));
        QVERIFY(slot);
        const TrashMoveRequest request{QFile::encodeName(source), QFile::encodeName(slot->landed),
                                       scannedNow(source)};

        RacedStep step(owner());
        step.onChecked = [&](int parentFd, const QByteArray &name) {
            QCOMPARE(::renameat2(parentFd, name.constData(), AT_FDCWD, QFile::encodeName(stranger).constData(),
                                 RENAME_EXCHANGE),
                     0);
        };
        QString message;
        QCOMPARE(step.run(request, &message), TrashMoveStep::ItemChanged);
        QVERIFY(!message.isEmpty());
        QCOMPARE(readFile(source + inside), QByteArray("theirs"));
        QCOMPARE(readFile(stranger + inside), QByteArray("approved"));
        QVERIFY(QDir(trash().filesDir()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        QCOMPARE(trashFolder(), (QStringList{"files", "info"}));
    }

    // The user's process puts something at the item's name while the swapped-in entry
    // is aside: that entry cannot go back under its name, and is neither put over the
    // newcomer, nor sent to the Trash, nor left where only root could reach it. It goes
    // back into its folder under a name nobody could foresee.
    void aSwappedInEntryWhoseNameIsTakenGoesBackBesideIt()
    {
        const QString suite = m_home + QStringLiteral("/Applications/Suite");
        const QString source = suite + QStringLiteral("/A.app");
        const QString stranger = suite + QStringLiteral("/other.txt");
        writeFile(source, "approved");
        writeFile(stranger, "theirs");
        const auto slot = trash().reserve(QFile::encodeName(source));
        QVERIFY(slot);
        RacedStep step(owner());
        step.onChecked = [&](int parentFd, const QByteArray &name) {
            ::renameat2(parentFd, name.constData(), AT_FDCWD, QFile::encodeName(stranger).constData(), RENAME_EXCHANGE);
        };
        step.onHeldAside = [&](int, const QByteArray &) { writeFile(source, "came later"); };

        QString message;
        QCOMPARE(step.run({QFile::encodeName(source), QFile::encodeName(slot->landed), scannedNow(source)}, &message),
                 TrashMoveStep::ItemChanged);
        QCOMPARE(readFile(source), QByteArray("came later"));
        QCOMPARE(readFile(stranger), QByteArray("approved"));
        const QStringList putBack = QDir(suite).entryList({QStringLiteral("tovik-put-back-*")}, QDir::Files);
        QCOMPARE(putBack.size(), 1);
        QCOMPARE(readFile(suite + u'/' + putBack.first()), QByteArray("theirs"));
        QVERIFY2(message.contains(putBack.first()), qPrintable(message));
        QVERIFY(QDir(trash().filesDir()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        QCOMPARE(trashFolder(), (QStringList{"files", "info"}));
    }

    // The folder the swapped-in entry came from is gone by the time it would go back
    // (its owner emptied and removed it): the entry never stays where only root could
    // reach it, nor goes into files/, where a Trash client would take it for trashed. It
    // goes into the folder that held that folder, which whoever reached it could pass.
    void aSwappedInEntryWhoseFolderIsGoneGoesToTheFolderAbove()
    {
        const QString apps = m_home + QStringLiteral("/Applications");
        const QString suite = apps + QStringLiteral("/Suite");
        const QString source = suite + QStringLiteral("/A.app");
        const QString stranger = m_home + QStringLiteral("/Documents/team/shared");
        writeFile(source, "approved");
        writeFile(stranger, "theirs");
        const auto slot = trash().reserve(QFile::encodeName(source));
        QVERIFY(slot);
        RacedStep step(owner());
        step.onChecked = [&](int parentFd, const QByteArray &name) {
            ::renameat2(parentFd, name.constData(), AT_FDCWD, QFile::encodeName(stranger).constData(), RENAME_EXCHANGE);
        };
        step.onHeldAside = [&](int, const QByteArray &) { QVERIFY(QDir().rmdir(suite)); };

        QString message;
        QCOMPARE(step.run({QFile::encodeName(source), QFile::encodeName(slot->landed), scannedNow(source)}, &message),
                 TrashMoveStep::ItemChanged);
        QCOMPARE(readFile(stranger), QByteArray("approved"));
        const QStringList putBack = QDir(apps).entryList({QStringLiteral("tovik-put-back-*")}, QDir::Files);
        QCOMPARE(putBack.size(), 1);
        QCOMPARE(readFile(apps + u'/' + putBack.first()), QByteArray("theirs"));
        QVERIFY2(message.contains(apps + u'/' + putBack.first()), qPrintable(message));
        QVERIFY(QDir(trash().filesDir()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        QCOMPARE(trashFolder(), (QStringList{"files", "info"}));
    }

    // A helper killed at any moment leaves what it held in its private folder, with a
    // record of where it came from: the next run puts it back there, and the Trash folder
    // is as before. What already reached files/ stays in the Trash.
    void whatAKilledHelperLeftGoesBackOnTheNextRun_data()
    {
        QTest::addColumn<QString>("killedAt");
        QTest::addColumn<bool>("swapped");  // a stranger was exchanged in after the check
        QTest::addColumn<QString>("change"); // what the user did to the item's folder meanwhile
        QTest::addColumn<QString>("sourceHolds");
        QTest::addColumn<QString>("landedHolds");
        QTest::addColumn<QString>("putBackIn"); // folder relative to the home holding a tovik-put-back-* entry
        QTest::addRow("before anything moved") << "checked" << false << "" << "approved" << "" << "";
        QTest::addRow("the item aside") << "aside" << false << "" << "approved" << "" << "";
        QTest::addRow("a stranger aside") << "aside" << true << "" << "theirs" << "" << "";
        QTest::addRow("the item in files/") << "renamed" << false << "" << "" << "approved" << "";
        QTest::addRow("name taken meanwhile") << "aside" << false << "taken" << "came later" << ""
                                              << "Applications/Suite";
        QTest::addRow("its folder removed") << "aside" << true << "removed" << "" << "" << "Applications";
        QTest::addRow("its folder replaced") << "aside" << false << "replaced" << "" << "" << "Applications";
    }

    void whatAKilledHelperLeftGoesBackOnTheNextRun()
    {
        QFETCH(QString, killedAt);
        QFETCH(bool, swapped);
        QFETCH(QString, change);
        QFETCH(QString, sourceHolds);
        QFETCH(QString, landedHolds);
        QFETCH(QString, putBackIn);
        const QString suite = m_home + QStringLiteral("/Applications/Suite");
        const QString source = suite + QStringLiteral("/A.app");
        const QString stranger = m_home + QStringLiteral("/Documents/team/shared");
        writeFile(source, "approved");
        writeFile(stranger, "theirs");
        const auto slot = trash().reserve(QFile::encodeName(source));
        QVERIFY(slot);
        const TrashMoveRequest request{QFile::encodeName(source), QFile::encodeName(slot->landed), scannedNow(source)};

        RacedStep step(owner());
        const auto die = [](int, const QByteArray &) { ::_exit(9); };
        if (swapped) {
            step.onChecked = [&](int parentFd, const QByteArray &name) {
                ::renameat2(parentFd, name.constData(), AT_FDCWD, QFile::encodeName(stranger).constData(),
                            RENAME_EXCHANGE);
            };
        }
        if (killedAt == QLatin1String("checked"))
            step.onChecked = die;
        else if (killedAt == QLatin1String("aside"))
            step.onHeldAside = die;
        else
            step.onRenamed = die;
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            QString ignored;
            step.run(request, &ignored);
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 9);
        QVERIFY(!QFileInfo::exists(source) || killedAt == QLatin1String("checked"));

        if (change == QLatin1String("taken"))
            writeFile(source, "came later");
        else if (change == QLatin1String("removed"))
            QVERIFY(QDir().rmdir(suite));
        else if (change == QLatin1String("replaced")) {
            QVERIFY(QDir().rename(suite, suite + QStringLiteral(".old")));
            QVERIFY(QDir().mkdir(suite));
        }

        const QStringList said = TrashMoveStep(owner()).recoverLeftovers();
        QCOMPARE(trashFolder(), (QStringList{"files", "info"}));
        if (sourceHolds.isEmpty())
            QVERIFY(!QFileInfo::exists(source));
        else
            QCOMPARE(readFile(source), sourceHolds.toUtf8());
        if (landedHolds.isEmpty())
            QVERIFY(!QFileInfo::exists(slot->landed));
        else
            QCOMPARE(readFile(slot->landed), landedHolds.toUtf8());
        if (!putBackIn.isEmpty()) {
            const QString folder = m_home + u'/' + putBackIn;
            const QStringList putBack = QDir(folder).entryList({QStringLiteral("tovik-put-back-*")}, QDir::Files);
            QCOMPARE(putBack.size(), 1);
            QCOMPARE(readFile(folder + u'/' + putBack.first()), swapped ? QByteArray("theirs") : QByteArray("approved"));
            QVERIFY2(said.join(u'\n').contains(folder + u'/' + putBack.first()), qPrintable(said.join(u'\n')));
        }
        if (change == QLatin1String("replaced"))
            QVERIFY(QDir(suite).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        // Nothing is left to put back a second time.
        QCOMPARE(TrashMoveStep(owner()).recoverLeftovers(), QStringList());
    }

    // A folder a run holds is not a leftover: another run leaves it alone. One that no
    // record explains, or that is not root's own private folder, stays as it is and is
    // reported.
    void onlyLeftoversWithARecordGoBack()
    {
        const QString source = m_home + QStringLiteral("/Applications/Suite/A.app");
        writeFile(source, "approved");
        const auto slot = trash().reserve(QFile::encodeName(source));
        QVERIFY(slot);
        RacedStep step(owner());
        QStringList saidMeanwhile;
        step.onHeldAside = [&](int, const QByteArray &) {
            saidMeanwhile = TrashMoveStep(owner()).recoverLeftovers();
        };
        QString message;
        QCOMPARE(step.run({QFile::encodeName(source), QFile::encodeName(slot->landed), scannedNow(source)}, &message),
                 TrashMoveStep::Moved);
        QCOMPARE(saidMeanwhile, QStringList());
        QCOMPARE(readFile(slot->landed), QByteArray("approved"));

        const QString unexplained = trash().location() + QStringLiteral("/.tovik-aside-0");
        writeFile(unexplained + QStringLiteral("/Cut.app"), "payload");
        QVERIFY(QFile::setPermissions(unexplained, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString open = trash().location() + QStringLiteral("/.tovik-aside-1");
        writeFile(open + QStringLiteral("/Other.app"), "payload");
        const QString said = TrashMoveStep(owner()).recoverLeftovers().join(u'\n');
        QVERIFY2(said.contains(unexplained) && !said.contains(open), qPrintable(said));
        QCOMPARE(readFile(unexplained + QStringLiteral("/Cut.app")), QByteArray("payload"));
        QCOMPARE(readFile(open + QStringLiteral("/Other.app")), QByteArray("payload"));
    }

    // The approved item is aside when its slot in files/ is taken: it never replaces
    // what took the slot, and goes back to its place.
    void theApprovedItemGoesBackWhenItsSlotIsTaken()
    {
        const QString source = m_home + QStringLiteral("/Applications/Suite/A.app");
        writeFile(source, "approved");
        const auto slot = trash().reserve(QFile::encodeName(source));
        QVERIFY(slot);
        RacedStep step(owner());
        step.onHeldAside = [&](int, const QByteArray &) { writeFile(slot->landed, "came later"); };

        QString message;
        QCOMPARE(step.run({QFile::encodeName(source), QFile::encodeName(slot->landed), scannedNow(source)}, &message),
                 TrashMoveStep::BadDestination);
        QCOMPARE(readFile(source), QByteArray("approved"));
        QCOMPARE(readFile(slot->landed), QByteArray("came later"));
        QCOMPARE(trashFolder(), (QStringList{"files", "info"}));
    }

    // Root's rename into the Trash is final: whatever the user's processes put at the
    // slot afterwards stays in the Trash, and root takes nothing out of it.
    void slotSwappedAfterTheRenameStaysInTheTrash()
    {
        const QString source = m_home + QStringLiteral("/Applications/Locked/A.app");
        const QString stranger = m_home + QStringLiteral("/Documents/planted");
        writeFile(source, "approved");
        writeFile(stranger, "planted");
        const auto slot = trash().reserve(QFile::encodeName(source));
        QVERIFY(slot);
        const TrashMoveRequest request{QFile::encodeName(source), QFile::encodeName(slot->landed),
                                       scannedNow(source)};

        QString message;
        RacedStep step(owner());
        step.onRenamed = [&](int filesFd, const QByteArray &slot) {
            ::renameat2(filesFd, slot.constData(), AT_FDCWD, QFile::encodeName(stranger).constData(), RENAME_EXCHANGE);
        };
        QCOMPARE(step.run(request, &message), TrashMoveStep::Displaced);
        QVERIFY(!message.isEmpty());
        QCOMPARE(readFile(slot->landed), QByteArray("planted"));
        QCOMPARE(readFile(stranger), QByteArray("approved"));
        QCOMPARE(QDir(m_home + QStringLiteral("/Applications/Locked")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        QVERIFY(TrashMoveStep::describe(TrashMoveStep::Displaced).contains(QLatin1String("left there")));
    }

    // A disk mounted where the item was approved (during the prompt, say) takes the
    // item out of the rename's reach: the helper says so in the words the user's side
    // uses, not with the system's "Invalid cross-device link", and leaves everything.
    void anItemOnAnotherFileSystemIsRefusedInPlainWords()
    {
        TmpfsMount disk(m_home + QStringLiteral("/Applications/disk"));
        if (!disk.mounted())
            QSKIP(qPrintable(disk.why()));
        const QString source = disk.path() + QStringLiteral("/A.app");
        writeFile(source + QStringLiteral("/payload"), "mine");
        const auto slot = trash().reserve(QFile::encodeName(source));
        QVERIFY(slot);

        QString message;
        const TrashMoveStep step(owner());
        QCOMPARE(step.run({QFile::encodeName(source), QFile::encodeName(slot->landed), scannedNow(source)}, &message),
                 TrashMoveStep::OtherFileSystem);
        QCOMPARE(message, source + " is on another file system than the Trash, so it can't be moved with "
                                   "administrator rights");
        QCOMPARE(TrashMoveStep::describe(TrashMoveStep::OtherFileSystem),
                 "The item is on another file system than the Trash, so it can't be moved with administrator rights");
        QCOMPARE(readFile(source + QStringLiteral("/payload")), QByteArray("mine"));
        QVERIFY(QDir(trash().filesDir()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        QCOMPARE(trashFolder(), (QStringList{"files", "info"}));
    }

    // The helper moves only into the calling user's own Trash: inside their home, owned
    // by them and writable by nobody else, with files/ and info/ theirs and no link.
    void helperRefusesAForeignTrash_data()
    {
        QTest::addColumn<QString>("trashFolder"); // <home>, <outside> stand for those folders
        QTest::addColumn<QString>("change");
        const QString own = QStringLiteral("<home>/.local/share/Trash");
        QTest::addRow("another user's Trash") << own << "chown trash";
        QTest::addRow("files/ owned by another user") << own << "chown files";
        QTest::addRow("info/ owned by another user") << own << "chown info";
        QTest::addRow("group-writable Trash") << own << "chmod trash 0770";
        QTest::addRow("world-writable Trash") << own << "chmod trash 0703";
        // As mkdir -p makes them: others would reach through files/ what root moved in.
        QTest::addRow("files/ open to others") << own << "chmod files 0755";
        QTest::addRow("info/ open to its group") << own << "chmod info 0750";
        QTest::addRow("files/ is a link") << own << "link files";
        QTest::addRow("a Trash outside the home") << "<outside>/Trash" << QString();
        QTest::addRow("a Trash elsewhere in the home") << "<home>/deep/a/b/c/Trash" << QString();
    }

    void helperRefusesAForeignTrash()
    {
        QFETCH(QString, trashFolder);
        QFETCH(QString, change);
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
        QCOMPARE(runHelper(request.arguments()), int(TrashMoveStep::BadDestination));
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
        const int moved = TrashMoveStep::Moved;
        const int otherUsers = TrashMoveStep::OtherUsersItem;
        const int open = TrashMoveStep::OpenToOthers;
        QTest::addRow("the caller's folder") << "caller" << QString() << moved << QString();
        QTest::addRow("root's folder") << "root" << QString() << moved << QString();
        QTest::addRow("root's folder holding the caller's") << "root" << "inner owner caller" << moved << QString();
        QTest::addRow("another user's folder") << "other" << QString() << otherUsers << QString();
        QTest::addRow("root's folder holding another user's")
            << "root" << "inner owner other" << otherUsers << "inner";
        QTest::addRow("the caller's folder holding another user's")
            << "caller" << "inner owner other" << otherUsers << "inner";
        QTest::addRow("root's folder all may write in") << "root" << "item mode 1777" << open << QString();
        QTest::addRow("root's folder its group may write in") << "root" << "item mode 0775" << open << QString();
        QTest::addRow("root's folder holding one all may write in")
            << "root" << "inner mode 0777" << open << "inner";
    }

    void movesOnlyTheCallersOrRootsItems()
    {
        QFETCH(QString, itemOwner);
        QFETCH(QString, change);
        QFETCH(int, status);
        QFETCH(QString, reason);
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
        // The helper itself, for root as the caller: what it refuses is neither root's
        // nor theirs, or open to others.
        for (const QByteArray &path : {trash().location(), trash().filesDir(), trash().infoDir(), slot->infoPath})
            QCOMPARE(::lchown(path.constData(), 0, uid_t(-1)), 0);
        if (itemOwner == u"caller")
            QCOMPARE(::lchown(QFile::encodeName(source).constData(), 0, uid_t(-1)), 0);
        // Scanned again: where the file system gives no generation, the change time that
        // stands in for it moved with the new owner, and the item would be a stranger.
        QCOMPARE(runHelper(TrashMoveRequest{request.source, request.destination, scannedNow(source)}.arguments()),
                 status);
        untouched();
    }

    // pkexec names the caller in PKEXEC_UID; anything but plain digits within uid_t is
    // refused before anything is looked at, rather than read as some other user.
    void callerIdIsReadStrictly_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::addRow("plain") << QByteArray("1001") << true;
        QTest::addRow("root") << QByteArray("0") << true;
        QTest::addRow("leading space") << QByteArray(" 1001") << false;
        QTest::addRow("plus sign") << QByteArray("+1001") << false;
        QTest::addRow("minus sign") << QByteArray("-1") << false;
        QTest::addRow("trailing space") << QByteArray("1001 ") << false;
        QTest::addRow("past 32 bits") << QByteArray("99999999999") << false;
        QTest::addRow("wraps to root") << QByteArray("4294967296") << false;
        QTest::addRow("the no-user id") << QByteArray("4294967295") << false;
        QTest::addRow("empty") << QByteArray("") << false;
        QTest::addRow("letters") << QByteArray("abc") << false;
        QTest::addRow("hex") << QByteArray("0x3e9") << false;
    }

    void callerIdIsReadStrictly()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        QCOMPARE(parseUserId(text).has_value(), valid);
        if (valid)
            return;
        // The helper itself: refused as a bad request, before the guard or the Trash.
        const QString source = m_home + QStringLiteral("/Applications/A.app");
        writeFile(source, "mine");
        const auto slot = trash().reserve(QFile::encodeName(source));
        QVERIFY(slot);
        const TrashMoveRequest request{QFile::encodeName(source), QFile::encodeName(slot->landed),
                                       scannedNow(source)};
        QCOMPARE(runHelper(request.arguments(), text), int(TrashMoveStep::BadRequest));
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
        QCOMPARE(runHelper(request.arguments()), 0);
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
        makeTrash();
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

        QCOMPARE(runHelper(TrashMoveRequest{source, landed, ScanId{*id, *folderId}}.arguments()), 0);
        QVERIFY(::lstat(source.constData(), &st) != 0);
        QCOMPARE(::lstat(landed.constData(), &st), 0);
        QCOMPARE(st.st_size, off_t(4));
    }

    // A home moved elsewhere and reached through a link is the user's setup: the move
    // goes ahead, at the item's real place, like every other removal under that home.
    void homeReachedThroughALink()
    {
        const QString real = m_home + QStringLiteral("/real");
        const QString linked = m_home + QStringLiteral("/linked");
        QVERIFY(QDir().mkpath(real));
        tovik::test::makeLink(real, linked);
        qputenv("HOME", QFile::encodeName(linked));
        qputenv("XDG_DATA_HOME", QFile::encodeName(linked + QStringLiteral("/.local/share")));
        const QString source = linked + QStringLiteral("/Applications/Foo.app");
        writeFile(source + QStringLiteral("/Contents/payload"), "payload");
        const TrashBin linkedTrash(QFile::encodeName(linked + QStringLiteral("/.local/share/Trash")));

        QString why;
        QVERIFY2(PrivilegedMover(linkedTrash, runner()).moveToTrash(QFile::encodeName(source), scannedNow(source), &why),
                 qPrintable(why));
        QVERIFY(!QFileInfo::exists(source));
        QCOMPARE(readFile(linkedTrash.filesDir() + QStringLiteral("/Foo.app/Contents/payload")), QByteArray("payload"));
        QCOMPARE(recordedArguments(m_log).at(1), real + QStringLiteral("/Applications/Foo.app"));
    }

    // Root takes no folder from the user's environment and moves only into the default
    // Trash under the home. A user whose Trash is elsewhere is told so plainly, before
    // anyone is asked for a password, and nothing moves.
    void aTrashElsewhereIsRefusedBeforeThePrompt()
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home + QStringLiteral("/data")));
        const TrashBin elsewhere; // the user's Trash, as the app finds it
        const QString source = m_home + QStringLiteral("/Applications/A.app");
        writeFile(source, "mine");

        QString why;
        QVERIFY(!PrivilegedMover(elsewhere, runner()).moveToTrash(QFile::encodeName(source), scannedNow(source), &why));
        QCOMPARE(why, QStringLiteral("The administrator move can only put items in the Trash at %1, and yours is "
                                     "elsewhere, so nothing was moved")
                          .arg(m_home + QStringLiteral("/.local/share/Trash")));
        QVERIFY(!QFileInfo::exists(m_log));
        QCOMPARE(readFile(source), QByteArray("mine"));
        QVERIFY(QDir(elsewhere.infoDir()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    void missingSourceNeverStartsTheRunner()
    {
        const QString gone = m_home + QStringLiteral("/Applications/Gone.app");
        QVERIFY(!PrivilegedMover(trash(), runner()).moveToTrash(QFile::encodeName(gone), scannedNow(gone)));
        QVERIFY(!QFileInfo::exists(m_log));
        QVERIFY(trashInfos().isEmpty());
    }

    // Only what the scan found may move: an item, or its folder, replaced since then
    // by another of the same name is left alone, and nobody is asked for a password.
    void changedSinceTheScanNeverStartsTheRunner_data()
    {
        QTest::addColumn<QString>("replaced"); // relative to Applications/
        QTest::addRow("the item") << "Suite/A.app";
        QTest::addRow("its folder") << "Suite";
    }

    void changedSinceTheScanNeverStartsTheRunner()
    {
        QFETCH(QString, replaced);
        const QString applications = m_home + QStringLiteral("/Applications/");
        const QString source = applications + QStringLiteral("Suite/A.app");
        writeFile(source, "scanned");
        const ScanId scanned = scannedNow(source);
        QVERIFY(QDir().rename(applications + replaced, applications + replaced + QStringLiteral(".old")));
        writeFile(source, "stranger");

        QString why;
        QVERIFY(!PrivilegedMover(trash(), runner()).moveToTrash(QFile::encodeName(source), scanned, &why));
        QCOMPARE(why, QStringLiteral("The item changed since the scan"));
        QVERIFY(!QFileInfo::exists(m_log));
        QCOMPARE(readFile(source), QByteArray("stranger"));
        QVERIFY(trashInfos().isEmpty());
    }
};

TOVIK_TEST_GUILESS_MAIN(TestPrivilegedMover)
#include "tst_privilegedmover.moc"
