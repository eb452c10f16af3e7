/*
 * Builds the records the scanners would report for a test (CatPath rows, categories, projects,
 * installers), each with a new random id and a ScannedPath made from the given text, and turns a
 * ModelRig into AppModel seams whose lambdas read the rig's own fields. Those lambdas hold the rig
 * by pointer and run on the removal, default and utility pools, so the rig's destructor waits on
 * all three before its fields go.
 */
#include "modelfakes.h"

#include "platform/pathtext.h"
#include "platform/pools.h"
#include "support/tmpfsmount.h"

#include <QFileInfo>
#include <QThreadPool>

namespace tovik::test {

CatPath catPath(const QString &p, qint64 b, bool prot)
{
    CatPath path;
    path.id = QUuid::createUuid();
    path.found = ScannedPath(pathBytesOf(p));
    path.b = b;
    path.prot = prot;
    return path;
}

Category category(const QString &id, QList<CatPath> paths)
{
    Category cat;
    // The id doubles as the name, and items counts the paths: category("x", {a, b}) has id and
    // name "x" and items 2.
    cat.id = cat.name = id;
    cat.items = int(paths.size());
    cat.paths = std::move(paths);
    return cat;
}

Project project(const QString &p, const QString &artifact, qint64 b)
{
    Project project;
    project.id = QUuid::createUuid();
    // The found path joins the project folder and its artifact, so "/p" and "target" give
    // "/p/target".
    project.found = ScannedPath(pathBytesOf(p + QLatin1Char('/') + artifact));
    project.b = b;
    return project;
}

InstallerItem installer(const QString &folder, const QString &name, qint64 b)
{
    InstallerItem item;
    item.id = QUuid::createUuid();
    item.name = name;
    item.b = b;
    item.found = ScannedPath(pathBytesOf(folder + QLatin1Char('/') + name));
    return item;
}

ModelRig::~ModelRig()
{
    // Each pool gets at most ten seconds; a task still running after that is not waited for
    // further.
    for (QThreadPool *pool : {removalPool(), defaultPool(), utilityPool()})
        pool->waitForDone(10000);
}

AppModelSeams ModelRig::seams()
{
    AppModelSeams s;
    // Each call reads the rig's fields as they stand at that moment, so a test may change
    // installers, blocked or capacity between scans.
    s.installerScan = [this] { return installers; };
    // The shared counter is captured by copy of its pointer, so every probe raises the same count
    // the test reads through probes.
    s.accessProbe = [this, probes = probes] {
        ++*probes;
        return blocked;
    };
    s.volumeCapacity = [this] { return capacity; };
    // An entry counts only the size QFileInfo reports for that path itself.
    s.entryBytes = [](const QString &path) { return QFileInfo(path).size(); };
    s.installCrashHandlers = [] {};
    s.trash = std::make_shared<Trashes>(TrashBin(), mountsInHome());
    s.appearance = &appearance;
    s.desktop = &desktop;
    // Short timings keep tests quick: a notice lasts 0.3 s, the Trash waits for 0.4 s of quiet,
    // and free space and the Trash are refreshed every 0.1 s.
    s.timings.noticeLife = std::chrono::milliseconds(300);
    s.timings.trashQuietPeriod = std::chrono::milliseconds(400);
    s.timings.freeSpaceInterval = std::chrono::milliseconds(100);
    s.timings.trashRefreshInterval = std::chrono::milliseconds(100);
    return s;
}

} // namespace tovik::test
