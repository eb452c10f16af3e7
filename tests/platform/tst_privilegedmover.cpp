#include "platform/privilegedmover.h"
#include "platform/trashmovestep.h"

#include "support/sentinel.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using tovik::test::readFile;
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

class TestPrivilegedMover : public QObject
{
    Q_OBJECT

    QString m_home;
    QString m_log;

    QString runner() const { return tovik::test::supportDir() + QStringLiteral("/fake-pkexec"); }
    TrashBin trash() const { return TrashBin(m_home + QStringLiteral("/.local/share/Trash")); }
    QStringList trashInfos() const
    {
        return QDir(trash().infoDir()).entryList(QDir::Files | QDir::Hidden);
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

        QVERIFY(PrivilegedMover(trash(), runner()).moveToTrash(source));

        const QString landed = trash().filesDir() + u'/' + name;
        const QStringList arguments = recordedArguments(m_log);
        QCOMPARE(arguments.mid(0, 3), (QStringList{PrivilegedMover::defaultHelper(), source, landed}));
        QCOMPARE(arguments.size(), 8); // and the item's identity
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
        for (const QString &taken : {QStringLiteral("Foo.app"), QStringLiteral("Foo 2.app")}) {
            writeFile(trash().filesDir() + u'/' + taken + QStringLiteral("/old"), "old");
            writeFile(trash().infoDir() + u'/' + taken + QStringLiteral(".trashinfo"), "[Trash Info]\n");
        }
        QVERIFY(PrivilegedMover(trash(), runner()).moveToTrash(source));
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

        QVERIFY(!PrivilegedMover(trash(), runnerPath.isEmpty() ? runner() : runnerPath).moveToTrash(source));
        QCOMPARE(readFile(source + QStringLiteral("/Contents/payload")), QByteArray("payload"));
        QVERIFY(trashInfos().isEmpty());
        QVERIFY(QDir(trash().filesDir()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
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

        QVERIFY(!PrivilegedMover(trash(), runner()).moveToTrash(source));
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
        QVERIFY(!PrivilegedMover(trash(), runner()).moveToTrash(source, &why));
        QCOMPARE(why, problem);
        QVERIFY(sentinel.intact());
        QCOMPARE(readFile(applications + swapped + QStringLiteral(".away")
                          + (swapped == QLatin1String("Suite") ? QStringLiteral("/precious.txt") : QString())),
                 QByteArray("mine"));
        if (mode == "replace")
            QCOMPARE(readFile(source), QByteArray("stranger"));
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
    }

    void helperRefusesWhatItMustNotMove()
    {
        QFETCH(int, index);
        QFETCH(QString, value);
        QFETCH(int, status);
        SentinelTree sentinel;
        const QString source = m_home + QStringLiteral("/Applications/A.app");
        writeFile(source, "mine");
        const auto slot = trash().reserve(source);
        QVERIFY(slot);
        QStringList arguments = TrashMoveRequest{source, slot->landed, *FileOps().identify(source)}.arguments();
        value.replace(QLatin1String("<home>"), m_home)
            .replace(QLatin1String("<sentinel>"), sentinel.path())
            .replace(QLatin1String("<files>"), trash().filesDir());
        if (value.isEmpty())
            arguments.removeAt(index);
        else
            arguments[index] = value;

        QProcess helper;
        helper.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        helper.start(PrivilegedMover::defaultHelper(), arguments);
        QVERIFY(helper.waitForFinished(30000));
        QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper.exitCode(), status);
        QCOMPARE(readFile(source), QByteArray("mine"));
        QVERIFY(sentinel.intact());
        QVERIFY(QDir(trash().filesDir()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    void missingSourceNeverStartsTheRunner()
    {
        QVERIFY(!PrivilegedMover(trash(), runner()).moveToTrash(m_home + QStringLiteral("/Applications/Gone.app")));
        QVERIFY(!QFileInfo::exists(m_log));
        QVERIFY(trashInfos().isEmpty());
    }
};

TOVIK_TEST_GUILESS_MAIN(TestPrivilegedMover)
#include "tst_privilegedmover.moc"
