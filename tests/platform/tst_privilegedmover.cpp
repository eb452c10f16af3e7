#include "platform/privilegedmover.h"

#include "support/scanned.h"
#include "support/sentinel.h"
#include "support/testhome.h"
#include "support/trashmovefixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using tovik::test::entryNames;
using tovik::test::makeTrash;
using tovik::test::readFile;
using tovik::test::scannedNow;
using tovik::test::SentinelTree;
using tovik::test::writeFile;

namespace {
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

// The user's side of a move with administrator rights: what it hands the runner, what
// it checks before and judges after, with a fake pkexec that runs root's helper or
// does what a user's process might do while the prompt is open.
class TestPrivilegedMover : public QObject
{
    Q_OBJECT

    QString m_home;
    QString m_log;

    QString runner() const { return tovik::test::supportDir() + QStringLiteral("/fake-pkexec"); }
    TrashBin trash() const { return tovik::test::homeTrash(m_home); }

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
        QCOMPARE(entryNames(trash().infoDir()), QStringList{name + QStringLiteral(".trashinfo")});
        QVERIFY(!QFileInfo::exists(QDir::current().filePath("pwned")));
        QVERIFY(!QFileInfo::exists(m_home + QStringLiteral("/Applications/pwned")));
    }

    void takesTheFirstFreeNameInTheTrash()
    {
        const QString source = m_home + QStringLiteral("/Applications/Foo.app");
        writeFile(source + QStringLiteral("/Contents/payload"));
        makeTrash(trash());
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
        QVERIFY(entryNames(trash().infoDir()).isEmpty());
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
        QVERIFY(entryNames(trash().infoDir()).isEmpty());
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
        QVERIFY(entryNames(trash().infoDir()).isEmpty());
        QVERIFY(QDir(trash().filesDir()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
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
        QVERIFY(entryNames(trash().infoDir()).isEmpty());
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
        QVERIFY(entryNames(trash().infoDir()).isEmpty());
    }
};

TOVIK_TEST_GUILESS_MAIN(TestPrivilegedMover)
#include "tst_privilegedmover.moc"
