#include "model/appmodel.h"

#include "core/formatbytes.h"
#include "core/log.h"
#include "platform/trashbin.h"
#include "support/removalmodelfixture.h"
#include "support/scanned.h"
#include "support/testhome.h"
#include "support/tmpfsmount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace tovik::test;
using Kind = TrashOutcome::Kind;

// Removal runs when the Trash cannot take an item: its file system full of blocks or of
// inodes, the Trash unwritable, none to use on the item's file system. A run launched to delete for good deletes such an item
// where it is, only while it is still the item the scan found; a run that keeps what it
// removes in the Trash leaves it and says why.
class TestTrashCannotTake : public QObject, private RemovalModelFixture
{
    Q_OBJECT

    QTemporaryDir m_images;
    bool m_mounted = false;
    std::unique_ptr<TmpfsMount> m_elsewhere;

    QString cache(const QString &rel) const { return home("Library/Caches/" + rel); }

    void tuneSeams(AppModelSeams &seams) override
    {
        seams.timings.trashQuietPeriod = std::chrono::hours(1); // only the run's own notices
    }

    BulkResult run(AppModel &model, const QList<RemovalItem> &items)
    {
        std::optional<BulkResult> result;
        const bool started = model.runBulk(QStringLiteral("clean"), QStringLiteral("Removing caches"), items, 0,
                                           [&result, &model](const BulkResult &r) {
                                               result = r;
                                               model.reportBulkResult(r);
                                           });
        if (!started)
            return {};
        [&] { QTRY_VERIFY(result.has_value()); }();
        return result.value_or(BulkResult());
    }
    static QList<Kind> kinds(const BulkResult &result)
    {
        QList<Kind> all;
        for (const TrashOutcome &o : result.outcomes)
            all.append(o.kind);
        return all;
    }
    static qint64 freeBytes(const QString &path)
    {
        struct statvfs st;
        return ::statvfs(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.f_bavail) * qint64(st.f_frsize) : -1;
    }
    // Everything in the folder, hidden entries included (a private folder left behind).
    static QStringList entries(const QString &folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    // The home on a small file system of its own, so that it can be filled: an ext4
    // image (whose folders take blocks, as on a user's disk) or a tmpfs with few inodes.
    // Empty when mounted, else why not.
    QString mountSmallHome(const QString &kind)
    {
        if (kind == QLatin1String("tmpfs")) {
            if (::mount("tmpfs", QFile::encodeName(m_home).constData(), "tmpfs", 0, "size=4m,nr_inodes=400") != 0)
                return QStringLiteral("no tmpfs can be mounted here (needs root or CAP_SYS_ADMIN)");
            m_mounted = true;
            return {};
        }
        const QString image = m_images.filePath(QStringLiteral("home.img"));
        QFile::remove(image);
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(8 << 20))
            return QStringLiteral("no room for a disk image");
        file.close();
        // -m 0: no blocks kept for root, who runs the tests, so that full is full.
        if (QProcess::execute(QStringLiteral("mkfs.ext4"), {"-q", "-F", "-m", "0", image}) != 0)
            return QStringLiteral("mkfs.ext4 is not installed here");
        if (QProcess::execute(QStringLiteral("mount"), {"-o", "loop", image, m_home}) != 0)
            return QStringLiteral("no loop device can be mounted here (needs root and a loop device)");
        m_mounted = true;
        return {};
    }
    // Fills the file system holding `folder` until it takes no more: its blocks with one
    // file, or its inodes with empty ones.
    static void fill(const QString &folder, bool inodes)
    {
        if (inodes) {
            for (int i = 0;; ++i) {
                QFile file(folder + QStringLiteral("/filler-%1").arg(i));
                if (!file.open(QIODevice::WriteOnly))
                    return;
            }
        }
        QFile filler(folder + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
    }

    // Three items, two files beside a folder with a link out to the sentinel, in the
    // order given; one more file stays. The Trash folders exist already, so that it is
    // the .trashinfo that finds no room.
    QStringList makeItems(bool folderFirst)
    {
        QStringList paths;
        const QStringList names = folderFirst ? QStringList{"folder", "one", "two"} : QStringList{"one", "folder", "two"};
        for (const QString &name : names) {
            if (name == QLatin1String("folder")) {
                writeFile(cache("app/folder/data.bin"), QByteArray(100'000, 'x'));
                makeLink(m_sentinel->path(), cache("app/folder/out"));
            } else {
                writeFile(cache("app/") + name, QByteArray(100'000, 'x'));
            }
            paths.append(cache("app/") + name);
        }
        writeFile(cache("app/neighbour"), "stays");
        QDir().mkpath(home(".local/share/Trash/files"));
        QDir().mkpath(home(".local/share/Trash/info"));
        return paths;
    }

    static void addCauseRows(std::initializer_list<std::pair<const char *, const char *>> causes)
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<bool>("keepInTrash");
        for (const bool keep : {false, true}) {
            const char *setting = keep ? "Trash on" : "Trash off";
            for (const auto &[tag, cause] : causes)
                QTest::addRow("%s, %s", tag, setting) << QString::fromLatin1(cause) << keep;
        }
    }

    // Offers three items the Trash cannot take for the row's cause: they are deleted where
    // they are with the Trash off, and left, each reported, with it on.
    void removeWhereTheTrashCannotTake()
    {
        QFETCH(QString, cause);
        QFETCH(bool, keepInTrash);
        if (cause == QLatin1String("full") || cause == QLatin1String("inodes")) {
            if (const QString why = mountSmallHome(cause == QLatin1String("full") ? "ext4" : "tmpfs"); !why.isEmpty())
                QSKIP(qPrintable(why));
        }
        if (cause == QLatin1String("elsewhere")) {
            // Its Trash folder is a link, which is never used.
            m_elsewhere = std::make_unique<TmpfsMount>(cache("app"));
            if (!m_elsewhere->mounted())
                QSKIP(qPrintable(m_elsewhere->why()));
            makeLink(QStringLiteral("/nonexistent"), cache("app/.Trash-") + QString::number(::getuid()));
        }
        // Out of inodes, a plain file cannot give any back: the folder goes first.
        const QStringList paths = makeItems(cause == QLatin1String("inodes"));
        const QList<RemovalItem> offered = offeredNow(paths);
        const QStringList before = entries(cache("app"));
        if (cause == QLatin1String("injected")) {
            for (const char *name : {"one", "two", "folder"})
                m_ops->failOn(FaultyFileOps::Call::Open, QByteArray(name) + ".trashinfo", ENOSPC);
        } else if (cause == QLatin1String("unwritable")) {
            m_ops->failOn(FaultyFileOps::Call::Open, "files", EACCES);
        } else if (m_mounted) { // only ever the small file system made for it
            fill(m_home, cause == QLatin1String("inodes"));
        }
        const qint64 freeBefore = freeBytes(m_home);
        auto model = makeModel();
        model->setKeepInTrash(keepInTrash);

        const BulkResult result = run(*model, offered);
        const QList<Kind> outcomes = kinds(result);
        QCOMPARE(outcomes.size(), 3);
        if (keepInTrash) {
            QCOMPARE(outcomes, QList<Kind>(3, Kind::failed));
            QCOMPARE(entries(cache("app")), before);
            QCOMPARE(readFile(cache("app/one")), QByteArray(100'000, 'x'));
            QCOMPARE(readFile(cache("app/folder/data.bin")), QByteArray(100'000, 'x'));
            QCOMPARE(texts(*model), QStringList{"Skipped 3 items: 3 paths couldn't be removed"});
        } else {
            // Once the first is gone, its room may let the Trash take the others, which
            // the run then deletes from there.
            QCOMPARE(outcomes.first(), Kind::deleted);
            QVERIFY(std::all_of(outcomes.cbegin(), outcomes.cend(),
                                [](Kind kind) { return kind == Kind::deleted || kind == Kind::moved; }));
            QCOMPARE(result.purged, 3);
            QStringList left = before;
            for (const QString &path : paths)
                left.removeOne(QFileInfo(path).fileName());
            QCOMPARE(entries(cache("app")), left); // no private folder left either
            QCOMPARE(texts(*model), QStringList{QStringLiteral("Deleted %1 permanently").arg(formatBytes(result.freed))});
            QString why = FileResult{ENOSPC}.text();
            if (cause == QLatin1String("unwritable"))
                why = FileResult{EACCES}.text();
            else if (cause == QLatin1String("elsewhere"))
                why = paths.first() + QStringLiteral(" is on another file system, whose Trash can't be used: ");
            const QString deleted = QStringLiteral("deleted %1 (%2 bytes) where it was: the Trash could not take it (%3")
                                        .arg(paths.first())
                                        .arg(result.outcomes.first().bytes)
                                        .arg(why);
            const auto lines = m_log.entries();
            QVERIFY(std::any_of(lines.cbegin(), lines.cend(), [&](const auto &entry) { return entry.line.startsWith(deleted); }));
            QVERIFY(logged(QStringLiteral("clean finished: 3 moved, 3 purged, 0 problems")));
            if (cause == QLatin1String("full"))
                QVERIFY2(freeBytes(m_home) >= freeBefore + 3 * 100'000, "the space came back");
        }
        QCOMPARE(readFile(cache("app/neighbour")), QByteArray("stays"));
        QVERIFY(TrashBin().list().value_or(QList<TrashEntry>()).isEmpty());
    }

private slots:
    void initTestCase() { Log::setSink(&m_log); }
    void cleanupTestCase() { Log::setSink(nullptr); }
    void init() { resetFixture(); }
    void cleanup()
    {
        QVERIFY(m_sentinel->intact());
        m_elsewhere.reset();
        if (m_mounted)
            QCOMPARE(::umount2(QFile::encodeName(m_home).constData(), MNT_DETACH), 0);
        m_mounted = false;
    }

    // A file system out of room or of inodes, made for the row; below, a Trash that
    // refuses them for another cause. Two functions, so that the suite can run them side
    // by side.
    void deletedWhereTheyAreOnlyWithTheTrashOff_data() { addCauseRows({{"disk full", "full"}, {"inodes used up", "inodes"}}); }
    void deletedWhereTheyAreOnlyWithTheTrashOff() { removeWhereTheTrashCannotTake(); }
    void aRefusingTrashDeletesOnlyWithTheTrashOff_data()
    {
        addCauseRows({{"no room for the .trashinfo", "injected"},
                      {"unwritable Trash", "unwritable"},
                      {"no Trash to use on another file system", "elsewhere"}});
    }
    void aRefusingTrashDeletesOnlyWithTheTrashOff() { removeWhereTheTrashCannotTake(); }

    // Another item takes the name after the scan: it is not deleted, and the run says so.
    void anotherItemAtTheNameIsLeftAndReported()
    {
        writeFile(cache("app/item/data"), "ours");
        writeFile(cache("app/neighbour"), "stays");
        const QList<RemovalItem> offered = offeredNow({cache("app/item")});
        m_ops->failOn(FaultyFileOps::Call::Open, "item.trashinfo", ENOSPC);
        bool swapped = false;
        m_ops->before = [&](FaultyFileOps::Call call, const QByteArray &name) {
            if (call == FaultyFileOps::Call::Open && name == "item.trashinfo" && !swapped) {
                swapped = QDir().rename(cache("app/item"), home("ours-elsewhere"));
                writeFile(cache("app/item/data"), "stranger");
            }
        };
        auto model = makeModel();
        model->setKeepInTrash(false);
        const BulkResult result = run(*model, offered);
        QVERIFY(swapped);
        QCOMPARE(kinds(result), QList<Kind>{Kind::changed});
        QCOMPARE(readFile(cache("app/item/data")), QByteArray("stranger"));
        QCOMPARE(readFile(home("ours-elsewhere/data")), QByteArray("ours"));
        QCOMPARE(entries(cache("app")), (QStringList{"item", "neighbour"}));
        QCOMPARE(texts(*model),
                 QStringList{QStringLiteral("Skipped 1 item: %1 changed since the scan").arg(cache("app/item"))});
    }

    // Out of inodes, a folder is emptied to make room for its private folder, and another
    // writer takes that room at once. In a folder others may write to it then stays: the
    // notice says that its content was deleted, not that it was merely skipped.
    void anItemEmptiedButLeftIsToldAsSuch()
    {
        if (const QString why = mountSmallHome("tmpfs"); !why.isEmpty())
            QSKIP(qPrintable(why));
        writeFile(cache("app/folder/data.bin"), QByteArray(1000, 'x'));
        writeFile(cache("app/neighbour"), "stays");
        QDir().mkpath(home(".local/share/Trash/files"));
        QDir().mkpath(home(".local/share/Trash/info"));
        QCOMPARE(::chmod(QFile::encodeName(cache("app")).constData(), 0775), 0);
        const QList<RemovalItem> offered = offeredNow({cache("app/folder")});
        fill(m_home, true);
        m_ops->after = [this](FaultyFileOps::Call call, const QByteArray &) {
            if (call == FaultyFileOps::Call::Unlink)
                fill(m_home, true);
        };
        auto model = makeModel();
        model->setKeepInTrash(false);

        const BulkResult result = run(*model, offered);
        QCOMPARE(kinds(result), QList<Kind>{Kind::failed});
        const QString path = cache("app/folder");
        const QString told = QStringLiteral("The content of %1 was deleted to make room, but %1 itself could not be "
                                            "deleted: %2")
                                 .arg(path, FileResult{ENOSPC}.text());
        QCOMPARE(result.outcomes.first().text, told);
        QCOMPARE(texts(*model), QStringList{QStringLiteral("Skipped 1 item: ") + told});
        QCOMPARE(entries(cache("app")), (QStringList{"folder", "neighbour"})); // no private folder either
        QCOMPARE(entries(path), QStringList());
        QCOMPARE(readFile(cache("app/neighbour")), QByteArray("stays"));
    }
};

TOVIK_TEST_GUILESS_MAIN(TestTrashCannotTake)
#include "tst_trashcannottake.moc"
