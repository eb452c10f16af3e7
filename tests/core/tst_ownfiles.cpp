#include "core/crashlog.h"
#include "core/runmarker.h"
#include "platform/fileops.h"
#include "platform/homeowner.h"
#include "platform/inisettingsstore.h"
#include "platform/inplacedeletion.h"
#include "platform/paths.h"

#include "support/scanned.h"
#include "support/sentinel.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using tovik::test::readFile;
using tovik::test::SentinelTree;
using tovik::test::writeFile;

namespace {
// Names the state folder to the child, whose own start gives it a fresh home.
const char *const childVariable = "TOVIK_OWN_FILES_STATE";
}

// Root starts Tovik with its state and configuration folders still to be made in a
// folder of root's: the start's look finds every folder root's and lets it go on. Then,
// before the first write, that folder is made as another user's, holding a link named
// as Tovik's own folder to a folder only root may enter; or it is made a link to that
// folder. None of Tovik's own files (the crash log, the run marker, an in-place record,
// the settings) lands there, and the writer has no folder to write in.
class TestOwnFiles : public QObject
{
    Q_OBJECT

    QString m_home;
    QString m_area;

private slots:
    void init()
    {
        m_home = tovik::test::freshHome();
        m_area = m_home + QStringLiteral("/area");
        QVERIFY(QDir().mkpath(m_area));
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_area + QStringLiteral("/state")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_area + QStringLiteral("/config")));
    }

    // Not a test of its own: the crash log is opened once a process, so it is opened in
    // a child, this binary started again.
    void crashLogChild()
    {
        if (qEnvironmentVariableIsEmpty(childVariable))
            QSKIP("runs only as a child");
        qputenv("XDG_STATE_HOME", qgetenv(childVariable));
        installCrashHandlers();
        writeCrashRecord(QStringLiteral("a record"));
        _exit(0);
    }

    void nothingLandsInAFolderSwappedInAfterTheCheck_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("swapped"); // "their folder" or "a link"
        for (const char *writer : {"crash log", "run marker", "in-place record", "settings"}) {
            QTest::addRow("%s, another user's folder", writer) << writer << "their folder";
            QTest::addRow("%s, a link", writer) << writer << "a link";
        }
    }

    void nothingLandsInAFolderSwappedInAfterTheCheck()
    {
        QFETCH(QString, writer);
        QFETCH(QString, swapped);
        if (::geteuid() != 0)
            QSKIP("a start by root, whose folders another user would take: run as root");
        SentinelTree rootOnly;
        const QString item = m_home + QStringLiteral("/item");
        writeFile(item, "mine");
        const ScanId scanned = tovik::test::scannedNow(item);
        QCOMPARE(folderOfAnotherUser(), std::nullopt);

        // The other user's move, between the check and the first write.
        const bool settings = writer == u"settings";
        const QByteArray base = QFile::encodeName(m_area + (settings ? QStringLiteral("/config") : QStringLiteral("/state")));
        const QByteArray sentinel = QFile::encodeName(rootOnly.path());
        if (swapped == u"a link") {
            QCOMPARE(::symlink(sentinel.constData(), base.constData()), 0);
        } else {
            QCOMPARE(::mkdir(base.constData(), 0755), 0);
            QCOMPARE(::symlink(sentinel.constData(), (base + "/tovik").constData()), 0);
            QCOMPARE(::lchown(base.constData(), tovik::test::unusedUid(), ::getgid()), 0);
        }

        if (writer == u"crash log") {
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(childVariable), m_area + QStringLiteral("/state"));
            child.setProcessEnvironment(environment);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("crashLogChild")});
            QVERIFY(child.waitForFinished(tovik::test::patience));
            QCOMPARE(child.exitCode(), 0);
        } else if (writer == u"run marker") {
            markRunStarted(QStringLiteral("clean"), 3);
            QCOMPARE(readInterruptedRun(), std::nullopt);
        } else if (writer == u"in-place record") {
            const InPlaceDeletion::Result result = InPlaceDeletion::remove(FileOps(), QFile::encodeName(item), scanned);
            QCOMPARE(result.status, InPlaceDeletion::Status::Failed);
            QCOMPARE(readFile(item), QByteArray("mine"));
        } else {
            QVERIFY(!IniSettingsStore::openDefault());
        }
        QVERIFY(rootOnly.intact());
    }

    // The user's own folders all the way (root's, run as root): every writer has its
    // folder, made private, and each file lands in it.
    void ownFoldersAreMadeAndUsed()
    {
        QCOMPARE(folderOfAnotherUser(), std::nullopt);
        markRunStarted(QStringLiteral("clean"), 3);
        QVERIFY(readInterruptedRun().value_or(QString()).contains(QLatin1String("\tclean\t3 paths\tpid ")));
        {
            const auto store = IniSettingsStore::openDefault();
            QVERIFY(store);
            store->setValue(QStringLiteral("tovik.pollInterval"), 7);
            store->sync();
        }
        QVERIFY(readFile(m_area + QStringLiteral("/config/tovik/tovik.conf")).contains("tovik.pollInterval=7"));
        QCOMPARE(IniSettingsStore::openDefault()->value(QStringLiteral("tovik.pollInterval")).toInt(), 7);
        for (const char *folder : {"/state/tovik", "/config/tovik"}) {
            struct stat st;
            QCOMPARE(::lstat(QFile::encodeName(m_area + QLatin1String(folder)).constData(), &st), 0);
            QCOMPARE(st.st_mode & 07777, mode_t(0700));
        }
    }
};

TOVIK_TEST_GUILESS_MAIN(TestOwnFiles)
#include "tst_ownfiles.moc"
