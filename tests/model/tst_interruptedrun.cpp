#include "model/appmodel.h"

#include "core/log.h"
#include "core/runmarker.h"
#include "platform/capturinglogsink.h"
#include "platform/trashes.h"
#include "support/faultyfileops.h"
#include "support/loglines.h"
#include "support/modelfakes.h"
#include "support/scanned.h"
#include "support/sentinel.h"
#include "support/testhome.h"
#include "support/tmpfsmount.h"
#include "support/trashinfo.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <csignal>
#include <ctime>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>

using namespace tovik::test;

namespace {
constexpr int itemCount = 8;
const char *childHomeVar = "TOVIK_CHILD_HOME";
const char *childPauseVar = "TOVIK_CHILD_PAUSE"; // the child's line at which it waits to be killed

QString cacheApp(const QString &home)
{
    return home + QStringLiteral("/Library/Caches/app");
}

QStringList asideFolders(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".tovik-aside-*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

AppModelSeams childSeams(ModelRig &rig, const std::shared_ptr<FaultyFileOps> &ops)
{
    rig.store.values.insert(Prefs::seenAccessIntroKey, true);
    AppModelSeams seams = rig.seams();
    seams.trash = std::make_shared<Trashes>(TrashBin({}, ops), mountsInHome());
    return seams;
}

QString itemPath(const QString &home, int i)
{
    return home + QStringLiteral("/Library/Caches/app/item%1").arg(i);
}

void makeOld(const QString &path)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 120, 0}};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0);
}
} // namespace

// A removal run killed with SIGKILL leaves every item either in its place or in the
// Trash with its .trashinfo, and the next start reports the run. The run happens in a
// child process: this same test binary, running only childRun().
class TestInterruptedRun : public QObject
{
    Q_OBJECT

private slots:
    void childRun()
    {
        const QString home = qEnvironmentVariable(childHomeVar);
        if (home.isEmpty())
            QSKIP("runs only as the child of killedMidRun");
        const QByteArray h = QFile::encodeName(home);
        qputenv("HOME", h);
        qputenv("XDG_DATA_HOME", h + "/.local/share");
        qputenv("XDG_STATE_HOME", h + "/.local/state");
        const QByteArray pause = qgetenv(childPauseVar);

        auto ops = std::make_shared<FaultyFileOps>();
        ops->before = [pause](FaultyFileOps::Call call, const QByteArray &name) {
            const bool info = call == FaultyFileOps::Call::Open && name.endsWith(".trashinfo");
            const bool rename = call == FaultyFileOps::Call::Rename && name.startsWith("item");
            if (!info && !rename)
                return;
            const QByteArray line = (info ? "info " : "rename ") + name;
            std::printf("%s\n", line.constData());
            std::fflush(stdout);
            if (line == pause)
                QThread::sleep(60);
            else if (pause.isEmpty() && rename)
                QThread::msleep(500); // slow enough to be killed while it runs on
        };
        ModelRig rig;
        rig.store.values.insert(Prefs::seenAccessIntroKey, true);
        AppModelSeams seams = rig.seams();
        seams.trash = std::make_shared<Trashes>(TrashBin({}, ops), mountsInHome());
        AppModel model(Prefs(rig.store), std::move(seams));
        QStringList paths;
        for (int i = 0; i < itemCount; ++i)
            paths.append(itemPath(home, i));
        bool done = false;
        QVERIFY(model.runBulk("clean", "Removing caches", offeredNow(paths), 0, [&](const BulkResult &) { done = true; }));
        QTRY_VERIFY(done);
    }

    // A run that deletes for good, with no room in the Trash for the item: it is set
    // aside to be deleted where it is, and the child waits to be killed at the first
    // unlink of that deletion.
    void childDeletesInPlace()
    {
        const QString home = qEnvironmentVariable(childHomeVar);
        if (home.isEmpty())
            QSKIP("runs only as the child of aDeletionInPlaceCutShortIsFinishedAtStart");
        const QByteArray h = QFile::encodeName(home);
        qputenv("HOME", h);
        qputenv("XDG_DATA_HOME", h + "/.local/share");
        qputenv("XDG_STATE_HOME", h + "/.local/state");
        auto ops = std::make_shared<FaultyFileOps>();
        ops->failOn(FaultyFileOps::Call::Open, "item.trashinfo", ENOSPC);
        ops->before = [](FaultyFileOps::Call call, const QByteArray &name) {
            if (call != FaultyFileOps::Call::Unlink)
                return;
            std::printf("unlink %s\n", name.constData());
            std::fflush(stdout);
            QThread::sleep(60);
        };
        ModelRig rig;
        AppModel model(Prefs(rig.store), childSeams(rig, ops));
        model.setKeepInTrash(false);
        bool done = false;
        QVERIFY(model.runBulk("clean", "Removing caches", offeredNow({cacheApp(home) + "/item"}), 0,
                              [&](const BulkResult &) { done = true; }));
        QTRY_VERIFY(done);
    }

    // Killed while it deletes an item where it is, a run leaves the rest of the item in
    // a private folder beside it. The next start finishes that deletion, which the user
    // confirmed; a folder that is no longer provably the private one stays, and the
    // notice names it.
    void aDeletionInPlaceCutShortIsFinishedAtStart_data()
    {
        QTest::addColumn<bool>("tampered");
        QTest::addRow("as the kill left it") << false;
        QTest::addRow("opened to others since") << true;
    }
    void aDeletionInPlaceCutShortIsFinishedAtStart()
    {
        QFETCH(bool, tampered);
        const QString home = freshHome();
        const QString app = cacheApp(home);
        writeFile(app + "/item/a.txt", "a");
        writeFile(app + "/item/sub/b.txt", "b");
        writeFile(app + "/neighbour", "stays");
        QDir().mkpath(home + "/.local/share/Trash/files");
        QDir().mkpath(home + "/.local/share/Trash/info");

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(childHomeVar, home);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("childDeletesInPlace")});
        QVERIFY(child.waitForStarted(tovik::test::patience));
        QByteArray seen;
        while (!seen.contains("unlink ")) {
            QVERIFY2(child.state() == QProcess::Running || child.bytesAvailable() > 0, seen.constData());
            child.waitForReadyRead(200);
            seen += child.readAllStandardOutput();
        }
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(tovik::test::patience));
        QVERIFY(!QFileInfo::exists(app + "/item"));
        const QStringList aside = asideFolders(app);
        QCOMPARE(aside.size(), 1);
        const QString asidePath = app + u'/' + aside.first();
        if (tampered)
            QCOMPARE(::chmod(QFile::encodeName(asidePath).constData(), 0755), 0);

        CapturingLogSink sink;
        Log::setSink(&sink);
        {
            ModelRig rig;
            rig.store.values.insert(Prefs::seenAccessIntroKey, true);
            AppModel next(Prefs(rig.store), rig.seams());
            if (tampered) {
                QTRY_COMPARE(next.toasts().size(), 2);
                QVERIFY2(next.toasts().last().text.startsWith(
                             QStringLiteral("A deletion that was cut short couldn't be finished: %1: ").arg(asidePath)),
                         qPrintable(next.toasts().last().text));
                QVERIFY(logged(sink, QStringLiteral("could not finish a deletion that was cut short: %1: it is not the "
                                                    "private folder that was made there, so it was left alone")
                                         .arg(asidePath)));
            } else {
                QTRY_VERIFY(logged(sink, QStringLiteral("finished a deletion that was cut short: %1/item was deleted")
                                             .arg(app)));
                QCOMPARE(next.toasts().size(), 1); // the interrupted run's own
            }
        }
        Log::setSink(nullptr);
        QCOMPARE(asideFolders(app), tampered ? aside : QStringList());
        if (tampered)
            QCOMPARE(readFile(asidePath + "/item/sub/b.txt"), QByteArray("b"));
        QCOMPARE(QDir(app).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), QStringList{"neighbour"});
        QCOMPARE(readFile(app + "/neighbour"), QByteArray("stays"));
    }

    void killedMidRun_data()
    {
        QTest::addColumn<QByteArray>("killAt"); // the child's line after which it is killed
        QTest::addColumn<bool>("waits");        // the child waits there, else it runs on
        QTest::addColumn<int>("moved");         // items in the Trash afterwards, when it waits
        QTest::addRow("before an item's .trashinfo") << QByteArray("info item4.trashinfo") << true << 4;
        QTest::addRow("between .trashinfo and rename") << QByteArray("rename item4") << true << 4;
        QTest::addRow("first item") << QByteArray("rename item0") << true << 0;
        QTest::addRow("running on") << QByteArray("rename item2") << false << -1;
    }
    void killedMidRun()
    {
        QFETCH(QByteArray, killAt);
        QFETCH(bool, waits);
        QFETCH(int, moved);
        const QString home = freshHome();
        for (int i = 0; i < itemCount; ++i)
            writeFile(itemPath(home, i) + "/content", QByteArray::number(i));

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(childHomeVar, home);
        env.insert(childPauseVar, waits ? QString::fromLatin1(killAt) : QString());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("childRun")});
        QVERIFY(child.waitForStarted(tovik::test::patience));
        QByteArray seen;
        while (!seen.contains(killAt + "\n")) {
            QVERIFY2(child.state() == QProcess::Running || child.bytesAvailable() > 0,
                     seen.constData());
            child.waitForReadyRead(200);
            seen += child.readAllStandardOutput();
        }
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(tovik::test::patience));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        // Every item is in its place or in the Trash with a .trashinfo naming its place.
        const TrashBin trash;
        const auto entries = trash.list();
        QVERIFY(entries);
        int inTrash = 0;
        for (int i = 0; i < itemCount; ++i) {
            const QString original = itemPath(home, i);
            const bool inPlace = QFileInfo::exists(original + "/content");
            const auto landed = std::find_if(entries->cbegin(), entries->cend(),
                                             [&](const TrashEntry &e) { return tovik::test::recordedOrigin(trash, e) == QFile::encodeName(original); });
            QVERIFY2(inPlace != (landed != entries->cend()), qPrintable(original));
            if (landed != entries->cend()) {
                ++inTrash;
                QCOMPARE(readFile(QFile::decodeName(landed->path) + "/content"), QByteArray::number(i));
            }
        }
        QCOMPARE(entries->size(), inTrash); // nothing in files/ without its .trashinfo
        QStringList infos;
        for (const TrashEntry &entry : *entries)
            infos.append(QFile::decodeName(entry.name) + ".trashinfo");
        infos.sort();
        const QDir infoDir(trash.infoDir());
        if (waits) {
            QCOMPARE(inTrash, moved);
            // Killed between the two steps: the .trashinfo is there, its item is not.
            QCOMPARE(infoDir.entryList(QDir::Files).size(), inTrash + (killAt.startsWith("rename ") ? 1 : 0));
        }
        // Time passes before the next start: a .trashinfo that old belongs to no move
        // still under way.
        for (const QString &name : infoDir.entryList(QDir::Files))
            makeOld(infoDir.filePath(name));

        const std::optional<QString> marker = readInterruptedRun();
        QVERIFY(marker);
        QVERIFY(marker->contains(QStringLiteral("\tclean\t%1 paths\tpid ").arg(itemCount)));

        ModelRig rig;
        rig.store.values.insert(Prefs::seenAccessIntroKey, true);
        AppModel next(Prefs(rig.store), rig.seams());
        QCOMPARE(next.toasts().size(), 1);
        QCOMPARE(next.toasts().first().text,
                 QStringLiteral("A previous clean run didn't finish. Some items may have been removed and others not."));
        QVERIFY(!readInterruptedRun());
        QTRY_COMPARE(infoDir.entryList(QDir::Files, QDir::Name), infos);
        QCOMPARE(trash.list()->size(), inTrash);
    }

    // An entry without its item is tidied at a start with no marker too (an Analyze move
    // writes none, and a start soon after a kill finds the entry too young and clears
    // the marker); one too young at the start goes once it is old enough.
    void phantomsAreTidiedAtEveryStart()
    {
        const QString home = freshHome();
        const TrashBin trash;
        writeFile(home + "/kept.txt");
        QCOMPARE(trash.moveToTrash(QFile::encodeName(home + "/kept.txt")).status, TrashMove::Status::Moved);
        makeOld(trash.infoDir() + "/kept.txt.trashinfo");
        writeFile(trash.infoDir() + "/old.txt.trashinfo", "[Trash Info]\nPath=/old.txt\n");
        makeOld(trash.infoDir() + "/old.txt.trashinfo");
        writeFile(trash.infoDir() + "/young.txt.trashinfo", "[Trash Info]\nPath=/young.txt\n");
        QVERIFY(!readInterruptedRun());
        const QDir infoDir(trash.infoDir());

        ModelRig rig;
        rig.store.values.insert(Prefs::seenAccessIntroKey, true);
        AppModelSeams seams = rig.seams();
        seams.timings.phantomInfoAge = std::chrono::milliseconds(3000);
        AppModel model(Prefs(rig.store), std::move(seams));
        QTRY_COMPARE(infoDir.entryList(QDir::Files, QDir::Name), QStringList({"kept.txt.trashinfo", "young.txt.trashinfo"}));
        QTRY_COMPARE(infoDir.entryList(QDir::Files, QDir::Name), QStringList({"kept.txt.trashinfo"}));
        QCOMPARE(trash.list()->size(), 1);
        QVERIFY(model.toasts().isEmpty());
    }

    // What an administrator move cut short left in the Trash folder is root's and cannot
    // be opened from here: the start says in the log where it waits, and leaves it be.
    void anAdministratorMoveLeftoverIsReportedAtStart()
    {
        const QString home = freshHome();
        const TrashBin trash;
        const QString leftover = trash.location() + QStringLiteral("/.tovik-aside-0123456789abcdef");
        writeFile(leftover + QStringLiteral("/record"), "kept");
        CapturingLogSink sink;
        Log::setSink(&sink);
        {
            ModelRig rig;
            rig.store.values.insert(Prefs::seenAccessIntroKey, true);
            AppModel model(Prefs(rig.store), rig.seams());
            QTRY_VERIFY(logged(sink, QStringLiteral("an administrator move did not finish: %1 may hold an item, which "
                                                    "only an administrator can open; the next administrator move puts "
                                                    "it back where it came from")
                                         .arg(leftover)));
        }
        Log::setSink(nullptr);
        QCOMPARE(readFile(leftover + QStringLiteral("/record")), QByteArray("kept"));
    }
};

TOVIK_TEST_MAIN(TestInterruptedRun)
#include "tst_interruptedrun.moc"
