#include "core/artifactscan.h"
#include "core/sizes.h"
#include "support/agedhome.h"
#include "support/filetree.h"
#include "support/testhome.h"

#include <QTest>

using namespace tovik::test;

namespace {
struct Shown
{
    QString key;
    qint64 b;
    int age;
    bool operator==(const Shown &) const = default;
};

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

    void artifact(const QString &path, qint64 bytes, qint64 secondsAgo = 0)
    {
        writeAged(path + "/content", bytes, fixedNow);
        setModified(path, fixedNow.addSecs(-secondsAgo));
    }

private slots:
    // Thresholds are met to the byte, whatever the file system's block size.
    void initTestCase() { setSizeSource(SizeSource::Logical); }
    void init() { m_home = freshHome(); }

    void findsArtifactsWithTheirProjectAndAge()
    {
        artifact(m_home + "/Projects/app/node_modules", 250'000'000 / 100, 10 * 86'400 + 5 * 3'600);
        const QList<Project> projects = scanProjects(fixedClock());
        QCOMPARE(projects.size(), 1);
        QCOMPARE(projects[0].p, QStringLiteral("~/Projects/app"));
        QCOMPARE(projects[0].artifact, QStringLiteral("node_modules"));
        QCOMPARE(projects[0].b, 2'500'000);
        QCOMPARE(projects[0].age, 10);
    }

    void searchesWhereItShould()
    {
        artifact(m_home + "/Projects/app/.git/build", 2'000'000);
        artifact(m_home + "/Projects/app/.idea/dist", 2'000'000);
        artifact(m_home + "/Projects/app/.cache/build", 3'000'000);
        artifact(m_home + "/dev/tool/node_modules", 1'000'000);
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
        QTest::addRow("in the future") << qint64(-86'400 * 3) << 0;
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
        artifact(m_home + "/repos/z/dist", 2'000'000);
        artifact(m_home + "/Development/a/dist", 2'000'000);
        QCOMPARE(shown(scanProjects(fixedClock())),
                 (QList<Shown>{{"~/Development/a/dist", 2'000'000, 0}, {"~/repos/z/dist", 2'000'000, 0}}));
    }

    void noRootsNoProjects()
    {
        QCOMPARE(scanProjects(fixedClock()), QList<Project>{});
    }

    void aLinkNamedLikeAnArtifactIsNotFollowed()
    {
        const QString outside = freshHome();
        writeSized(outside + "/big", 5'000'000);
        m_home = freshHome();
        makeLink(outside, m_home + "/Sites/s/node_modules");
        makeLink(outside, m_home + "/Sites/s/sub");
        QCOMPARE(scanProjects(fixedClock()), QList<Project>{});
    }
};

TOVIK_TEST_GUILESS_MAIN(TestArtifactScan)
#include "tst_artifactscan.moc"
