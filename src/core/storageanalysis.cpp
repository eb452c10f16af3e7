#include "storageanalysis.h"

#include "core/filewalker.h"
#include "core/log.h"
#include "core/pathsafety.h"
#include "core/realplace.h"
#include "core/sizes.h"
#include "platform/direntries.h"
#include "platform/fileops.h"
#include "platform/longpath.h"
#include "platform/parallelfor.h"
#include "platform/pathtext.h"
#include "platform/paths.h"
#include "platform/places.h"
#include "platform/shortagewait.h"
#include "platform/uniquefd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QSet>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <memory>
#include <mutex>
#include <numeric>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

constexpr qsizetype maxLargeFiles = 20;
constexpr qint64 oldDownloadsAge = 7'776'000; // seconds, 90 days

struct Hit
{
    QByteArray path;
    qint64 size = 0;
};

// What walking one place gave: at most maxLargeFiles hits, in no particular order.
struct alignas(64) WalkTotals
{
    qint64 bytes = 0;
    qint64 files = 0;
    std::vector<Hit> largest;
    // What this walk adds to a sum over several walks (a folder's total over its
    // children), where a file with several names counts once in all of them.
    qint64 sumBytes = 0;
    qint64 sumFiles = 0;
    // False when something could not be counted (see FileWalker::Result::complete).
    bool complete = true;

    // Replaces the smallest hit (the first among equals), so that among files of one
    // size the first found stay; the path is copied only for a file that stays.
    // `offer`: whether the file may be listed among the largest (a file already
    // listed under another name is not).
    template<typename PathFn>
    void add(qint64 size, PathFn &&path, bool offer = true)
    {
        bytes += size;
        ++files;
        if (!offer)
            return;
        auto smallest = largest.end();
        if (qsizetype(largest.size()) >= maxLargeFiles) {
            smallest = std::min_element(largest.begin(), largest.end(),
                                        [](const Hit &a, const Hit &b) { return a.size < b.size; });
            if (smallest->size >= size)
                return;
        }
        if (smallest == largest.end())
            largest.push_back({path(), size});
        else
            *smallest = {path(), size};
    }

    // Counts the file toward the sum unless the sum has it already; whether it did.
    bool addToSum(qint64 size, const struct stat &st, LinkedFiles *sum)
    {
        if (sum && !sum->firstSight(st))
            return false;
        sumBytes += size;
        ++sumFiles;
        return true;
    }

    void merge(const WalkTotals &other)
    {
        bytes += other.bytes;
        files += other.files;
        sumBytes += other.sumBytes;
        sumFiles += other.sumFiles;
        complete = complete && other.complete;
        largest.insert(largest.end(), other.largest.begin(), other.largest.end());
    }
};

void sortHits(std::vector<Hit> &hits)
{
    std::stable_sort(hits.begin(), hits.end(), [](const Hit &a, const Hit &b) { return a.size > b.size; });
}

void keepLargest(WalkTotals &walk)
{
    sortHits(walk.largest);
    if (qsizetype(walk.largest.size()) > maxLargeFiles)
        walk.largest.resize(size_t(maxLargeFiles));
}

// A folder to analyse comes back from the screen as the text it was shown by: a name
// that is not UTF-8 is found again by the bytes that text stands for, never by the
// text encoded anew, which names another folder.
QByteArray bytesOf(const QString &path)
{
    return pathBytesOf(QDir::cleanPath(path));
}

// The Trash folder, known by its identity so that a linked way to it is known too.
// No walk enters it: what lies there is counted by the Trash figure, and nothing in
// it may be offered again.
class TrashFolder
{
public:
    TrashFolder()
    {
        const QByteArray path = bytesOf(Places::trash());
        m_name = path.mid(path.lastIndexOf('/') + 1);
        struct stat st;
        if (stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode))
            m_id = {st.st_dev, st.st_ino};
    }

    bool is(const struct stat &st) const
    {
        return m_id && S_ISDIR(st.st_mode) && m_id->first == st.st_dev && m_id->second == st.st_ino;
    }

    // Only folders carrying the Trash's name are looked at twice.
    bool is(const FileWalker::Entry &entry) const
    {
        if (!m_id || entry.type != FileWalker::Type::Directory || entry.name != QByteArrayView(m_name))
            return false;
        struct stat st;
        const QByteArray name = entry.name.toByteArray();
        return fstatat(entry.dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && is(st);
    }

    // Whether the path is the Trash or lies in it, judged by the folders on its way.
    bool holds(const QByteArray &path) const
    {
        if (!m_id)
            return false;
        char *resolved = realpath(path.constData(), nullptr);
        QByteArray at = resolved ? QByteArray(resolved) : QByteArray();
        free(resolved);
        for (; !at.isEmpty(); at.truncate(at.lastIndexOf('/'))) {
            struct stat st;
            if (stat(at.constData(), &st) == 0 && is(st))
                return true;
        }
        return false;
    }

private:
    QByteArray m_name;
    std::optional<std::pair<dev_t, ino_t>> m_id;
};

// A folder is walked whole; anything else (a link included) is one file. `linked`
// holds the files with several names this measure has counted already; with `sum`,
// the walk also counts what it adds to a sum over several walks.
WalkTotals walkPath(const QByteArray &raw, bool followRoot, LinkedFiles &linked, LinkedFiles *sum = nullptr,
                    const FileWalker::Refusal &refuse = {})
{
    WalkTotals walk;
    struct stat st;
    if ((followRoot ? statLong(raw, &st) : lstatLong(raw, &st)) != 0)
        return walk;
    const TrashFolder trash;
    if (trash.is(st))
        return walk;
    if (!S_ISDIR(st.st_mode)) {
        if (linked.firstSight(st)) {
            const bool inSum = walk.addToSum(statBytes(st), st, sum);
            walk.add(statBytes(st), [&] { return raw; }, inSum);
        }
        return walk;
    }
    FileWalker::Options options;
    options.workers = diskWidth();
    options.followRoot = followRoot;
    options.refuse = refuse;
    std::vector<WalkTotals> parts(size_t(options.workers));
    const auto visit = [&](int worker, const FileWalker::Entry &entry, quint32 &) {
        if (trash.is(entry))
            return FileWalker::Action::Skip;
        if (entry.st && linked.firstSight(*entry.st)) {
            WalkTotals &part = parts[size_t(worker)];
            const bool inSum = part.addToSum(statBytes(*entry.st), *entry.st, sum);
            part.add(statBytes(*entry.st), [&] { return entry.path(); }, inSum);
        }
        return FileWalker::Action::Descend;
    };
    const FileWalker::Result walked = FileWalker::walk(raw, options, visit);
    for (const WalkTotals &part : parts)
        walk.merge(part);
    walk.complete = walked.complete;
    keepLargest(walk);
    return walk;
}

WalkTotals walkPath(const QByteArray &raw, bool followRoot)
{
    LinkedFiles linked;
    return walkPath(raw, followRoot, linked);
}

struct Child
{
    QByteArray path; // raw: a name that is not valid text is still walked by its bytes
    std::optional<QDateTime> modified;
};

// Direct children, hidden ones included, as lstat sees them. `complete` turns false
// when the folder could not be listed for lack of descriptors or memory.
std::vector<Child> children(const QByteArray &folder, bool &complete)
{
    std::vector<Child> result;
    UniqueFd fd;
    ShortageWait wait;
    while (!(fd = UniqueFd(openLong(folder, O_RDONLY | O_DIRECTORY))) && isShortage(errno) && wait.again()) {}
    if (!fd) {
        if (isShortage(errno)) {
            Log::walkIncomplete(pathShown(folder));
            complete = false;
        }
        return result;
    }
    QByteArray prefix = folder;
    if (!prefix.endsWith('/'))
        prefix += '/';
    for (const QByteArray &name : DirEntries::names(fd.get())) {
        Child child;
        struct stat st;
        if (fstatat(fd.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            child.modified = modifiedAt(st);
        child.path = prefix + name;
        result.push_back(std::move(child));
    }
    return result;
}

WalkTotals walkOldDownloads(const QByteArray &folder, const QDateTime &now)
{
    const QDateTime cutoff = now.addSecs(-oldDownloadsAge);
    WalkTotals walk;
    LinkedFiles linked; // the old items together are one measure
    for (const Child &child : children(folder, walk.complete)) {
        if (child.modified && *child.modified < cutoff)
            walk.merge(walkPath(child.path, false, linked));
    }
    keepLargest(walk);
    return walk;
}


// The tag bit of the folders inside Downloads during the overview's walk of the home
// folder; below it, each place's own bit is its index in the table of places.
constexpr int downloadsBit = 31;

// The places of the overview that lie inside the home folder are counted during one
// walk of it: each such place gives its folder a tag bit, and every file adds to the
// places whose bits its folder carries. A place reached through a link, or outside
// the home folder, is walked by itself. Either way a place counts what walking it
// alone would count.
class OverviewWalk
{
public:
    OverviewWalk(const QList<AnalyzeScanner::Location> &places, const QDateTime &now)
        : m_places(places), m_cutoff(now.addSecs(-oldDownloadsAge)), m_walks(size_t(places.size()))
    {
        Q_ASSERT(places.size() <= downloadsBit); // the table of places is checked as it is built
    }

    std::vector<WalkTotals> run()
    {
        const QByteArray home = bytesOf(homePath());
        const QByteArray realHome = realPath(home);
        std::vector<int> alone;
        for (int i = 0; i < m_places.size(); ++i) {
            const QByteArray &path = m_places[i].path;
            if (path == home)
                m_homeIndex = i;
            else if (!realHome.isEmpty() && path.startsWith(home + '/')
                     && realPath(path) == realHome + path.mid(home.size()) && isFolder(path))
            {
                m_riders.push_back({path, int(path.count('/') - home.count('/')), i});
                if (m_places[i].oldDownloads) {
                    m_oldIndex = i;
                    m_downloadsDepth = m_riders.back().depth;
                }
            }
            else
                alone.push_back(i);
        }
        if (m_homeIndex < 0) { // nothing to ride on
            for (const Rider &rider : m_riders)
                alone.push_back(rider.index);
            m_riders.clear();
        }
        const qsizetype jobs = qsizetype(alone.size()) + (m_homeIndex >= 0 ? 1 : 0);
        parallelFor(jobs, [&](qsizetype job) {
            if (job < qsizetype(alone.size()))
                m_walks[size_t(alone[size_t(job)])] = walkAlone(m_places[alone[size_t(job)]]);
            else
                walkHome(home);
        });
        for (WalkTotals &walk : m_walks)
            keepLargest(walk);
        return m_walks;
    }

private:
    struct Rider
    {
        QByteArray path;
        int depth = 0; // components below the home folder
        int index = 0;
    };

    static constexpr quint32 inDownloads = 1u << downloadsBit;

    // A place that is a file is walked by itself, as the file it is.
    static bool isFolder(const QByteArray &path)
    {
        struct stat st;
        return lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
    }

    static QByteArray realPath(const QByteArray &path)
    {
        char *resolved = realpath(path.constData(), nullptr);
        QByteArray result = resolved ? QByteArray(resolved) : QByteArray();
        free(resolved);
        return result;
    }

    WalkTotals walkAlone(const AnalyzeScanner::Location &place) const
    {
        if (place.oldDownloads)
            return walkOldDownloads(place.path, m_cutoff.addSecs(oldDownloadsAge));
        return walkPath(place.path, false);
    }

    bool isOld(const FileWalker::Entry &entry, const struct stat *known) const
    {
        struct stat st;
        if (!known) {
            const QByteArray name = entry.name.toByteArray();
            if (fstatat(entry.dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                return false;
            known = &st;
        }
        return *modifiedAt(*known) < m_cutoff;
    }

    void walkHome(const QByteArray &home)
    {
        FileWalker::Options options;
        options.workers = diskWidth();
        options.followRoot = true;
        options.rootTags = 1u << m_homeIndex;
        std::vector<std::vector<WalkTotals>> parts(size_t(options.workers), std::vector<WalkTotals>(m_walks.size()));
        LinkedFiles linked;
        int maxDepth = 0;
        for (const Rider &rider : m_riders)
            maxDepth = qMax(maxDepth, rider.depth);

        const auto visit = [&](int worker, const FileWalker::Entry &entry, quint32 &tags) {
            const bool inOldDownloads = (entry.tags & inDownloads) && entry.depth == m_downloadsDepth + 1;
            if (m_trash.is(entry))
                return FileWalker::Action::Skip;
            if (entry.type == FileWalker::Type::Directory) {
                if (entry.depth <= maxDepth)
                    mark(entry, tags);
                if (inOldDownloads && isOld(entry, nullptr))
                    tags |= 1u << m_oldIndex;
                return FileWalker::Action::Descend;
            }
            std::vector<WalkTotals> &mine = parts[size_t(worker)];
            if (entry.st) {
                const qint64 size = statBytes(*entry.st);
                quint32 bits = entry.tags & ~inDownloads;
                if (inOldDownloads && isOld(entry, entry.st))
                    bits |= 1u << m_oldIndex;
                bits = linked.uncounted(*entry.st, bits); // each place is a measure of its own
                for (int i = 0; bits; ++i, bits >>= 1)
                    if (bits & 1)
                        mine[size_t(i)].add(size, [&] { return entry.path(); });
            } else if (inOldDownloads) {
                // A link or special file directly in Downloads is one item there, as
                // walking that child alone would count it.
                struct stat st;
                const QByteArray name = entry.name.toByteArray();
                if (fstatat(entry.dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
                    && !S_ISDIR(st.st_mode) && *modifiedAt(st) < m_cutoff
                    && linked.uncounted(st, 1u << m_oldIndex))
                    mine[size_t(m_oldIndex)].add(statBytes(st), [&] { return entry.path(); });
            }
            return FileWalker::Action::Descend;
        };
        const FileWalker::Result walked = FileWalker::walk(home, options, visit);
        for (const std::vector<WalkTotals> &part : parts)
            for (size_t i = 0; i < part.size(); ++i)
                if (i == size_t(m_homeIndex) || (entryRides(int(i))))
                    m_walks[i].merge(part[i]);
        // Where the walk left something out, none of the places it counted can tell
        // whether that was theirs.
        for (size_t i = 0; i < m_walks.size(); ++i)
            if (i == size_t(m_homeIndex) || entryRides(int(i)))
                m_walks[i].complete = m_walks[i].complete && walked.complete;
    }

    bool entryRides(int index) const
    {
        return std::any_of(m_riders.begin(), m_riders.end(), [&](const Rider &r) { return r.index == index; });
    }

    void mark(const FileWalker::Entry &entry, quint32 &tags)
    {
        QByteArray path;
        for (const Rider &rider : m_riders) {
            if (rider.depth != entry.depth)
                continue;
            if (path.isEmpty())
                path = entry.path();
            if (path != rider.path)
                continue;
            if (m_places[rider.index].oldDownloads)
                tags |= inDownloads;
            else
                tags |= 1u << rider.index;
        }
    }

    const QList<AnalyzeScanner::Location> &m_places;
    const TrashFolder m_trash;
    QDateTime m_cutoff;
    std::vector<WalkTotals> m_walks;
    std::vector<Rider> m_riders;
    int m_homeIndex = -1;
    int m_oldIndex = -1;
    int m_downloadsDepth = -1;
};

// The listing is read in turns by every worker, this many bytes of entries at a time
// (a few hundred names), and each measures what it read while the next one reads on:
// so the children of a wide folder are measured while it is still being listed.
constexpr qsizetype listingRead = 16 * 1024;

// A hit with where it was found, so that among files of one size the order of the
// listing decides, as if each child had been walked alone and the hits laid end to end.
struct RankedHit
{
    Hit hit;
    qsizetype child = 0; // place in the listing
    qsizetype rank = 0;  // order within that child's own largest files
};

// Among files of one size the earlier in the listing ranks first.
bool ranksBefore(const RankedHit &a, const RankedHit &b)
{
    if (a.hit.size != b.hit.size)
        return a.hit.size > b.hit.size;
    return a.child != b.child ? a.child < b.child : a.rank < b.rank;
}

// What one worker measured of the children that are not folders: their part of the
// folder's totals and the largest of them, whatever order its reads came in.
struct FileTally
{
    qint64 sumBytes = 0;
    qint64 sumFiles = 0;
    bool complete = true; // false when a child could not be read for lack of descriptors
    std::vector<RankedHit> largest; // at most maxLargeFiles

    template<typename PathFn>
    void offer(qint64 size, qsizetype child, PathFn &&path)
    {
        const RankedHit candidate{{{}, size}, child, 0};
        auto smallest = largest.end();
        if (qsizetype(largest.size()) >= maxLargeFiles) {
            smallest = std::min_element(largest.begin(), largest.end(),
                                        [](const RankedHit &a, const RankedHit &b) { return ranksBefore(b, a); });
            if (!ranksBefore(candidate, *smallest))
                return;
        }
        if (smallest == largest.end())
            largest.push_back({{path(), size}, child, 0});
        else
            *smallest = {{path(), size}, child, 0};
    }
};

// The stat record of what statx() read, as the measures take it.
struct stat statOf(const struct statx &sx)
{
    struct stat st = {};
    st.st_dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    st.st_ino = sx.stx_ino;
    st.st_mode = sx.stx_mode;
    st.st_nlink = sx.stx_nlink;
    st.st_size = off_t(sx.stx_size);
    st.st_blocks = blkcnt_t(sx.stx_blocks);
    return st;
}

// `open()`, tried again while it fails for lack of descriptors or memory: a child
// that could not be pinned would count as an empty file, and a folder not listed as
// an empty one. When the wait is given up, `complete` turns false and the activity
// log says so.
template<typename Open>
int waitingForDescriptors(const QByteArray &folder, const Open &open, bool &complete)
{
    int fd = -1;
    ShortageWait wait;
    while ((fd = open()) < 0 && isShortage(errno) && wait.again()) {}
    if (fd < 0 && isShortage(errno)) {
        complete = false;
        Log::walkIncomplete(pathShown(folder));
    }
    return fd;
}

// The same for reading a child's identity, which may pin it.
bool waitingForDescriptors(const QByteArray &folder, const FolderIdentities &identities, const char *name,
                           struct statx &sx, FileId &id, bool &complete)
{
    return waitingForDescriptors(folder, [&] { return identities.read(name, sx, id) ? 0 : -1; }, complete) == 0;
}

// The drill-down into one folder. Each child is a measure of its own; the folder's
// totals are one measure of all of them, so a file with names in two children counts
// once there. A child that is not a folder is one file, measured from the listing
// with its identity; only the subfolders are walked, so a folder of many files costs
// one pass over its listing, not one walk per file.
class FolderAnalysis
{
public:
    FolderAnalysis(const QString &path, const FileWalker::Refusal &refuse)
        : m_folder(bytesOf(path)), m_prefix(m_folder.endsWith('/') ? m_folder : m_folder + '/'), m_refuse(refuse)
    {
    }

    // The entries in the order the workers measured them, each with its place in the
    // listing (`listedAt`) and its identity; the large files unsorted.
    AnalyzeResult run(std::vector<RankedHit> &hits, std::vector<qsizetype> &listedAt)
    {
        AnalyzeResult result;
        if (m_trash.holds(m_folder))
            return result;
        UniqueFd listing(waitingForDescriptors(
            m_folder, [&] { return openLong(m_folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC); }, result.complete));
        if (!listing)
            return result;
        const std::optional<FileId> parent = folderId(listing.get());

        // Each worker hands what it measured of one read to the result at once: the
        // entries grow in place, and no second list of them is ever held.
        // One lock for the listing, another for the result, so that a worker reading on
        // never waits behind one handing in what it measured.
        std::mutex listingLock;
        std::mutex resultLock;
        bool ended = false;
        bool listingFailed = false;
        qsizetype listed = 0;
        std::vector<qsizetype> folders; // places among the entries
        std::vector<qsizetype> trash;
        Crew crew(parallelWidth(), [&](int) {
            // Each worker looks its children up from a descriptor of its own on the same
            // folder: on one shared descriptor every lookup counts a reference on the
            // same open file, and the workers queue on that count.
            const UniqueFd own(::openat(listing.get(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
            const FolderIdentities identities(own ? own.get() : listing.get());
            DirEntries read(listingRead);
            Read mine;
            FileTally tally;
            for (;;) {
                qsizetype first = 0;
                bool more = false;
                {
                    std::lock_guard lock(listingLock);
                    more = !ended && read.read(listing.get());
                    // A listing cut short by an error leaves children uncounted.
                    if (!more && !ended && read.error() != 0 && read.error() != ENOENT)
                        listingFailed = true;
                    ended = !more;
                    if (more) {
                        first = listed;
                        listed += read.count();
                    }
                }
                if (!more) {
                    std::lock_guard lock(resultLock);
                    result.totalSize += tally.sumBytes;
                    result.totalFiles += tally.sumFiles;
                    result.complete = result.complete && tally.complete;
                    hits.insert(hits.end(), tally.largest.begin(), tally.largest.end());
                    return;
                }
                crew.widen(); // the next read may go on while this one is measured
                measure(read, first, identities, parent, mine, tally);
                std::lock_guard lock(resultLock);
                for (size_t i = 0; i < mine.entries.size(); ++i) {
                    if (mine.kinds[i] == Read::Folder)
                        folders.push_back(result.entries.size());
                    else if (mine.kinds[i] == Read::Trash)
                        trash.push_back(result.entries.size());
                    result.entries.append(std::move(mine.entries[i]));
                    listedAt.push_back(mine.listedAt[i]);
                }
                mine.clear();
            }
        });
        crew.run();
        if (listingFailed)
            result.complete = false;
        // The subfolders' walks need every descriptor the process can spare.
        listing.reset();

        std::vector<WalkTotals> walks(folders.size());
        AnalyzeEntry *entries = result.entries.data();
        parallelFor(qsizetype(folders.size()), [&](qsizetype k) {
            LinkedFiles linked;
            walks[size_t(k)] = walkPath(entries[folders[size_t(k)]].pathBytes(), false, linked, &m_whole, m_refuse);
        });
        for (size_t k = 0; k < folders.size(); ++k) {
            const WalkTotals &walk = walks[k];
            const qsizetype at = folders[k];
            entries[at].size = walk.bytes;
            entries[at].complete = walk.complete;
            result.totalSize += walk.sumBytes;
            result.totalFiles += walk.sumFiles;
            result.complete = result.complete && walk.complete;
            for (size_t rank = 0; rank < walk.largest.size(); ++rank)
                hits.push_back({walk.largest[rank], listedAt[size_t(at)], qsizetype(rank)});
        }
        if (!trash.empty()) { // at most one: the Trash folder is one folder
            std::sort(trash.begin(), trash.end());
            for (auto at = trash.rbegin(); at != trash.rend(); ++at) {
                result.entries.removeAt(*at);
                listedAt.erase(listedAt.begin() + *at);
            }
        }
        return result;
    }

private:
    // What a worker measured of one read, in listing order, before it joins the result.
    struct Read
    {
        enum Kind : quint8 { File, Folder, Trash };

        std::vector<AnalyzeEntry> entries;
        std::vector<quint8> kinds;
        std::vector<qsizetype> listedAt;

        void add(AnalyzeEntry &&entry, Kind kind, qsizetype at)
        {
            entries.push_back(std::move(entry));
            kinds.push_back(kind);
            listedAt.push_back(at);
        }
        void clear()
        {
            entries.clear();
            kinds.clear();
            listedAt.clear();
        }
    };

    // The folder as a removal would find it by its path (FileOps::scanId()), when that
    // is the folder listed; else no child gets an identity, which matches nothing.
    std::optional<FileId> folderId(int listingFd) const
    {
        const UniqueFd held(FileOps().openFolder(m_folder));
        struct stat listed, opened;
        if (!held || fstat(listingFd, &listed) != 0 || fstat(held.get(), &opened) != 0
            || listed.st_dev != opened.st_dev || listed.st_ino != opened.st_ino)
            return std::nullopt;
        return FileOps::identifyFd(held.get());
    }

    // Every child of one read, whose first entry is `first` in the listing. One statx()
    // gives a child's kind, size and identity. A child that vanished since the listing
    // is a file of 0 bytes, as its walk alone would find it.
    void measure(DirEntries &read, qsizetype first, const FolderIdentities &identities,
                 const std::optional<FileId> &parent, Read &out, FileTally &tally)
    {
        // A copy of the folder's path per read: the children of one read share it, and
        // the workers do not all count references on one value.
        const QByteArray prefix(m_prefix.constData(), m_prefix.size());
        DirEntries::Entry d;
        for (qsizetype at = first; read.next(d); ++at) {
            const char *n = d.name;
            if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
                continue;
            const QByteArray name(n, d.length);
            struct statx sx;
            FileId id;
            bool counted = true;
            if (!waitingForDescriptors(m_folder, identities, n, sx, id, counted)) {
                AnalyzeEntry entry = AnalyzeEntry::child(prefix, name, 0, false, {});
                entry.complete = counted;
                tally.complete = tally.complete && counted;
                out.add(std::move(entry), Read::File, at);
                continue;
            }
            const struct stat st = statOf(sx);
            const ScanId scanned = parent ? ScanId{id, *parent} : ScanId();
            if (S_ISDIR(st.st_mode)) {
                out.add(AnalyzeEntry::child(prefix, name, 0, true, scanned), m_trash.is(st) ? Read::Trash : Read::Folder,
                        at);
                continue;
            }
            const qint64 size = statBytes(st);
            out.add(AnalyzeEntry::child(prefix, name, size, false, scanned), Read::File, at);
            if (m_whole.firstSight(st)) {
                tally.sumBytes += size;
                ++tally.sumFiles;
                tally.offer(size, at, [&] { return prefix + name; });
            }
        }
    }

    const QByteArray m_folder;
    const QByteArray m_prefix;
    const TrashFolder m_trash;
    LinkedFiles m_whole;
    const FileWalker::Refusal &m_refuse;
};

// What a removal from the screen will hold the files to: each file and its folder as
// the analysis found them.
void recordFileIds(AnalyzeResult &result)
{
    const FileOps ops;
    for (LargeFile &file : result.largeFiles)
        file.found.setScanned(ops.scanId(file.found.bytes()).value_or(ScanId()));
}

// Largest first; among equal sizes the earlier in the listing first. Sorts an order
// of indices and moves each entry once, so that no second list of entries is ever held.
void sortBySize(QList<AnalyzeEntry> &entries, const std::vector<qsizetype> &listedAt)
{
    std::vector<qsizetype> order(size_t(entries.size()));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const qint64 sa = entries.at(a).size;
        const qint64 sb = entries.at(b).size;
        return sa != sb ? sa > sb : listedAt[size_t(a)] < listedAt[size_t(b)];
    });
    AnalyzeEntry *items = entries.data();
    std::vector<bool> placed(order.size());
    for (size_t start = 0; start < order.size(); ++start) {
        if (placed[start])
            continue;
        // Slot i takes the entry from slot order[i]: follow the cycle through start.
        AnalyzeEntry held = std::move(items[start]);
        size_t at = start;
        while (size_t(order[at]) != start) {
            items[at] = std::move(items[order[at]]);
            placed[at] = true;
            at = size_t(order[at]);
        }
        items[at] = std::move(held);
        placed[at] = true;
    }
}

// A listed item: the text shows the bytes, which travel with it to the removal.
LargeFile largeFile(const Hit &hit)
{
    return {pathShown(hit.path.mid(hit.path.lastIndexOf('/') + 1)), ScannedPath(hit.path), hit.size};
}

} // namespace

QList<AnalyzeScanner::Location> AnalyzeScanner::locations()
{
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
    std::vector<RankedHit> hits;
    std::vector<qsizetype> listedAt;
    AnalyzeResult result = FolderAnalysis(path, refuse).run(hits, listedAt);
    result.path = path;
    sortBySize(result.entries, listedAt);
    std::sort(hits.begin(), hits.end(), ranksBefore);
    for (const RankedHit &ranked : hits) {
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
    if (statvfs(bytesOf(homePath()).constData(), &vfs) != 0)
        return {};
    return {qint64(vfs.f_bavail) * qint64(vfs.f_frsize), qint64(vfs.f_blocks) * qint64(vfs.f_frsize)};
}

AnalyzeScanner::Overview AnalyzeScanner::scanOverview(const Clock &clock)
{
    // A place reached through links exists, and is walked, at its real place; its
    // files are offered only when that place passes the guard.
    QList<Location> existing;
    std::vector<bool> offersFiles;
    for (Location location : locations()) {
        const std::optional<QByteArray> real = realPlace(location.path);
        if (!real)
            continue;
        offersFiles.push_back(*real == standardizedPath(location.path) || !safetyProblem(*real));
        location.path = *real;
        existing.append(location);
    }
    std::vector<WalkTotals> walks = OverviewWalk(existing, clock()).run();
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
        result.complete = result.complete && walk.complete;
        hits.insert(hits.end(), walk.largest.begin(), walk.largest.end());
    }
    std::stable_sort(result.entries.begin(), result.entries.end(),
                     [](const AnalyzeEntry &a, const AnalyzeEntry &b) { return a.size > b.size; });
    sortHits(hits);
    QSet<QByteArray> seen;
    for (const Hit &hit : hits) {
        if (result.largeFiles.size() == maxLargeFiles)
            break;
        if (!seen.contains(hit.path)) {
            seen.insert(hit.path);
            result.largeFiles.append(largeFile(hit));
        }
    }
    const Capacity capacity = volumeCapacity();
    result.totalSize = qMax<qint64>(1, capacity.total - capacity.available);
    overview.free = capacity.available;
    const FileOps ops;
    for (AnalyzeEntry &entry : result.entries)
        entry.scanned = ops.scanId(entry.pathBytes()).value_or(ScanId());
    recordFileIds(result);
    return overview;
}
