#include "platform/trashmovestep.h"

#include "support/scanned.h"
#include "support/sentinel.h"
#include "support/testhome.h"
#include "support/tmpfsmount.h"
#include "support/trashmovefixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <functional>

#include <fcntl.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

using tovik::test::entryNames;
using tovik::test::readFile;
using tovik::test::scannedNow;
using tovik::test::TmpfsMount;
using tovik::test::writeFile;

namespace {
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
} // namespace

// Root's step of a move with administrator rights, run in-process, with the calling
// user's processes racing it and the step killed between its moves.
class TestTrashMoveStep : public QObject
{
    Q_OBJECT

    QString m_home;

    TrashBin trash() const { return tovik::test::homeTrash(m_home); }
    TrashOwner owner() const { return tovik::test::homeTrashOwner(m_home); }

private slots:
    void init() { m_home = tovik::test::freshHome(); }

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
        QCOMPARE(entryNames(trash().location()), (QStringList{"files", "info"}));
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
        QCOMPARE(entryNames(trash().location()), (QStringList{"files", "info"}));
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
        QCOMPARE(entryNames(trash().location()), (QStringList{"files", "info"}));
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
        QCOMPARE(entryNames(trash().location()), (QStringList{"files", "info"}));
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
        QCOMPARE(entryNames(trash().location()), (QStringList{"files", "info"}));
    }

    // During the prompt the approved folder goes aside and a new one takes its name,
    // holding the approved item itself: moved there, or as a hard link, another name of
    // the same file. The item checks out, its folder does not: nothing moves.
    void theApprovedItemInAnotherFolderStays_data()
    {
        QTest::addColumn<bool>("hardLink");
        QTest::addRow("moved into the new folder") << false;
        QTest::addRow("a hard link in the new folder") << true;
    }

    void theApprovedItemInAnotherFolderStays()
    {
        QFETCH(bool, hardLink);
        const QString suite = m_home + QStringLiteral("/Applications/Suite");
        const QString source = suite + QStringLiteral("/A.app");
        writeFile(source, "approved");
        const auto slot = trash().reserve(QFile::encodeName(source));
        QVERIFY(slot);
        const TrashMoveRequest request{QFile::encodeName(source), QFile::encodeName(slot->landed),
                                       scannedNow(source)};
        QVERIFY(QDir().rename(suite, suite + QStringLiteral(".approved")));
        QVERIFY(QDir().mkpath(suite));
        const QByteArray aside = QFile::encodeName(suite + QStringLiteral(".approved/A.app"));
        if (hardLink)
            QCOMPARE(::link(aside.constData(), QFile::encodeName(source).constData()), 0);
        else
            QCOMPARE(::rename(aside.constData(), QFile::encodeName(source).constData()), 0);

        QString message;
        QCOMPARE(TrashMoveStep(owner()).run(request, &message), TrashMoveStep::PathChanged);
        QVERIFY(!message.isEmpty());
        QCOMPARE(readFile(source), QByteArray("approved"));
        QCOMPARE(QFile::exists(QFile::decodeName(aside)), hardLink);
        QVERIFY(QDir(trash().filesDir()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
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
        QCOMPARE(entryNames(trash().location()), (QStringList{"files", "info"}));
    }
};

TOVIK_TEST_GUILESS_MAIN(TestTrashMoveStep)
#include "tst_trashmovestep.moc"
