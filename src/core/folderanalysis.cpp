#include "folderanalysis.h"

#include "core/log.h"
#include "platform/direntries.h"
#include "platform/fileops.h"
#include "platform/longpath.h"
#include "platform/parallelfor.h"
#include "platform/shortagewait.h"
#include "platform/uniquefd.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <numeric>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace StorageDetail {

bool ranksBefore(const RankedHit &a, const RankedHit &b)
{
    if (a.hit.size != b.hit.size)
        return a.hit.size > b.hit.size;
    return a.child != b.child ? a.child < b.child : a.rank < b.rank;
}

namespace {

// The listing is read in turns by every worker, this many bytes of entries at a time
// (a few hundred names), and each measures what it read while the next one reads on:
// so the children of a wide folder are measured while it is still being listed.
constexpr qsizetype listingRead = 16 * 1024;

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
        Log::walkIncomplete(folder);
    }
    return fd;
}

// A worker's way to the identities of the folder's children. Each worker looks its
// children up from a descriptor of its own on the same folder: on one shared descriptor
// every lookup counts a reference on the same open file, and the workers queue on that
// count. Once a child's pin finds no descriptor free, the worker gives its own back and
// goes on through the listing's: where the file system hands out no file handles (tmpfs,
// items of other users) every child is pinned, and at a tight limit that one descriptor
// is the difference between counting a child and giving it up.
class WorkerIdentities
{
public:
    explicit WorkerIdentities(int listingFd)
        : m_listing(listingFd), m_own(::openat(listingFd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC)),
          m_identities(m_own ? m_own.get() : listingFd)
    {
    }

    bool read(const char *name, struct statx &sx, FileId &id)
    {
        if (m_identities.read(name, sx, id))
            return true;
        if (!m_own || !isShortage(errno))
            return false;
        m_own.reset();
        m_identities = FolderIdentities(m_listing);
        return m_identities.read(name, sx, id);
    }

private:
    const int m_listing;
    UniqueFd m_own;
    FolderIdentities m_identities;
};

// The same for reading a child's identity, which may pin it.
bool waitingForDescriptors(const QByteArray &folder, WorkerIdentities &identities, const char *name,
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
            WorkerIdentities identities(listing.get());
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
    void measure(DirEntries &read, qsizetype first, WorkerIdentities &identities,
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

} // namespace

AnalyzeResult analyzeFolder(const QString &path, const FileWalker::Refusal &refuse, std::vector<RankedHit> &hits,
                            std::vector<qsizetype> &listedAt)
{
    return FolderAnalysis(path, refuse).run(hits, listedAt);
}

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

} // namespace StorageDetail
