/*
 * Tests the project scan, which finds artifact folders under a fresh home, measures them and
 * reports each with its key, byte count and age in whole days. Each case builds a tree under the
 * home, runs scanProjects against fixedClock, and compares the results either directly or through
 * shown triples. The artifact helper writes one content file of the given size and backdates its
 * folder against fixedNow. The cases cover which folders are searched, result order, roots with
 * differing case or reached by symlink, hard links, paths past the path limit, links named like
 * artifacts, and a low descriptor limit.
 */
#include "core/artifactscan.h"
#include "core/pathsafety.h"
#include "core/sizes.h"
#include "platform/pathtext.h"
#include "platform/longpath.h"
#include "support/agedhome.h"
#include "support/descriptorlimit.h"
#include "support/filetree.h"
#include "support/testhome.h"

#include <QFile>
#include <QTest>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tovik::test;

namespace {
// One found project reduced to what the tests check, with a defaulted == so a whole result list
// can be compared in one QCOMPARE.
struct Shown
{
    QString key;
    qint64 b;
    int age;
    bool operator==(const Shown &) const = default;
};

// Keeps the scan's order, so comparing these lists also checks the order of the results.
QList<Shown> shown(const QList<Project> &projects)
{
    QList<Shown> result;
    for (const Project &project : projects)
        result.append({project.key(), project.b, project.age});
    return result;
}
} // namespace

class TestArtifactScan : public QObject
{
    Q_OBJECT

    QString m_home;

    // The folder time is set after the file is written, because creating an entry in a folder
    // updates that folder's modification time.
    void artifact(const QString &path, qint64 bytes, qint64 secondsAgo = 0)
    {
        writeAged(path + "/content", bytes, fixedNow);
        setModified(path, fixedNow.addSecs(-secondsAgo));
    }

private slots:
    // Thresholds are met to the byte, whatever the file system's block size.
    void initTestCase() { setSizeSource(SizeSource::Logical); }
    // Each test gets a new home, so folders from earlier tests are never scanned.
    void init() { m_home = freshHome(); }

    void findsArtifactsWithTheirProjectAndAge()
    {
        // 250'000'000 / 100 gives 2'500'000 bytes, and the age is ten days and five hours, which
        // the scan reports as 10 whole days.
        artifact(m_home + "/Projects/app/node_modules", 250'000'000 / 100, 10 * 86'400 + 5 * 3'600);
        const QList<Project> projects = scanProjects(fixedClock());
        QCOMPARE(projects.size(), 1);
        QCOMPARE(projects[0].p(), QStringLiteral("~/Projects/app"));
        QCOMPARE(projects[0].artifact(), QStringLiteral("node_modules"));
        QCOMPARE(projects[0].b, 2'500'000);
        QCOMPARE(projects[0].age, 10);
    }

    void searchesWhereItShould()
    {
        // Only ~/dev/tool/node_modules and ~/Projects/app/.cache/build are reported, so
        // .git/build, .idea/dist, the 999'999-byte target and the folder under NotARoot are left
        // out.
        artifact(m_home + "/Projects/app/.git/build", 2'000'000);
        artifact(m_home + "/Projects/app/.idea/dist", 2'000'000);
        artifact(m_home + "/Projects/app/.cache/build", 3'000'000);
        artifact(m_home + "/dev/tool/node_modules", 1'000'000);
        // The nested node_modules is not reported on its own, and its 4'000'000 bytes add to the
        // outer folder's 1'000'000, giving 5'000'000, which sorts ahead of 3'000'000.
        artifact(m_home + "/dev/tool/node_modules/pkg/node_modules", 4'000'000);
        artifact(m_home + "/src/a/b/c/d/target", 999'999);
        artifact(m_home + "/NotARoot/x/build", 9'000'000);
        QCOMPARE(shown(scanProjects(fixedClock())),
                 (QList<Shown>{{"~/dev/tool/node_modules", 5'000'000, 0},
                               {"~/Projects/app/.cache/build", 3'000'000, 0}}));
    }

    void ageInWholeDays_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<int>("age");
        // A time three days in the future is reported as age 0 rather than as a negative age.
        QTest::addRow("in the future") << qint64(-86'400 * 3) << 0;
        // 86'399 seconds gives 0 and 86'400 gives 1, so the age counts whole days only.
        QTest::addRow("just under a day") << qint64(86'399) << 0;
        QTest::addRow("exactly a day") << qint64(86'400) << 1;
    }

    void ageInWholeDays()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(int, age);
        artifact(m_home + "/Code/x/venv", 1'000'000, secondsAgo);
        QCOMPARE(shown(scanProjects(fixedClock())), (QList<Shown>{{"~/Code/x/venv", 1'000'000, age}}));
    }

    void equalSizesKeepDiscoveryOrder()
    {
        // Here repos is made first, yet Development is expected first, so a tie follows the order
        // in which the scan visits its roots, not the order of creation.
        artifact(m_home + "/repos/z/dist", 2'000'000);
        artifact(m_home + "/Development/a/dist", 2'000'000);
        QCOMPARE(shown(scanProjects(fixedClock())),
                 (QList<Shown>{{"~/Development/a/dist", 2'000'000, 0}, {"~/repos/z/dist", 2'000'000, 0}}));
    }

    void noRootsNoProjects()
    {
        QCOMPARE(scanProjects(fixedClock()), QList<Project>{});
    }

    void rootsFoundInAnyCaseAndSearchedOnceAtTheirRealPlace_data()
    {
        QTest::addColumn<QStringList>("folders"); // made under the home, each with app/node_modules
        QTest::addColumn<QStringList>("links");   // "name=target", the target relative to the home
        QTest::addColumn<QStringList>("expected");
        // Folder names and link targets are case-sensitive here, so code and CODE are two roots
        // with two separate results.
        QTest::addRow("a lowercase root") << QStringList{"code"} << QStringList{}
                                          << QStringList{"~/code/app/node_modules"};
        QTest::addRow("two roots differing in case")
            << QStringList{"code", "CODE"} << QStringList{}
            << QStringList{"~/CODE/app/node_modules", "~/code/app/node_modules"};
        QTest::addRow("a case variant linked to the other")
            << QStringList{"code"} << QStringList{"Code=code"} << QStringList{"~/code/app/node_modules"};
        QTest::addRow("a root linked to another root")
            << QStringList{"Projects"} << QStringList{"dev=Projects"} << QStringList{"~/Projects/app/node_modules"};
        QTest::addRow("a root linked into another root")
            << QStringList{"Projects"} << QStringList{"dev=Projects/app"} << QStringList{"~/Projects/app/node_modules"};
        QTest::addRow("a root linked to a folder of another name")
            << QStringList{"work"} << QStringList{"GitHub=work"} << QStringList{"~/work/app/node_modules"};
        // A root that links out of the home, or to the home itself, yields nothing.
        QTest::addRow("a root linked out of the home") << QStringList{} << QStringList{"Projects=OUTSIDE"}
                                                       << QStringList{};
        QTest::addRow("a root linked to the home itself") << QStringList{"other"} << QStringList{"src=."}
                                                          << QStringList{};
    }

    void rootsFoundInAnyCaseAndSearchedOnceAtTheirRealPlace()
    {
        QFETCH(QStringList, folders);
        QFETCH(QStringList, links);
        QFETCH(QStringList, expected);
        // The tree outside the home holds a 5'000'000-byte artifact, so it would show up if a link
        // were followed out of the home. The home is then replaced, which keeps that tree outside
        // it.
        const QString outside = freshHome();
        artifact(outside + "/app/node_modules", 5'000'000);
        m_home = freshHome();
        for (const QString &folder : folders)
            artifact(m_home + '/' + folder + "/app/node_modules", 1'000'000);
        for (const QString &link : links) {
            const QString target = link.section('=', 1);
            // OUTSIDE stands for that other tree. Any other target is taken relative to the home,
            // and the link is named by the text before '='.
            makeLink(target == "OUTSIDE" ? outside : m_home + '/' + target, m_home + '/' + link.section('=', 0, 0));
        }
        QStringList keys;
        for (const Project &project : scanProjects(fixedClock()))
            keys << project.key();
        QCOMPARE(keys, expected);
    }

    void hardLinkedFilesCountOncePerArtifact()
    {
        // A shared store linked into two projects: each artifact is its own measure.
        artifact(m_home + "/Projects/a/node_modules", 1'000'000);
        // Project a holds the same inode twice, as content and again, and b holds it as x and y.
        // Each project is still reported at 1'000'000, so a file counts once within an artifact
        // but once in every artifact that holds it.
        const QByteArray stored = QFile::encodeName(m_home + "/Projects/a/node_modules/content");
        QCOMPARE(::link(stored.constData(), QFile::encodeName(m_home + "/Projects/a/node_modules/again").constData()), 0);
        makeDir(m_home + "/Projects/b/node_modules/pkg");
        QCOMPARE(::link(stored.constData(), QFile::encodeName(m_home + "/Projects/b/node_modules/pkg/x").constData()), 0);
        QCOMPARE(::link(stored.constData(), QFile::encodeName(m_home + "/Projects/b/node_modules/pkg/y").constData()), 0);
        QList<Shown> found = shown(scanProjects(fixedClock()));
        // Both sizes are equal, so the results are sorted by key to make the check independent of
        // scan order.
        std::sort(found.begin(), found.end(), [](const Shown &x, const Shown &y) { return x.key < y.key; });
        QCOMPARE(found,
                 (QList<Shown>{{"~/Projects/a/node_modules", 1'000'000, 0}, {"~/Projects/b/node_modules", 1'000'000, 0}}));
    }

    void findsArtifactsPastThePathLimit()
    {
        // 110 levels of 40-character names make a path longer than 4'500 bytes, so the folder is
        // opened with openLong and the artifact is made relative to that descriptor.
        const QString deepest = makeDeepTree(m_home + "/Projects/deep", 110, QString(40, QLatin1Char('n')), 0);
        const int fd = openLong(QFile::encodeName(deepest), O_RDONLY | O_DIRECTORY);
        QVERIFY(fd >= 0);
        QCOMPARE(mkdirat(fd, "target", 0755), 0);
        const int file = openat(fd, "target/out.bin", O_CREAT | O_WRONLY, 0644);
        QVERIFY(file >= 0);
        // ftruncate gives out.bin a logical size of 1'000'000 without writing any data, and that
        // logical size is what is measured.
        QCOMPARE(ftruncate(file, 1'000'000), 0);
        ::close(file);
        ::close(fd);
        // The expected key is built from the deepest path's bytes, with the home abbreviated.
        QCOMPARE(shown(scanProjects(fixedClock())),
                 (QList<Shown>{{pathShown(abbreviatingHome(pathBytesOf(deepest))) + "/target", 1'000'000, 0}}));
    }

    void aLinkNamedLikeAnArtifactIsNotFollowed()
    {
        const QString outside = freshHome();
        writeSized(outside + "/big", 5'000'000);
        m_home = freshHome();
        // A link named node_modules and a link to a folder are both left unfollowed, so the
        // outside file is never found.
        makeLink(outside, m_home + "/Sites/s/node_modules");
        makeLink(outside, m_home + "/Sites/s/sub");
        QCOMPARE(scanProjects(fixedClock()), QList<Project>{});
    }

    // Short of descriptors, the scan waits for them: it finds and measures the same.
    void aTightDescriptorLimitFindsTheSame()
    {
        for (int i = 0; i < 6; ++i)
            artifact(m_home + QStringLiteral("/Projects/p%1/sub/deeper/node_modules").arg(i), 1'000'000 + i);
        for (int i = 0; i < 20; ++i)
            writeSized(m_home + QStringLiteral("/Projects/p0/node_modules/m%1/lib/x").arg(i), 1'000);
        const QList<Shown> whole = shown(scanProjects(fixedClock()));
        QCOMPARE(whole.size(), 6);
        const QList<Project> tight = [] {
            // The limit object lives only inside the lambda, so the first scan and both
            // comparisons run without it.
            DescriptorLimit limit(6);
            return scanProjects(fixedClock());
        }();
        QCOMPARE(shown(tight), whole);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestArtifactScan)
#include "tst_artifactscan.moc"
