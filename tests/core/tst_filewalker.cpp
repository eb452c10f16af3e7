#include "core/filewalker.h"
#include "core/sizes.h"
#include "support/filetree.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSet>
#include <QTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tovik::test;

namespace {
QByteArray g_refusedSuffix;
bool refuseSuffix(QByteArrayView path)
{
    return path.endsWith(QByteArrayView(g_refusedSuffix));
}
} // namespace

class TestFileWalker : public QObject
{
    Q_OBJECT

    QString m_root;

    QSet<QByteArray> walkedNames(const QString &root, int workers, const FileWalker::Visitor &also = {})
    {
        QMutex mutex;
        QSet<QByteArray> names;
        FileWalker::Options options;
        options.workers = workers;
        FileWalker::walk(root, options, [&](int worker, const FileWalker::Entry &e, quint32 &tags) {
            {
                QMutexLocker lock(&mutex);
                names.insert(e.path().mid(root.size() + 1));
            }
            return also ? also(worker, e, tags) : FileWalker::Action::Descend;
        });
        return names;
    }

private slots:
    void init()
    {
        m_root = freshHome() + QStringLiteral("/tree");
        makeDir(m_root);
        setSizeSource(SizeSource::Logical);
    }

    void cleanup()
    {
        FileWalker::setRefusal(nullptr);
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
        QCOMPARE(measure(m_root), (Measured{3, 4'500}));
        QCOMPARE(measure(m_root + "/empty"), (Measured{1, 0}));
        QCOMPARE(measure(m_root + "/a"), (Measured{1, 1'500}));
        QCOMPARE(measure(m_root + "/missing"), (Measured{0, 0}));
        QCOMPARE(measure(QString()), (Measured{0, 0}));
        // A listed item that is a link counts as the link, never as what it points at.
        QCOMPARE(measure(m_root + "/link-to-slash").items, 1);
        QVERIFY(measure(m_root + "/link-to-slash").bytes < 4'096);
        QCOMPARE(fileBytes(m_root + "/sub/b"), 2'700);
        QCOMPARE(fileBytes(m_root + "/missing"), 0);
    }

    void allocatedSizeIsTheDefault()
    {
        setSizeSource(SizeSource::Allocated);
        writeSized(m_root + "/f", 5'000);
        struct stat st;
        QCOMPARE(lstat(QFile::encodeName(m_root + "/f").constData(), &st), 0);
        QCOMPARE(fileBytes(m_root + "/f"), qint64(st.st_blocks) * 512);
        QCOMPARE(measure(m_root).bytes, qint64(st.st_blocks) * 512);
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
        QCOMPARE(measure(m_root), (Measured{5, 25}));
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

    void tagsReachTheWholeSubtree()
    {
        writeSized(m_root + "/x/y/z", 10);
        writeSized(m_root + "/w", 10);
        QMutex mutex;
        QHash<QByteArray, quint32> tagsOf;
        FileWalker::Options options;
        options.workers = 4;
        options.rootTags = 1;
        FileWalker::walk(m_root, options, [&](int, const FileWalker::Entry &e, quint32 &tags) {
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

    void unreadableFoldersAreSkipped()
    {
        writeSized(m_root + "/open/a", 100);
        writeSized(m_root + "/closed/b", 100);
        g_refusedSuffix = "/closed";
        FileWalker::setRefusal(refuseSuffix);
        QCOMPARE(measure(m_root), (Measured{1, 100}));
        // A folder that cannot be opened at all still is one item of nothing.
        QCOMPARE(measure(m_root + "/closed"), (Measured{1, 0}));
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
        const Measured m = measure(m_root);
        setrlimit(RLIMIT_NOFILE, &old);
        QCOMPARE(m, (Measured{1, 7}));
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
        QCOMPARE(measure(m_root), (Measured{1, 0}));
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
        QCOMPARE(measure(m_root), (Measured{301, 903}));
    }

    void rootMayBeFollowedOnlyWhenAsked()
    {
        writeSized(m_root + "/real/f", 10);
        makeLink(m_root + "/real", m_root + "/alias");
        FileWalker::Options options;
        const auto visitor = [](int, const FileWalker::Entry &, quint32 &) { return FileWalker::Action::Descend; };
        QVERIFY(!FileWalker::walk(m_root + "/alias", options, visitor));
        options.followRoot = true;
        QVERIFY(FileWalker::walk(m_root + "/alias", options, visitor));
    }
};

TOVIK_TEST_GUILESS_MAIN(TestFileWalker)
#include "tst_filewalker.moc"
