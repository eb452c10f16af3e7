#include "core/artifactscan.h"
#include "core/cleanscan.h"
#include "core/log.h"
#include "core/sizes.h"
#include "core/storageanalysis.h"
#include "platform/capturinglogsink.h"
#include "platform/places.h"
#include "support/filetree.h"
#include "support/testhome.h"
#include "support/tmpfsmount.h"

#include <QFile>
#include <QTest>

#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tovik::test;

namespace {

// What one count came to: the figures and whether it says they are whole.
struct Figures
{
    qint64 files = 0;
    qint64 bytes = 0;
    bool complete = true;
    // Entries of an analysis whose size is short of the whole and not marked.
    qint64 silentlyLow = 0;
};

using Count = std::function<Figures(const QByteArray &root)>;

} // namespace

Q_DECLARE_METATYPE(Count)

namespace {

Figures measured(const QByteArray &root)
{
    const Measured m = measure(root);
    return {m.items, m.bytes, m.complete, 0};
}

// The folder's totals; `whole` is the same analysis with descriptors to spare, to
// hold each entry to.
Figures analysed(const AnalyzeResult &result, const AnalyzeResult *whole)
{
    Figures figures{result.totalFiles, result.totalSize, result.complete, 0};
    if (!whole)
        return figures;
    QHash<QString, qint64> sizes;
    for (const AnalyzeEntry &entry : whole->entries)
        sizes.insert(entry.name(), entry.size);
    for (const AnalyzeEntry &entry : result.entries)
        if (entry.complete && entry.size != sizes.value(entry.name(), -1))
            ++figures.silentlyLow;
    return figures;
}

// What a scan listed: its rows and their bytes, whole only when every row says so.
template <typename Row>
Figures listed(const QList<Row> &rows)
{
    Figures figures;
    for (const Row &row : rows) {
        ++figures.files;
        figures.bytes += row.b;
        figures.complete = figures.complete && row.complete;
    }
    return figures;
}

Figures projectsListed(const QByteArray &)
{
    bool whole = true;
    Figures figures = listed(scanProjects(systemClock(), &whole));
    figures.complete = figures.complete && whole;
    return figures;
}

Figures cleanListed(const QByteArray &)
{
    QList<CatPath> paths;
    for (const Category &category : scanCleanCategories())
        paths += category.paths;
    return listed(paths);
}

void closeAllButStandard()
{
    if (::close_range(3, ~0u, 0) == 0)
        return;
    for (int fd = 3; fd < 65'536; ++fd)
        ::close(fd);
}

} // namespace

// The counts behind every figure, in a process whose descriptor limit is as tight as
// `ulimit -n` makes it: each gives the whole figure, or says it is not whole. The
// counts run in a child process, so that the test itself is never short.
class TestDescriptorShortage : public QObject
{
    Q_OBJECT

    QString m_root;

    // Runs `count` on `tree` twice in a child process that holds only the standard
    // three descriptors: with descriptors to spare, then with at most `limit` in all.
    // The child makes no thread before it starts: the test process walks nothing.
    std::pair<Figures, Figures> inChild(const QString &tree, int limit, const Count &count)
    {
        const QByteArray root = QFile::encodeName(tree);
        const QByteArray out = QFile::encodeName(m_root + ".figures");
        QFile::remove(QFile::decodeName(out));
        const pid_t child = ::fork();
        if (child == 0) {
            setSizeSource(SizeSource::Logical);
            CapturingLogSink sink;
            Log::setSink(&sink);
            closeAllButStandard();
            for (int fd = 0; fd < 3; ++fd)
                if (::fcntl(fd, F_GETFD) < 0)
                    ::open("/dev/null", O_RDWR);
            // First with descriptors to spare: the undefined-behaviour sanitizer checks
            // the first call through each type with a pipe, which it cannot make at
            // the limit.
            static_cast<LogSink &>(sink).isEnabled(QString(), LogLevel::Error);
            const Figures whole = count(root);
            rlimit old;
            ::getrlimit(RLIMIT_NOFILE, &old);
            rlimit tight = old;
            tight.rlim_cur = rlim_t(limit);
            ::setrlimit(RLIMIT_NOFILE, &tight);
            const Figures short_ = count(root);
            ::setrlimit(RLIMIT_NOFILE, &old);
            char line[256];
            const int length = std::snprintf(line, sizeof line, "%lld %lld %d %lld %lld %lld %d %lld",
                                             (long long)whole.files, (long long)whole.bytes, int(whole.complete),
                                             (long long)whole.silentlyLow, (long long)short_.files,
                                             (long long)short_.bytes, int(short_.complete),
                                             (long long)short_.silentlyLow);
            const int fd = ::open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            ::_exit(fd >= 0 && ::write(fd, line, size_t(length)) == length ? 0 : 1);
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return {};
        QFile file(QFile::decodeName(out));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QList<QByteArray> v = file.readAll().split(' ');
        if (v.size() != 8)
            return {};
        return {Figures{v[0].toLongLong(), v[1].toLongLong(), v[2] == "1", v[3].toLongLong()},
                Figures{v[4].toLongLong(), v[5].toLongLong(), v[6] == "1", v[7].toLongLong()}};
    }

    // Folders of a few levels beside one folder of several thousand files, which the
    // walk reads with several workers at once.
    static void makeTree(const QString &root)
    {
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 5; ++j)
                for (int k = 0; k < 4; ++k)
                    writeSized(root + QStringLiteral("/a%1/b%2/c/f%3").arg(i).arg(j).arg(k), 10 + k);
        makeDir(root + QStringLiteral("/wide"));
        const QByteArray wide = QFile::encodeName(root + QStringLiteral("/wide"));
        const int fd = ::open(wide.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        for (int i = 0; i < 5'000; ++i) {
            const int file = ::openat(fd, QByteArray("f" + QByteArray::number(i)).constData(),
                                      O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            QCOMPARE(::write(file, "12", 2), 2);
            ::close(file);
        }
        ::close(fd);
    }

private slots:
    void initTestCase()
    {
        const QString home = freshHome();
        m_root = home + QStringLiteral("/tree");
        makeTree(m_root);
        // Three rows for each scan, each of a few folders and over the size a row needs.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j) {
                writeSized(home + QStringLiteral("/Projects/p%1/node_modules/m%2/lib/x").arg(i).arg(j), 300'000);
                writeSized(Places::caches() + QStringLiteral("/app%1/d%2/e/x").arg(i).arg(j), 300'000);
            }
    }

    void noTotalIsSilentlyLow_data()
    {
        QTest::addColumn<Count>("count");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("whole"); // whether the count must be whole at that limit
        QTest::addColumn<bool>("onTmpfs"); // the tree on a tmpfs of its own, else beside the test's home
        const Count analysis = [](const QByteArray &root) {
            return analysed(AnalyzeScanner::scanFolder(QFile::decodeName(root)), nullptr);
        };
        const Count measureCount = measured;
        // Beside the standard three, two descriptors are enough to count everything
        // (the root, and a folder opened straight from it); with one, or none, nothing
        // below the root can be opened, and the count says it is not whole.
        // (An analysis with one descriptor to spare gives up on each subfolder in turn,
        // a second each: it is left out here to keep the test short.)
        for (const auto &[limit, whole] : {std::pair{8, true}, {6, true}, {5, true}, {4, false}, {3, false}}) {
            QTest::addRow("measure, ulimit -n %d", limit) << measureCount << limit << whole << false;
            if (limit != 4)
                QTest::addRow("folder analysis, ulimit -n %d", limit) << analysis << limit << whole << false;
        }
        // A tmpfs gives no file handles: every child is pinned, which takes a descriptor.
        QTest::addRow("folder analysis on a tmpfs, ulimit -n 5") << analysis << 5 << true << true;
    }

    // The whole figure, or a figure that says it is not whole: never a small total
    // given as if it were all there is.
    void noTotalIsSilentlyLow()
    {
        QFETCH(Count, count);
        QFETCH(int, limit);
        QFETCH(bool, whole);
        QFETCH(bool, onTmpfs);
        QString root = m_root;
        std::unique_ptr<TmpfsMount> disk;
        if (onTmpfs) {
            disk = std::make_unique<TmpfsMount>(m_root + QStringLiteral("-tmpfs"),
                                                QByteArrayLiteral("size=64m,mode=0755"));
            if (!disk->mounted())
                QSKIP(qPrintable(disk->why()));
            root = disk->path() + QStringLiteral("/tree");
            makeTree(root);
            if (QTest::currentTestFailed())
                return;
        }
        const auto [spare, tight] = inChild(root, limit, count);
        QVERIFY(spare.complete);
        QCOMPARE(spare.files, 6 * 5 * 4 + 5'000);
        QCOMPARE(spare.bytes, 6 * 5 * (10 + 11 + 12 + 13) + 5'000 * 2);
        QCOMPARE(tight.complete, whole);
        if (whole) {
            QCOMPARE(tight.files, spare.files);
            QCOMPARE(tight.bytes, spare.bytes);
        } else {
            QVERIFY(tight.bytes < spare.bytes);
        }
    }

    void noListIsSilentlyShort_data()
    {
        QTest::addColumn<Count>("scan");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("whole");
        // With one descriptor to spare, no folder below a project root or a cache can
        // be opened: the rows are missing or short, and the scan must say so.
        for (const auto &[limit, whole] : {std::pair{6, true}, {5, true}, {4, false}}) {
            QTest::addRow("build artifacts, ulimit -n %d", limit) << Count(projectsListed) << limit << whole;
            QTest::addRow("clean places, ulimit -n %d", limit) << Count(cleanListed) << limit << whole;
        }
    }

    // A scan short of descriptors lists every row whole, or says it could not: never
    // fewer rows, or smaller ones, given as all there is.
    void noListIsSilentlyShort()
    {
        QFETCH(Count, scan);
        QFETCH(int, limit);
        QFETCH(bool, whole);
        const auto [spare, tight] = inChild(m_root, limit, scan);
        QVERIFY(spare.complete);
        QCOMPARE(spare.files, 3);
        QCOMPARE(spare.bytes, 3 * 4 * 300'000);
        QCOMPARE(tight.complete, whole);
        if (whole) {
            QCOMPARE(tight.files, spare.files);
            QCOMPARE(tight.bytes, spare.bytes);
        } else {
            QVERIFY(tight.bytes < spare.bytes);
        }
    }

    // Each entry of an analysis is whole or marked, whatever the totals say.
    void noEntryIsSilentlyLow()
    {
        // The entries are held to the same analysis made with descriptors to spare.
        const auto [whole, tight] = inChild(m_root, 6, [](const QByteArray &root) {
            const QString path = QFile::decodeName(root);
            const AnalyzeResult spare = [&] {
                rlimit old;
                ::getrlimit(RLIMIT_NOFILE, &old);
                rlimit wide = old;
                wide.rlim_cur = old.rlim_max;
                ::setrlimit(RLIMIT_NOFILE, &wide);
                AnalyzeResult result = AnalyzeScanner::scanFolder(path);
                ::setrlimit(RLIMIT_NOFILE, &old);
                return result;
            }();
            return analysed(AnalyzeScanner::scanFolder(path), &spare);
        });
        QCOMPARE(whole.silentlyLow, 0);
        QCOMPARE(tight.silentlyLow, 0);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestDescriptorShortage)
#include "tst_descriptorshortage.moc"
