#include "core/runmarker.h"

#include "platform/paths.h"
#include "support/fifowait.h"
#include "support/sentinel.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class TestRunMarker : public QObject
{
    Q_OBJECT

    static QString markerPath() { return logsDir() + QStringLiteral("/in-progress.txt"); }

    static void plant(const QByteArray &content)
    {
        QVERIFY(QDir().mkpath(logsDir()));
        QFile file(markerPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

private slots:
    void init() { tovik::test::freshHome(); }

    void startedRunReadsBackAsItsLine()
    {
        QCOMPARE(readInterruptedRun(), std::nullopt);
        markRunStarted(QStringLiteral("clean"), 12);
        const std::optional<QString> line = readInterruptedRun();
        QVERIFY(line);
        const QRegularExpression shape(QStringLiteral(
            "^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ\\tclean\\t12 paths\\tpid %1$").arg(getpid()));
        QVERIFY2(shape.match(*line).hasMatch(), qPrintable(*line));
        QFile file(markerPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().endsWith("pid " + QByteArray::number(getpid()) + '\n'));
    }

    void secondRunReplacesTheFirst()
    {
        markRunStarted(QStringLiteral("clean"), 12);
        markRunStarted(QStringLiteral("empty trash"), 3);
        const QString line = readInterruptedRun().value_or(QString());
        QCOMPARE(line.count(u'\n'), 0);
        QCOMPARE(line.split(u'\t').value(1), QStringLiteral("empty trash"));
        QCOMPARE(line.split(u'\t').value(2), QStringLiteral("3 paths"));
        // No temporary file is left beside the marker and the run's list of records.
        QCOMPARE(QDir(logsDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 QStringList({QStringLiteral("in-progress.records"), QStringLiteral("in-progress.txt")}));
    }

    void finishedRunLeavesNoMarker()
    {
        markRunFinished(); // nothing there: nothing happens
        markRunStarted(QStringLiteral("purge"), 1);
        markRunFinished();
        QVERIFY(!QFile::exists(markerPath()));
        QCOMPARE(readInterruptedRun(), std::nullopt);
        QCOMPARE(QDir(logsDir()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // The Trash records a run notes come back whole at the next start, names as the
    // bytes they were; a line a kill cut short is passed over, and the list is read once.
    void aRunsRecordsReadBackOnce()
    {
        const FileId first{1, 2, 3, 4, 0};
        const FileId second{5, 6, 0, 0, 7};
        RunRecords::note("/before/any/run", "x.trashinfo", first); // no run: not kept
        markRunStarted(QStringLiteral("clean"), 2);
        RunRecords::note("/home/u/.local/share/Trash", "a\tb\n\xff %41.trashinfo", first);
        RunRecords::note("/media/d i\tsk/.Trash-0", "c.trashinfo", second);
        QFile list(logsDir() + QStringLiteral("/in-progress.records"));
        QVERIFY(list.open(QIODevice::Append));
        list.write("/media/disk/.Trash-0\tcut.trashinfo\t1 2"); // the kill came mid-line
        list.close();
        const QList<OwnRecord> expected{{"/home/u/.local/share/Trash", "a\tb\n\xff %41.trashinfo", first},
                                        {"/media/d i\tsk/.Trash-0", "c.trashinfo", second}};
        QCOMPARE(takeInterruptedRecords(), expected);
        QCOMPARE(takeInterruptedRecords(), QList<OwnRecord>());
        markRunFinished();
        RunRecords::note("/after/the/run", "y.trashinfo", first);
        QCOMPARE(takeInterruptedRecords(), QList<OwnRecord>());
    }

    void readsTrimmedContent_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("read"); // empty: no marker

        QTest::addRow("blank lines only") << QByteArray("\n \n\t\n") << QString();
        QTest::addRow("empty file") << QByteArray() << QString();
        QTest::addRow("surrounding blanks") << QByteArray("\n  a\tb\t1 paths\tpid 2  \n\n")
                                            << QStringLiteral("a\tb\t1 paths\tpid 2");
        QTest::addRow("UTF-8 kind") << QByteArray("t\tnettoyé\t1 paths\tpid 2\n")
                                    << QStringLiteral("t\tnettoyé\t1 paths\tpid 2");
    }

    void readsTrimmedContent()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, read);
        plant(content);
        QCOMPARE(readInterruptedRun(), read.isEmpty() ? std::nullopt : std::optional<QString>(read));
    }

    // A FIFO at the marker's name is not waited on: there is no interrupted run to
    // report, and the start goes on.
    void fifoAtTheMarkerIsNotWaitedOn()
    {
        QVERIFY(QDir().mkpath(logsDir()));
        const QByteArray fifo = QFile::encodeName(markerPath());
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        std::optional<QString> read;
        const bool finished = tovik::test::finishesBesideFifo(fifo, [&] {
            read = readInterruptedRun();
        });
        QVERIFY2(finished, "reading the marker waited on the FIFO");
        QVERIFY(!read);
    }

    // A link planted at the marker's name is replaced by the marker, never written through.
    void linkAtTheMarkerIsReplacedNotFollowed()
    {
        tovik::test::SentinelTree sentinel;
        const QString target = sentinel.path() + QStringLiteral("/owned-by-someone-else");
        tovik::test::writeFile(target, "theirs");
        QVERIFY(QDir().mkpath(logsDir()));
        tovik::test::makeLink(target, markerPath());
        const QString list = logsDir() + QStringLiteral("/in-progress.records");
        tovik::test::makeLink(target, list);
        markRunStarted(QStringLiteral("clean"), 1);
        RunRecords::note("/t", "n.trashinfo", FileId{1, 2, 3, 4, 0});
        QCOMPARE(tovik::test::readFile(target), QByteArray("theirs"));
        QVERIFY(!QFileInfo(markerPath()).isSymLink());
        QVERIFY(!QFileInfo(list).isSymLink());
        QCOMPARE(takeInterruptedRecords().size(), 1);
        QVERIFY(readInterruptedRun().value_or(QString()).contains(QLatin1String("\tclean\t")));
    }

    // A write of the marker cut short (a kill between the copy and its rename) leaves
    // the copy: tidied at start, and nothing else is touched, links least of all.
    void leftCopiesOfTheMarkerAreTidied()
    {
        tovik::test::SentinelTree sentinel;
        QVERIFY(QDir().mkpath(logsDir()));
        const QString dir = logsDir() + u'/';
        for (const char *copy : {"in-progress.txt.new-3w5e11264sgsg", "in-progress.txt.new-0"})
            tovik::test::writeFile(dir + QLatin1String(copy), "half a line");
        tovik::test::writeFile(dir + "in-progress.txt", "t\tclean\t1 paths\tpid 2\n");
        const QStringList others{"in-progress.txt.new-", "in-progress.txt.new-ABC", "in-progress.txt.new-a.b",
                                 "in-progress.txt.new-1234567890abcd", "in-progress.txt.old-abc",
                                 "in-progress.txt", "ours.log"};
        for (const QString &name : others)
            if (!QFile::exists(dir + name))
                tovik::test::writeFile(dir + name, "keep");
        tovik::test::makeLink(sentinel.path() + "/precious.txt", dir + "in-progress.txt.new-file");
        tovik::test::makeLink(sentinel.path() + "/folder", dir + "in-progress.txt.new-folder");
        QVERIFY(QDir().mkpath(dir + "in-progress.txt.new-empty"));

        tidyMarkerLeftovers();

        QStringList expected = others
            + QStringList{"in-progress.txt.new-file", "in-progress.txt.new-folder", "in-progress.txt.new-empty"};
        expected.sort();
        QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                                     QDir::Name),
                 expected);
        QVERIFY(sentinel.intact());
        // The marker itself is still there to be reported.
        QCOMPARE(readInterruptedRun(), QStringLiteral("t\tclean\t1 paths\tpid 2"));
        tidyMarkerLeftovers(); // and a start with nothing to tidy changes nothing
        QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                                     QDir::Name),
                 expected);
    }

    // A file where the log folder should be: every step fails quietly.
    void blockedLogFolderIsSilent()
    {
        QVERIFY(QDir().mkpath(QFileInfo(logsDir()).path()));
        QFile blocker(logsDir());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        markRunStarted(QStringLiteral("clean"), 1);
        QCOMPARE(readInterruptedRun(), std::nullopt);
        markRunFinished();
        tidyMarkerLeftovers();
        QVERIFY(QFileInfo(logsDir()).isFile());
    }
};

TOVIK_TEST_GUILESS_MAIN(TestRunMarker)
#include "tst_runmarker.moc"
