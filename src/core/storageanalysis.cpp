/*
 * Builds the data behind the Analyze screen in two ways. scanOverview resolves each fixed place to
 * its real location, walks the existing ones, totals them and merges their largest files;
 * scanFolder analyses one folder and ranks its hits. Both cap the listed files at maxLargeFiles
 * and record an identity for each listed file, so a later removal can hold it to what the analysis
 * found. volumeCapacity reads the free and total space of the home volume.
 */
#include "storageanalysis.h"

#include "core/folderanalysis.h"
#include "core/overviewwalk.h"
#include "core/pathsafety.h"
#include "core/realplace.h"
#include "platform/fileops.h"
#include "platform/pathtext.h"
#include "platform/paths.h"
#include "platform/places.h"

#include <QSet>

#include <algorithm>
#include <iterator>
#include <vector>

#include <sys/statvfs.h>

namespace {

// What a removal from the screen will hold the files to: each file and its folder as
// the analysis found them.
void recordFileIds(AnalyzeResult &result)
{
    const FileOps ops;
    // A file whose identity cannot be read stays listed, holding a default ScanId.
    for (LargeFile &file : result.largeFiles)
        file.found.setScanned(ops.scanId(file.found.bytes()).value_or(ScanId()));
}

// A listed item: the text shows the bytes, which travel with it to the removal.
LargeFile largeFile(const StorageDetail::Hit &hit)
{
    // The label is the part after the last slash; with no slash, lastIndexOf gives -1 and the
    // whole path becomes the label.
    return {pathShown(hit.path.mid(hit.path.lastIndexOf('/') + 1)), ScannedPath(hit.path), hit.size};
}

} // namespace

QList<AnalyzeScanner::Location> AnalyzeScanner::locations()
{
    using namespace StorageDetail;
    const Location places[] = {
        {QStringLiteral("Home"), bytesOf(Places::home()), false},
        {QStringLiteral("User Library"), bytesOf(Places::library()), false},
        {QStringLiteral("Applications"), bytesOf(Places::systemApplications()), false},
        {QStringLiteral("Xcode DerivedData"), bytesOf(Places::xcodeDerivedData()), false},
        {QStringLiteral("Xcode Simulators"), bytesOf(Places::simulatorDevices()), false},
        {QStringLiteral("System Library"), bytesOf(Places::systemLibrary()), false},
        {QStringLiteral("Old Downloads (90d+)"), Places::userFolder(Places::UserFolder::Downloads), true},
        {QStringLiteral("Gradle Cache"), bytesOf(Places::gradleHome()), false},
        {QStringLiteral("JetBrains Cache"), bytesOf(Places::jetBrainsCache()), false},
        {QStringLiteral("System Logs"), bytesOf(Places::applicationLogs()), false},
        {QStringLiteral("Homebrew Cache"), bytesOf(Places::homebrewCache()), false},
    };
    // A place inside the home folder is counted by a tag bit of its own (its index)
    // during the one walk of it, below the bit that marks Downloads.
    static_assert(std::size(places) <= downloadsBit, "more places than tag bits");
    return QList<Location>(std::begin(places), std::end(places));
}

AnalyzeResult AnalyzeScanner::scanFolder(const QString &path, const FileWalker::Refusal &refuse)
{
    using namespace StorageDetail;
    std::vector<RankedHit> hits;
    std::vector<qsizetype> listedAt;
    AnalyzeResult result = analyzeFolder(path, refuse, hits, listedAt);
    result.path = path;
    sortBySize(result.entries, listedAt);
    // Hits come back unranked, so they are ordered with ranksBefore before the first maxLargeFiles
    // are taken.
    std::sort(hits.begin(), hits.end(), ranksBefore);
    for (const RankedHit &ranked : hits) {
        // The cap is checked before each append, so at most maxLargeFiles files are listed; with
        // fewer hits, all of them are.
        if (result.largeFiles.size() == maxLargeFiles)
            break;
        result.largeFiles.append(largeFile(ranked.hit));
    }
    recordFileIds(result);
    return result;
}

AnalyzeScanner::Capacity AnalyzeScanner::volumeCapacity()
{
    struct statvfs vfs;
    if (statvfs(StorageDetail::bytesOf(homePath()).constData(), &vfs) != 0)
        return {};
    // Free space counts f_bavail, the blocks open to an unprivileged user, times the fragment
    // size: 1000 blocks of 4096 bytes give 4096000 bytes.
    return {qint64(vfs.f_bavail) * qint64(vfs.f_frsize), qint64(vfs.f_blocks) * qint64(vfs.f_frsize)};
}

AnalyzeScanner::Overview AnalyzeScanner::scanOverview(const Clock &clock)
{
    using namespace StorageDetail;
    // A place reached through links exists, and is walked, at its real place; its
    // files are offered only when that place passes the guard.
    QList<Location> existing;
    std::vector<bool> offersFiles;
    for (Location location : locations()) {
        const std::optional<QByteArray> real = realPlace(location.path);
        // A place that realPlace cannot resolve is left out of both lists, which keeps existing
        // and offersFiles aligned by index.
        if (!real)
            continue;
        // Files are offered when no link moved the place (its real path equals its standardized
        // one) or when the real place raises no safety problem.
        offersFiles.push_back(*real == standardizedPath(location.path) || !safetyProblem(*real));
        location.path = *real;
        existing.append(location);
    }
    // The loops below index walks, offersFiles and existing alike, so they need one total per
    // existing place, in the same order.
    std::vector<WalkTotals> walks = walkOverview(existing, clock());
    for (size_t i = 0; i < walks.size(); ++i)
        if (!offersFiles[i])
            walks[i].largest.clear();

    Overview overview;
    AnalyzeResult &result = overview.result;
    result.overview = true;
    std::vector<Hit> hits;
    for (qsizetype i = 0; i < existing.size(); ++i) {
        const WalkTotals &walk = walks[size_t(i)];
        result.entries.append(AnalyzeEntry::place(existing[i].label, existing[i].path, walk.bytes));
        result.entries.back().complete = walk.complete;
        result.totalFiles += walk.files;
        // A single incomplete walk marks the whole overview incomplete.
        result.complete = result.complete && walk.complete;
        hits.insert(hits.end(), walk.largest.begin(), walk.largest.end());
    }
    // Largest place first; places of equal size keep their order from locations().
    std::stable_sort(result.entries.begin(), result.entries.end(),
                     [](const AnalyzeEntry &a, const AnalyzeEntry &b) { return a.size > b.size; });
    sortHits(hits);
    QSet<QByteArray> seen;
    for (const Hit &hit : hits) {
        if (result.largeFiles.size() == maxLargeFiles)
            break;
        // A path reported by more than one walk is listed once, at its first and largest position.
        if (!seen.contains(hit.path)) {
            seen.insert(hit.path);
            result.largeFiles.append(largeFile(hit));
        }
    }
    const Capacity capacity = volumeCapacity();
    // The used space, at least 1: a total of 500 with 200 available gives 300, and an unreadable
    // volume (both 0) gives 1.
    result.totalSize = qMax<qint64>(1, capacity.total - capacity.available);
    overview.free = capacity.available;
    const FileOps ops;
    for (AnalyzeEntry &entry : result.entries)
        entry.scanned = ops.scanId(entry.pathBytes()).value_or(ScanId());
    recordFileIds(result);
    return overview;
}
