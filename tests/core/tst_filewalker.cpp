#include "core/filewalker.h"
#include "core/log.h"
#include "core/sizes.h"
#include "platform/capturinglogsink.h"
#include "platform/longpath.h"
#include "platform/parallelfor.h"
#include "support/descriptorlimit.h"
#include "support/filetree.h"
#include "support/testhome.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QThread>

#include <atomic>
#include <climits>
#include <thread>
#include <fcntl.h>
#include <stdio.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tovik::test;

class TestFileWalker : public QObject
{
    Q_OBJECT

    QString m_root;
    // Trees that no test changes, made once at first use and kept for the run: making
    // and removing them for every row cost more than the walks they serve.
    QString m_shared;
    QString m_wideTree;
    QString m_deepTrees;
    QString m_deepA;
    QString m_chain;

    QString wideTree()
    {
        if (m_wideTree.isEmpty()) {
            m_wideTree = m_shared + QStringLiteral("/wide");
            const QByteArray root = QFile::encodeName(m_wideTree);
            if (::mkdir(root.constData(), 0755) != 0)
                qFatal("cannot make %s", root.constData());
            for (int i = 0; i < 40; ++i) {
                const QByteArray sub = root + "/d" + QByteArray::number(i);
                if (::mkdir(sub.constData(), 0755) != 0 || ::mkdir((sub + "/sub").constData(), 0755) != 0)
                    qFatal("cannot make %s", sub.constData());
                for (int j = 0; j < 20; ++j)
                    writeSized(QFile::decodeName(sub + "/sub/f" + QByteArray::number(j)), 1);
            }
        }
        return m_wideTree;
    }

    // Two chains of 300 and 200 folders with long names, a file in each.
    QString deepTrees()
    {
        if (m_deepTrees.isEmpty()) {
            m_deepTrees = m_shared + QStringLiteral("/deep");
            const QString name(40, QLatin1Char('n'));
            m_deepA = makeDeepTree(m_deepTrees + "/a", 300, name, 3);
            makeDeepTree(m_deepTrees + "/b", 200, name, 3);
        }
        return m_deepTrees;
    }

    // Far deeper than the descriptors allowed and the longest path, with a side folder
    // holding a file "g" at every one of its 300 levels.
    QString chainWithSideFolders()
    {
        if (m_chain.isEmpty()) {
            m_chain = m_shared + QStringLiteral("/chain");
            const QByteArray name(40, 'n');
            makeDir(m_chain);
            int fd = ::open(QFile::encodeName(m_chain).constData(), O_RDONLY | O_DIRECTORY);
            for (int level = 0; level < 300; ++level) {
                if (mkdirat(fd, "side", 0755) != 0 || mkdirat(fd, name.constData(), 0755) != 0)
                    qFatal("cannot make level %d of the chain", level);
                ::close(::openat(fd, "side/g", O_CREAT | O_WRONLY, 0644));
                const int next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY);
                ::close(fd);
                fd = next;
            }
            ::close(fd);
        }
        return m_chain;
    }

    QSet<QByteArray> walkedNames(const QString &root, int workers, const FileWalker::Visitor &also = {})
    {
        QMutex mutex;
        QSet<QByteArray> names;
        FileWalker::Options options;
        options.workers = workers;
        FileWalker::walk(QFile::encodeName(root), options, [&](int worker, const FileWalker::Entry &e, quint32 &tags) {
            {
                QMutexLocker lock(&mutex);
                names.insert(e.path().mid(root.size() + 1));
            }
            return also ? also(worker, e, tags) : FileWalker::Action::Descend;
        });
        return names;
    }

private slots:
    void initTestCase()
    {
        m_shared = QDir::homePath() + QStringLiteral("/shared");
        makeDir(m_shared);
    }

    void init()
    {
        m_root = freshHome() + QStringLiteral("/tree");
        makeDir(m_root);
        setSizeSource(SizeSource::Logical);
    }

    void cleanup()
    {
        setSizeSource(SizeSource::Allocated);
    }

    void measureCountsRegularFilesOnly()
    {
        writeSized(m_root + "/a", 1'500);
        writeSized(m_root + "/sub/b", 2'700);
        writeSized(m_root + "/.hidden/c", 300);
        makeDir(m_root + "/empty");
        makeLink(m_root + "/a", m_root + "/link-to-file");
        makeLink(QStringLiteral("/"), m_root + "/link-to-slash");
        makeLink(m_root, m_root + "/sub/link-to-root");
        QCOMPARE(measure(QFile::encodeName(m_root)), (Measured{3, 4'500}));
        QCOMPARE(measure(QFile::encodeName(m_root + "/empty")), (Measured{1, 0}));
        QCOMPARE(measure(QFile::encodeName(m_root + "/a")), (Measured{1, 1'500}));
        QCOMPARE(measure(QFile::encodeName(m_root + "/missing")), (Measured{0, 0}));
        QCOMPARE(measure(QFile::encodeName(QString())), (Measured{0, 0}));
        // A listed item that is a link counts as the link, never as what it points at.
        QCOMPARE(measure(QFile::encodeName(m_root + "/link-to-slash")).items, 1);
        QVERIFY(measure(QFile::encodeName(m_root + "/link-to-slash")).bytes < 4'096);
        QCOMPARE(fileBytes(QFile::encodeName(m_root + "/sub/b")), 2'700);
        QCOMPARE(fileBytes(QFile::encodeName(m_root + "/missing")), 0);
    }

    void aFileWithSeveralNamesCountsOnce()
    {
        writeSized(m_root + "/a/f", 1'000);
        writeSized(m_root + "/b/plain", 10);
        makeDir(m_root + "/c/d");
        for (const char *name : {"/a/g", "/b/h", "/c/d/i"})
            QCOMPARE(::link(QFile::encodeName(m_root + "/a/f").constData(), QFile::encodeName(m_root + name).constData()),
                     0);
        QCOMPARE(measure(QFile::encodeName(m_root)), (Measured{2, 1'010}));
        // Every measure counts it once for itself.
        QCOMPARE(measure(QFile::encodeName(m_root + "/b")), (Measured{2, 1'010}));
        QCOMPARE(measure(QFile::encodeName(m_root + "/c")), (Measured{1, 1'000}));
    }

    void allocatedSizeIsTheDefault()
    {
        setSizeSource(SizeSource::Allocated);
        writeSized(m_root + "/f", 5'000);
        struct stat st;
        QCOMPARE(lstat(QFile::encodeName(m_root + "/f").constData(), &st), 0);
        QCOMPARE(fileBytes(QFile::encodeName(m_root + "/f")), qint64(st.st_blocks) * 512);
        QCOMPARE(measure(QFile::encodeName(m_root)).bytes, qint64(st.st_blocks) * 512);
    }

    void oddNamesAreCountedAndNeverTurnedIntoWrongPaths()
    {
        const QByteArray base = QFile::encodeName(m_root) + '/';
        const QList<QByteArray> names{"new\nline", "bad\xff\xfe", "-rf", "<b>bold", " space "};
        for (const QByteArray &name : names) {
            // Qt cannot open the invalid name by text; write it through POSIX.
            const int fd = ::open((base + name).constData(), O_CREAT | O_WRONLY, 0644);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, "12345", 5), 5);
            ::close(fd);
        }
        QCOMPARE(measure(QFile::encodeName(m_root)), (Measured{5, 25}));
        QVERIFY(FileWalker::pathText(base + "bad\xff\xfe") == std::nullopt);
        QCOMPARE(FileWalker::pathText(base + "new\nline"), QFile::decodeName(base + "new\nline"));
    }

    void visitorCanSkipAFolder()
    {
        writeSized(m_root + "/keep/a", 10);
        writeSized(m_root + "/skip/deep/b", 10);
        const QSet<QByteArray> names = walkedNames(m_root, 1, [](int, const FileWalker::Entry &e, quint32 &) {
            return e.name == QByteArrayView("skip") ? FileWalker::Action::Skip : FileWalker::Action::Descend;
        });
        QCOMPARE(names, (QSet<QByteArray>{"keep", "keep/a", "skip"}));
    }

    void visitorCanStopTheWalk_data()
    {
        QTest::addColumn<int>("workers");
        QTest::addRow("one worker") << 1;
        QTest::addRow("several") << 8;
    }

    // After the visit that stops it, a worker busy visiting may finish that one entry;
    // nothing else is visited and no folder more is listed.
    void visitorCanStopTheWalk()
    {
        QFETCH(int, workers);
        const QString tree = wideTree();
        constexpr int stopAt = 30;
        std::atomic<int> visits{0};
        FileWalker::Options options;
        options.workers = workers;
        const FileWalker::Result result =
            FileWalker::walk(QFile::encodeName(tree), options, [&](int, const FileWalker::Entry &, quint32 &) {
                return ++visits >= stopAt ? FileWalker::Action::Stop : FileWalker::Action::Descend;
            });
        QVERIFY(result.opened && result.complete && !result.skipped);
        QVERIFY2(visits >= stopAt && visits < stopAt + workers, qPrintable(QString::number(visits)));
    }

    void tagsReachTheWholeSubtree()
    {
        writeSized(m_root + "/x/y/z", 10);
        writeSized(m_root + "/w", 10);
        QMutex mutex;
        QHash<QByteArray, quint32> tagsOf;
        FileWalker::Options options;
        options.workers = 4;
        options.rootTags = 1;
        FileWalker::walk(QFile::encodeName(m_root), options, [&](int, const FileWalker::Entry &e, quint32 &tags) {
            QMutexLocker lock(&mutex);
            tagsOf.insert(e.name.toByteArray(), e.tags);
            if (e.name == QByteArrayView("x"))
                tags |= 2;
            return FileWalker::Action::Descend;
        });
        QCOMPARE(tagsOf.value("w"), 1u);
        QCOMPARE(tagsOf.value("x"), 1u);
        QCOMPARE(tagsOf.value("y"), 3u);
        QCOMPARE(tagsOf.value("z"), 3u);
    }

    void unreadableFoldersAreSkipped_data()
    {
        QTest::addColumn<int>("workers");
        QTest::addRow("one worker") << 1;
        QTest::addRow("several") << 8;
    }

    void unreadableFoldersAreSkipped()
    {
        QFETCH(int, workers);
        writeSized(m_root + "/open/a", 100);
        writeSized(m_root + "/closed/b", 100);
        FileWalker::Options options;
        options.workers = workers;
        options.refuse = [](QByteArrayView path) { return path.endsWith("/closed"); };
        QMutex mutex;
        QSet<QByteArray> names;
        const auto collect = [&](int, const FileWalker::Entry &e, quint32 &) {
            QMutexLocker lock(&mutex);
            names.insert(e.path().mid(m_root.size() + 1));
            return FileWalker::Action::Descend;
        };
        const FileWalker::Result result = FileWalker::walk(QFile::encodeName(m_root), options, collect);
        QCOMPARE(names, (QSet<QByteArray>{"open", "open/a", "closed"}));
        // Refused for good: nothing more could be had, but the walk says it skipped it.
        QVERIFY(result.opened && result.complete && result.skipped);
        names.clear();
        const FileWalker::Result whole = FileWalker::walk(QFile::encodeName(m_root), FileWalker::Options{}, collect);
        QVERIFY(whole.opened && whole.complete && !whole.skipped);
        QCOMPARE(names.size(), 4);
        // A root that cannot be opened: nothing is visited.
        names.clear();
        QVERIFY(!FileWalker::walk(QFile::encodeName(m_root + "/closed"), options, collect));
        QVERIFY(names.isEmpty());
    }

    void deepTreesNeedFewDescriptors()
    {
        QString path = m_root;
        for (int i = 0; i < 400; ++i)
            path += QStringLiteral("/d");
        writeSized(path + "/leaf", 7);
        rlimit old;
        getrlimit(RLIMIT_NOFILE, &old);
        rlimit tight = old;
        tight.rlim_cur = 40;
        setrlimit(RLIMIT_NOFILE, &tight);
        const Measured m = measure(QFile::encodeName(m_root));
        setrlimit(RLIMIT_NOFILE, &old);
        QCOMPARE(m, (Measured{1, 7}));
    }

    void treesPastThePathLimitAreWalkedWhole_data()
    {
        QTest::addColumn<int>("workers");
        QTest::addRow("one worker") << 1;
        QTest::addRow("several") << 8;
    }

    void treesPastThePathLimitAreWalkedWhole()
    {
        QFETCH(int, workers);
        const QString name(40, QLatin1Char('n'));
        const QString root = deepTrees();
        const QString deepA = m_deepA;
        QVERIFY(QFile::encodeName(deepA).size() > 3 * PATH_MAX);

        // Every path exactly as it lies, across every anchor the walk took on the way.
        QSet<QByteArray> expected;
        for (const auto &[top, levels] : {std::pair{QByteArray("a"), 300}, std::pair{QByteArray("b"), 200}}) {
            QByteArray path = top;
            expected.insert(path);
            for (int level = 0; level < levels; ++level) {
                path += '/' + QFile::encodeName(name);
                expected.insert(path);
                expected.insert(path + "/f");
            }
        }
        QCOMPARE(walkedNames(root, workers), expected);
        const Measured whole = [&] {
            DescriptorLimit limit(40 - openDescriptors()); // about 40 in all
            return measure(QFile::encodeName(root));
        }();
        QCOMPARE(whole, (Measured{500, 1'500}));
        // A path past the limit is itself a place that can be measured.
        QCOMPARE(measure(QFile::encodeName(deepA)), (Measured{1, 3}));
        QCOMPARE(fileBytes(QFile::encodeName(deepA + "/f")), 3);
        QVERIFY(modifiedAt(QFile::encodeName(deepA + "/f")).has_value());
    }

    void aFolderSwappedDeepInTheWalkIsNotWalkedInItsPlace()
    {
        // Below 60 levels of long names two long branches; the second one is reached
        // again from a folder far above it, which is replaced meanwhile by a look-alike.
        const QString name(40, QLatin1Char('c'));
        const QByteArray top = QFile::encodeName(makeDeepTree(m_root, 60, name, 0));
        const auto deepFd = [](const QByteArray &path) {
            return openLong(path, O_RDONLY | O_DIRECTORY);
        };
        const auto chain = [](int fd, const char *first, int levels, const char *file) {
            const QByteArray n(40, 'x');
            QCOMPARE(mkdirat(fd, first, 0755), 0);
            fd = openat(fd, first, O_RDONLY | O_DIRECTORY);
            for (int i = 0; i < levels; ++i) {
                QCOMPARE(mkdirat(fd, n.constData(), 0755), 0);
                const int next = openat(fd, n.constData(), O_RDONLY | O_DIRECTORY);
                ::close(fd);
                fd = next;
            }
            ::close(::openat(fd, file, O_CREAT | O_WRONLY, 0644));
            ::close(fd);
        };
        {
            const int fd = deepFd(top);
            QVERIFY(fd >= 0);
            chain(fd, "X", 60, "real");
            chain(fd, "Y", 60, "real");
            ::close(fd);
        }
        // The folder 50 levels down, the first whose subfolders are opened from it.
        QByteArray anchor = QFile::encodeName(m_root);
        for (int i = 0; i < 50; ++i)
            anchor += '/' + QFile::encodeName(name);
        const auto replace = [&] {
            const int parent = deepFd(anchor.left(anchor.lastIndexOf('/')));
            QVERIFY(parent >= 0);
            QCOMPARE(renameat(parent, name.toLatin1().constData(), parent, "moved"), 0);
            QCOMPARE(mkdirat(parent, name.toLatin1().constData(), 0755), 0);
            const QByteArray rest = top.mid(anchor.size());
            int fd = openat(parent, name.toLatin1().constData(), O_RDONLY | O_DIRECTORY);
            for (const QByteArray &part : rest.split('/')) {
                if (part.isEmpty())
                    continue;
                mkdirat(fd, part.constData(), 0755);
                const int next = openat(fd, part.constData(), O_RDONLY | O_DIRECTORY);
                ::close(fd);
                fd = next;
            }
            chain(fd, "X", 60, "intruder");
            chain(fd, "Y", 60, "intruder");
            ::close(fd);
            ::close(parent);
        };
        std::atomic<bool> swapped{false};
        QMutex mutex;
        QList<QByteArray> files;
        FileWalker::Options options;
        FileWalker::walk(QFile::encodeName(m_root), options, [&](int, const FileWalker::Entry &e, quint32 &) {
            if (e.type == FileWalker::Type::Regular && e.name != QByteArrayView("f")) {
                QMutexLocker lock(&mutex);
                files.append(e.name.toByteArray());
            }
            if (e.depth > 110 && !swapped.exchange(true))
                replace();
            return FileWalker::Action::Descend;
        });
        QVERIFY(swapped);
        QCOMPARE(files, QList<QByteArray>{"real"});
    }

    void changesDuringTheWalkAreSurvived_data()
    {
        QTest::addColumn<int>("workers");
        QTest::addRow("one worker") << 1;
        QTest::addRow("several") << 8;
    }

    void changesDuringTheWalkAreSurvived()
    {
        QFETCH(int, workers);
        for (int i = 0; i < 20; ++i) {
            writeSized(m_root + QStringLiteral("/gone%1/f").arg(i), 10);
            writeSized(m_root + QStringLiteral("/swap%1").arg(i), 10);
        }
        std::atomic<bool> changed{false};
        walkedNames(m_root, workers, [&](int, const FileWalker::Entry &, quint32 &) {
            if (!changed.exchange(true)) {
                // Folders vanish and files become folders after the listing saw them.
                for (int i = 0; i < 20; ++i) {
                    QDir(m_root + QStringLiteral("/gone%1").arg(i)).removeRecursively();
                    QFile::remove(m_root + QStringLiteral("/swap%1").arg(i));
                    makeDir(m_root + QStringLiteral("/swap%1").arg(i));
                }
            }
            return FileWalker::Action::Descend;
        });
        QVERIFY(changed);
        QCOMPARE(measure(QFile::encodeName(m_root)), (Measured{1, 0}));
    }

    void parallelWalkSeesEverythingOnce()
    {
        // One huge child beside small ones: the walk shares its subfolders out.
        QSet<QByteArray> expected;
        for (int i = 0; i < 30; ++i)
            for (int j = 0; j < 10; ++j) {
                writeSized(m_root + QStringLiteral("/big/p%1/q%2/f").arg(i).arg(j), 3);
                expected << QStringLiteral("big/p%1/q%2/f").arg(i).arg(j).toUtf8()
                         << QStringLiteral("big/p%1/q%2").arg(i).arg(j).toUtf8();
            }
        for (int i = 0; i < 30; ++i)
            expected << QStringLiteral("big/p%1").arg(i).toUtf8();
        expected << "big";
        writeSized(m_root + "/small", 3);
        expected << "small";
        QCOMPARE(walkedNames(m_root, 8), expected);
        QCOMPARE(measure(QFile::encodeName(m_root)), (Measured{301, 903}));
        // Allowed as many workers as a walk of the disk may take, a tree the system has
        // in memory is walked by no more than the cores: more only pay while reads wait.
        std::atomic<int> highest{0};
        QCOMPARE(walkedNames(m_root, diskWidth(), [&](int worker, const FileWalker::Entry &, quint32 &) {
                     for (int seen = highest.load(); worker > seen && !highest.compare_exchange_weak(seen, worker);) {}
                     return FileWalker::Action::Descend;
                 }),
                 expected);
        QVERIFY2(highest.load() < parallelWidth(), qPrintable(QString::number(highest.load())));
        // With few descriptors to spare, workers are added only as far as their folders
        // can still be opened: every folder is walked.
        const Measured tight = [&] {
            DescriptorLimit limit(8);
            return measure(QFile::encodeName(m_root));
        }();
        QCOMPARE(tight, (Measured{301, 903}));
    }

    // Walks side by side, more than the descriptors allow at once (a scan measures its
    // rows in parallel): each waits its turn and counts everything, never less.
    void walksShortOfDescriptorsCountEverything()
    {
        constexpr int roots = 8;
        for (int r = 0; r < roots; ++r)
            for (int i = 0; i < 5; ++i)
                for (int j = 0; j < 4; ++j)
                    writeSized(m_root + QStringLiteral("/r%1/a%2/b%3/c/f").arg(r).arg(i).arg(j), 10);
        const auto measureAll = [&] {
            std::vector<Measured> measured(roots);
            std::vector<std::thread> threads;
            for (int r = 0; r < roots; ++r)
                threads.emplace_back([&, r] {
                    measured[size_t(r)] = measure(QFile::encodeName(m_root + QStringLiteral("/r%1").arg(r)));
                });
            for (std::thread &thread : threads)
                thread.join();
            return measured;
        };
        // The undefined-behaviour sanitizer checks the first call through each type by
        // writing its object to a pipe, which it cannot make out of descriptors: the
        // same walks run first while descriptors are to spare.
        const std::vector<Measured> expected = measureAll();
        const std::vector<Measured> measured = [&] {
            // Room for about one walk at a time beside what the process holds.
            DescriptorLimit limit(6);
            return measureAll();
        }();
        for (int r = 0; r < roots; ++r) {
            QCOMPARE(expected[size_t(r)], (Measured{20, 200}));
            QCOMPARE(measured[size_t(r)], (Measured{20, 200}));
        }
    }

    // At a tight descriptor limit the total is du's for the same tree: every folder
    // counted, a file with two names once.
    void aTightDescriptorLimitCountsWhatDuCounts()
    {
        const QString tree = m_root + "/t";
        for (int i = 0; i < 12; ++i)
            for (int j = 0; j < 6; ++j)
                writeSized(tree + QStringLiteral("/a%1/b%2/c/f").arg(i).arg(j), 1'000 * (i + 1) + j);
        QCOMPARE(::link(QFile::encodeName(tree + "/a0/b0/c/f").constData(), QFile::encodeName(tree + "/a1/twice").constData()), 0);
        QProcess du;
        du.start(QStringLiteral("du"), {QStringLiteral("-s"), QStringLiteral("-B1"), tree});
        if (!du.waitForStarted(tovik::test::patience))
            QSKIP("du is not installed here");
        QVERIFY(du.waitForFinished(tovik::test::patience));
        QCOMPARE(du.exitCode(), 0);
        bool ok = false;
        const qint64 duBytes = du.readAllStandardOutput().split('\t').first().toLongLong(&ok);
        QVERIFY(ok);
        // du counts the folders too; a measure counts the files in them.
        qint64 folderBytes = 0;
        QStringList folders{tree};
        for (int i = 0; i < 12; ++i) {
            folders.append(tree + QStringLiteral("/a%1").arg(i));
            for (int j = 0; j < 6; ++j)
                folders << tree + QStringLiteral("/a%1/b%2").arg(i).arg(j) << tree + QStringLiteral("/a%1/b%2/c").arg(i).arg(j);
        }
        for (const QString &folder : std::as_const(folders)) {
            struct stat st;
            QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &st), 0);
            folderBytes += qint64(st.st_blocks) * 512;
        }
        setSizeSource(SizeSource::Allocated); // du's measure
        // First with descriptors to spare: the undefined-behaviour sanitizer checks the
        // first call through each type with a pipe, which it cannot make at the limit.
        const Measured whole = measure(QFile::encodeName(tree));
        const Measured tight = [&] {
            DescriptorLimit limit(4);
            return measure(QFile::encodeName(tree));
        }();
        QCOMPARE(tight.bytes + folderBytes, duBytes);
        QCOMPARE(tight.items, 72);
        QCOMPARE(tight, whole);
    }

    // With not even one folder's worth of descriptors to spare, the walk cannot count
    // and says so, rather than report a small total as if it were whole.
    void aWalkThatCannotOpenItsFoldersIsIncomplete_data()
    {
        QTest::addColumn<int>("spare");
        QTest::addColumn<bool>("opened");
        QTest::addRow("not even the root") << 0 << false;
        QTest::addRow("the root but nothing in it") << 1 << true;
    }

    void aWalkThatCannotOpenItsFoldersIsIncomplete()
    {
        QFETCH(int, spare);
        QFETCH(bool, opened);
        writeSized(m_root + "/a/f", 10);
        CapturingLogSink sink;
        LogSink *const before = Log::setSink(&sink);
        const auto restore = qScopeGuard([&] { Log::setSink(before); });
        // The undefined-behaviour sanitizer checks the first call through a sink of this
        // type by writing its object to a pipe, which it cannot make out of descriptors:
        // the first call is made while descriptors are to spare.
        static_cast<LogSink &>(sink).isEnabled(QString(), LogLevel::Error);
        int files = 0;
        const auto countFiles = [&](int, const FileWalker::Entry &e, quint32 &) {
            files += e.type == FileWalker::Type::Regular;
            return FileWalker::Action::Descend;
        };
        const FileWalker::Result result = [&] {
            DescriptorLimit limit(spare);
            return FileWalker::walk(QFile::encodeName(m_root), FileWalker::Options{}, countFiles);
        }();
        QCOMPARE(result.opened, opened);
        QVERIFY(!result.complete);
        QCOMPARE(files, 0);
        QCOMPARE(sink.entries().size(), 1);
        QVERIFY(sink.entries().front().line.contains(m_root));
        // Given descriptors again, the same walk is whole.
        const FileWalker::Result again = FileWalker::walk(QFile::encodeName(m_root), FileWalker::Options{}, countFiles);
        QVERIFY(again.opened && again.complete);
        QCOMPARE(files, 1);
    }

    void aFolderReachedTwiceIsWalkedOnce()
    {
        // A bind mount shows a folder at a second place: one of the two is walked.
        for (int i = 0; i < 300; ++i)
            writeSized(m_root + QStringLiteral("/real/d%1/f").arg(i), 3);
        makeDir(m_root + "/again");
        const QByteArray again = QFile::encodeName(m_root + "/again");
        if (mount(QFile::encodeName(m_root + "/real").constData(), again.constData(), nullptr, MS_BIND, nullptr) != 0)
            QSKIP("bind mounts are not allowed here");
        const auto unmount = qScopeGuard([&] { umount2(again.constData(), MNT_DETACH); });
        for (const int workers : {1, diskWidth()}) {
            QMutex mutex;
            QHash<QByteArray, int> folders; // a folder's name, wherever it was met
            int files = 0;
            FileWalker::Options options;
            options.workers = workers;
            QVERIFY(FileWalker::walk(QFile::encodeName(m_root), options, [&](int, const FileWalker::Entry &e, quint32 &) {
                QMutexLocker lock(&mutex);
                if (e.depth == 2)
                    ++folders[e.name.toByteArray()];
                if (e.type == FileWalker::Type::Regular)
                    ++files;
                return FileWalker::Action::Descend;
            }));
            QCOMPARE(folders.size(), 300);
            for (auto it = folders.cbegin(); it != folders.cend(); ++it)
                QVERIFY2(it.value() == 1, it.key().constData());
            QCOMPARE(files, 300);
        }
    }

    void aChainWithSideFoldersPastTheLimitsIsWalkedWhole_data()
    {
        QTest::addColumn<int>("workers");
        QTest::addRow("one worker") << 1;
        QTest::addRow("several") << 8;
        QTest::addRow("as many as a walk of the disk may take") << diskWidth();
    }

    void aChainWithSideFoldersPastTheLimitsIsWalkedWhole()
    {
        // A side folder at every level sends the walk back up the chain, to folders it
        // no longer holds.
        const QString chain = chainWithSideFolders();
        QFETCH(int, workers);
        std::atomic<int> files{0};
        FileWalker::Options options;
        options.workers = workers;
        {
            // Room for about four workers' folders beside what the process holds.
            DescriptorLimit limit(16);
            QVERIFY(FileWalker::walk(QFile::encodeName(chain), options, [&](int, const FileWalker::Entry &e, quint32 &) {
                if (e.type == FileWalker::Type::Regular && e.name == QByteArrayView("g"))
                    ++files;
                return FileWalker::Action::Descend;
            }));
        }
        QCOMPARE(files.load(), 300);
    }

    void aFolderSwappedAfterItsListingIsNotFollowed_data()
    {
        QTest::addColumn<bool>("forLink");
        QTest::addColumn<int>("workers");
        QTest::addRow("another folder, one worker") << false << 1;
        QTest::addRow("another folder, several") << false << 8;
        QTest::addRow("a link, one worker") << true << 1;
        QTest::addRow("a link, several") << true << 8;
    }

    void aFolderSwappedAfterItsListingIsNotFollowed()
    {
        QFETCH(bool, forLink);
        QFETCH(int, workers);
        writeSized(m_root + "/victim/real", 10);
        writeSized(m_root + "/other/kept", 10);
        const QString outside = QFileInfo(m_root).path() + "/outside";
        writeSized(outside + "/intruder", 10);
        QMutex mutex;
        QSet<QByteArray> names;
        bool swapped = false;
        FileWalker::Options options;
        options.workers = workers;
        const auto visit = [&](int, const FileWalker::Entry &e, quint32 &) {
            QMutexLocker lock(&mutex);
            names.insert(e.name.toByteArray());
            if (e.name == QByteArrayView("victim")) {
                // Listed as a folder; before it is opened, something else takes its name.
                swapped = QDir().rename(m_root + "/victim", QFileInfo(m_root).path() + "/moved")
                    && (forLink ? QFile::link(outside, m_root + "/victim")
                                : QDir().rename(outside, m_root + "/victim"));
            }
            return FileWalker::Action::Descend;
        };
        const FileWalker::Result result = FileWalker::walk(QFile::encodeName(m_root), options, visit);
        QVERIFY(swapped);
        QCOMPARE(names, (QSet<QByteArray>{"victim", "other", "kept"}));
        QVERIFY(result.skipped);
    }

    void aLargeFolderIsReadBySeveralWorkersEachEntryOnce()
    {
        // 20,000 files and 100 folders of one file each in one folder.
        const QByteArray big = QFile::encodeName(m_root + "/big");
        QCOMPARE(mkdir(big.constData(), 0755), 0);
        const int fd = ::open(big.constData(), O_RDONLY | O_DIRECTORY);
        for (int i = 0; i < 20'000; ++i) {
            const int file = ::openat(fd, QByteArray("f" + QByteArray::number(i)).constData(), O_CREAT | O_WRONLY, 0644);
            QCOMPARE(::write(file, "1", 1), 1);
            ::close(file);
        }
        for (int i = 0; i < 100; ++i) {
            const QByteArray folder = "d" + QByteArray::number(i);
            QCOMPARE(mkdirat(fd, folder.constData(), 0755), 0);
            const int file = ::openat(fd, (folder + "/g").constData(), O_CREAT | O_WRONLY, 0644);
            QCOMPARE(::write(file, "123", 3), 3);
            ::close(file);
        }
        ::close(fd);

        QMutex mutex;
        QHash<QByteArray, int> visits;
        QSet<int> readers;
        QHash<int, int> readBy;
        FileWalker::Options options;
        options.workers = 8;
        FileWalker::walk(QFile::encodeName(m_root), options, [&](int worker, const FileWalker::Entry &e, quint32 &) {
            QMutexLocker lock(&mutex);
            ++visits[e.path()];
            if (e.dir.endsWith("/big")) {
                readers.insert(worker);
                // Well into the folder, a worker waits (a while at most) to see another
                // reading it too.
                if (++readBy[worker] == 9'000) {
                    QDeadlineTimer deadline(5'000);
                    while (readers.size() < 2 && !deadline.hasExpired()) {
                        lock.unlock();
                        QThread::msleep(1);
                        lock.relock();
                    }
                }
            }
            return FileWalker::Action::Descend;
        });
        QVERIFY2(readers.size() > 1, "one worker read the whole folder");
        QCOMPARE(visits.size(), 1 + 20'000 + 2 * 100);
        for (auto it = visits.cbegin(); it != visits.cend(); ++it)
            QVERIFY2(it.value() == 1, it.key().constData());
        QCOMPARE(measure(QFile::encodeName(m_root)), (Measured{20'100, 20'300}));
    }

    void rootMayBeFollowedOnlyWhenAsked()
    {
        writeSized(m_root + "/real/f", 10);
        makeLink(m_root + "/real", m_root + "/alias");
        FileWalker::Options options;
        const auto visitor = [](int, const FileWalker::Entry &, quint32 &) { return FileWalker::Action::Descend; };
        QVERIFY(!FileWalker::walk(QFile::encodeName(m_root + "/alias"), options, visitor));
        options.followRoot = true;
        QVERIFY(FileWalker::walk(QFile::encodeName(m_root + "/alias"), options, visitor));
    }
};

TOVIK_TEST_GUILESS_MAIN(TestFileWalker)
#include "tst_filewalker.moc"
