#include "platform/privilegedmover.h"

#include "support/sentinel.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QTest>

using tovik::test::readFile;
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
        QCOMPARE(recordedArguments(m_log),
                 (QStringList{"/usr/bin/mv", "-n", "-T", "--", source, landed}));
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
        QCOMPARE(recordedArguments(m_log).last(), trash().filesDir() + QStringLiteral("/Foo 3.app"));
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

    void missingSourceNeverStartsTheRunner()
    {
        QVERIFY(!PrivilegedMover(trash(), runner()).moveToTrash(m_home + QStringLiteral("/Applications/Gone.app")));
        QVERIFY(!QFileInfo::exists(m_log));
        QVERIFY(trashInfos().isEmpty());
    }
};

TOVIK_TEST_GUILESS_MAIN(TestPrivilegedMover)
#include "tst_privilegedmover.moc"
