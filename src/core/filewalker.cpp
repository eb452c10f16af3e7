#include "filewalker.h"

#include "core/crewgrowth.h"
#include "core/folderopener.h"
#include "core/log.h"
#include "core/seenfolders.h"
#include "core/walkfolder.h"
#include "core/walkqueues.h"
#include "platform/direntries.h"
#include "platform/longpath.h"
#include "platform/parallelfor.h"
#include "platform/shortagewait.h"
#include "platform/uniquefd.h"

#include <QFile>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Paths below an anchor are kept well under PATH_MAX, so that one more name still fits.
constexpr qsizetype anchorSpan = 2048;
// A folder with more entries than this is read by every worker that is free.
constexpr int shareAfter = 4096;
// Subfolders found are handed out in batches of this many while a folder is read.
constexpr size_t batch = 64;

// A folder with many entries, read in turns by every worker that joins; its
// descriptor is closed by the last reader once the end is reached.
struct SharedListing
{
    WalkFolderPtr folder;
    UniqueFd fd;
    std::mutex mutex;
    int readers = 1;
    bool ended = false;
};

struct Task
{
    WalkFolderPtr folder;                   // a folder to open and list,
    std::shared_ptr<SharedListing> listing; // or a large one to help read
};

struct alignas(64) Worker
{
    FolderOpener opener;
    DirEntries entries;
    WalkFolderPtr handBack; // a folder it could not open for lack of descriptors, left to the others
    std::vector<Task> found;
    qint64 subfolders = 0;  // found so far, to tell a folder without any
    WalkFolderPtr pathOf;   // the folder whose whole path is in `path`
    QByteArray path;
    std::vector<const WalkFolder *> scratch;
    CrewGrowth::Span span;

    // The whole path of `folder`, in the worker's buffer until the next call. A child
    // or sibling of the folder whose path is there costs only its name.
    QByteArrayView pathFor(const WalkFolderPtr &folder)
    {
        if (pathOf == folder)
            return path;
        const WalkFolder *parent = folder->parent.get();
        if (pathOf && parent && (pathOf.get() == parent || pathOf->parent.get() == parent)) {
            path.truncate(parent->pathLength);
            if (parent->needsSlash())
                path.append('/');
            path.append(folder->name);
        } else {
            path.clear();
            folder->appendNamesBelow(path, nullptr, scratch);
        }
        pathOf = folder;
        return path;
    }
};

struct Walk
{
    const FileWalker::Options &options;
    const FileWalker::Visitor &visitor;
    UniqueFd rootFd; // only to open the root again: each worker reads through its own descriptors
    QByteArray rootPath;
    int rootFlags = 0;
    FolderIdentity rootId;
    SeenFolders seen;
    std::vector<std::unique_ptr<Worker>> workers; // each made by its own thread when it starts
    std::unique_ptr<WalkQueues<Task>> queues;
    Crew *crew = nullptr;
    CrewGrowth growth;
    std::atomic<int> members{0};       // workers taking tasks
    std::atomic<int> joined{0};        // workers that ever took part
    std::atomic<bool> gaveUp{false};   // a folder was left unwalked for lack of descriptors
    std::atomic<bool> skipped{false};  // a folder was refused for good, or read only in part
    std::atomic<bool> readFailed{false}; // a folder's listing failed: what it holds is not counted
    std::atomic<bool> stopped{false};  // the visitor ended the walk
    ShortageWait::Turn turn;           // taken once alone and short of descriptors
    bool turnTaken = false;            // only ever touched by the worker left alone

    Walk(const FileWalker::Options &o, const FileWalker::Visitor &v) : options(o), visitor(v) {}

    ~Walk()
    {
        for (const auto &w : workers) {
            if (!w)
                continue;
            w->opener.dropAll();
            w->pathOf.reset();
        }
    }

    void work(int index)
    {
        auto &slot = workers[size_t(index)];
        if (!slot)
            slot = std::make_unique<Worker>();
        Worker &w = *slot;
        joined.fetch_add(1);
        members.fetch_add(1);
        Task task;
        for (;;) {
            const bool timing = growth.timing();
            const qint64 before = timing ? CrewGrowth::nowNs() : 0;
            if (!queues->take(index, task))
                break;
            if (timing)
                CrewGrowth::waited(w.span, before);
            if (task.listing)
                join(index, w, task.listing);
            else
                list(index, w, task.folder);
            task = {};
            if (w.handBack) {
                if (handBack(index, w))
                    return;
                continue;
            }
            queues->finish(index, w.found);
            if (timing)
                growth.taskDone(w.span);
            grow();
        }
        members.fetch_sub(1);
    }

    // A folder the worker could not open for lack of descriptors goes back to the
    // queue, and the walk narrows: the worker leaves, giving up every descriptor it
    // held. The first worker cannot leave (its return ends the walk): while others
    // remain it pauses and takes tasks again, and once alone it waits in list() for
    // descriptors to come free. True when the worker has left.
    bool handBack(int index, Worker &w)
    {
        std::vector<Task> back{Task{std::exchange(w.handBack, nullptr), nullptr}};
        // Added before the task counts as finished, so the walk is never seen over.
        queues->add(index, back);
        queues->finish(index, w.found);
        w.opener.dropAll();
        w.pathOf.reset();
        if (index != 0) {
            members.fetch_sub(1);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
    }

    // A worker joins when folders wait that no worker holds.
    void grow()
    {
        if (growth.grow(queues->pending()))
            queues->join();
    }

    UniqueFd open(Worker &w, const WalkFolderPtr &folder)
    {
        if (options.refuse && options.refuse(w.pathFor(folder)))
            return {};
        return w.opener.open(folder, rootFd.get());
    }

    // `folder` open, or none. A folder the system refuses for good is skipped; one that
    // cannot be opened for lack of descriptors or memory is tried again with the
    // worker's own folders closed, then handed back to the others (`handBack`); the
    // last worker waits for descriptors to come free, and only when none do is the
    // folder left out and the walk reported incomplete.
    UniqueFd openToList(Worker &w, const WalkFolderPtr &folder)
    {
        w.opener.clearStarved();
        UniqueFd fd = reopenRoot(w) ? open(w, folder) : UniqueFd();
        if (fd || !w.opener.starved())
            return fd;
        // Short of descriptors: no more workers, and the folders a worker keeps open
        // only to save lookups are the first to go.
        growth.stop();
        ShortageWait wait;
        for (;;) {
            w.opener.dropAll();
            w.opener.clearStarved();
            if (alone() && !turnTaken) {
                // Only the first worker is ever alone: the one that ends the walk,
                // and gives the turn back, on this thread.
                rootFd.reset();
                turn.take();
                turnTaken = true;
                wait = ShortageWait();
            }
            fd = reopenRoot(w) ? open(w, folder) : UniqueFd();
            if (fd || !w.opener.starved())
                return fd;
            if (members.load() > 1) {
                w.handBack = folder;
                return {};
            }
            if (gaveUp.load()) {
                return {};
            }
            if (alone())
                rootFd.reset(); // waiting, the walk holds nothing
            if (!wait.again()) {
                gaveUp.store(true);
                reopenRoot(w);
                return {};
            }
        }
    }

    // Whether the calling worker is the only one that is or will be taking part.
    bool alone() const
    {
        return members.load() == 1 && joined.load() == (crew ? crew->started() : 1);
    }

    // The root open again after it was let go (only ever by a worker left alone),
    // checked to be the folder the walk began with; false when it cannot be (a folder
    // in its place is not walked).
    bool reopenRoot(Worker &w)
    {
        if (rootFd)
            return true;
        UniqueFd fd = w.opener.noted(openLong(rootPath, rootFlags));
        if (fd && !FolderOpener::isFolder(fd.get(), rootId))
            return false;
        rootFd = std::move(fd);
        return bool(rootFd);
    }

    // Whether the folder opened (whose first entries were read) is the one its parent
    // listed. Its own entry "." names its inode, and comes first wherever we looked;
    // when it is not there, or names another inode (a file system whose listing does
    // not show the inodes stat shows), the folder itself is asked. The folder was
    // opened one name below its parent without following a link, so only a folder
    // moved or mounted in its place since the listing can differ here.
    static bool isListed(const WalkFolder &folder, int fd, const DirEntries &entries)
    {
        return folder.isRoot() || entries.dotIs(folder.id.ino) || FolderOpener::isFolder(fd, folder.id);
    }

    void list(int index, Worker &w, const WalkFolderPtr &folder)
    {
        if (stopped.load(std::memory_order_relaxed))
            return;
        UniqueFd fd = openToList(w, folder);
        if (!fd) {
            // Short of descriptors, the folder was handed back or given up on; else
            // the system refuses it for good.
            if (!w.opener.starved())
                skipped.store(true, std::memory_order_relaxed);
            return;
        }
        ShortageWait::noteProgress();
        if (!w.entries.read(fd.get())) {
            skipped.store(true, std::memory_order_relaxed);
            noteReadError(w);
            return;
        }
        if (!isListed(*folder, fd.get(), w.entries)) {
            // swapped for another folder since its parent was listed
            skipped.store(true, std::memory_order_relaxed);
            return;
        }
        const qint64 subfoldersBefore = w.subfolders;
        qint64 read = 0;
        for (bool more = true; more; more = readOn(w, fd.get())) {
            read += visitBatch(index, w, folder, w.pathFor(folder), fd.get());
            if (read > shareAfter) {
                // Others read on while this worker measures what it has.
                auto shared = std::make_shared<SharedListing>();
                shared->folder = folder;
                shared->fd = std::move(fd);
                std::vector<Task> share{Task{nullptr, shared}};
                queues->add(index, share);
                grow();
                help(index, w, *shared);
                return;
            }
        }
        // Without subfolders the worker keeps the parent, its siblings' way in; with
        // some, this folder, as its subfolders are taken next and open from it.
        if (w.subfolders != subfoldersBefore)
            w.opener.keep(folder, std::move(fd));
    }

    // The next batch of a folder being listed: false at its end, on an error (the rest
    // of the folder then counts as skipped) or once the walk is stopped.
    bool readOn(Worker &w, int fd)
    {
        if (stopped.load(std::memory_order_relaxed))
            return false;
        if (w.entries.read(fd))
            return true;
        if (w.entries.error() != 0)
            skipped.store(true, std::memory_order_relaxed);
        noteReadError(w);
        return false;
    }

    // A listing that failed (an I/O error, the kernel out of memory) leaves out what
    // the folder holds, unlike a folder deleted meanwhile, which holds nothing more.
    void noteReadError(const Worker &w)
    {
        const int error = w.entries.error();
        if (error == 0 || error == ENOENT)
            return;
        readFailed.store(true, std::memory_order_relaxed);
    }

    // Joins the readers of a large folder, unless it has been read to its end.
    void join(int index, Worker &w, const std::shared_ptr<SharedListing> &listing)
    {
        {
            std::lock_guard lock(listing->mutex);
            if (listing->ended || stopped.load(std::memory_order_relaxed))
                return;
            ++listing->readers;
        }
        std::vector<Task> again{Task{nullptr, listing}}; // room for one more
        queues->add(index, again);
        grow();
        help(index, w, *listing);
    }

    // Reads a large folder in turns with the other readers, until its end.
    void help(int index, Worker &w, SharedListing &listing)
    {
        const QByteArrayView dir = w.pathFor(listing.folder);
        for (;;) {
            bool more = false;
            {
                std::lock_guard lock(listing.mutex);
                if (!listing.ended) {
                    more = readOn(w, listing.fd.get());
                    listing.ended = !more;
                }
            }
            if (!more)
                break;
            visitBatch(index, w, listing.folder, dir, listing.fd.get());
        }
        std::lock_guard lock(listing.mutex);
        if (--listing.readers == 0)
            listing.fd.reset();
    }

    // Visits the entries of the batch read last; returns how many there were.
    // `dir` is the folder's whole path.
    qint64 visitBatch(int index, Worker &w, const WalkFolderPtr &folder, QByteArrayView dir, int fd)
    {
        // Subfolders open from this folder's anchor while their path below it stays
        // short, else from this folder, which becomes an anchor itself.
        const bool anchorHere = folder->isRoot() || folder->relLength > anchorSpan;
        const WalkFolder *childAnchor = anchorHere ? folder.get() : folder->anchor;
        const qsizetype childRelBase = anchorHere ? 0 : folder->relLength + 1;
        const qsizetype childPathBase = folder->pathLength + (folder->needsSlash() ? 1 : 0);
        FileWalker::Entry entry;
        entry.dirFd = fd;
        entry.dir = dir;
        entry.depth = folder->depth + 1;
        entry.tags = folder->tags;
        struct stat st;
        qint64 count = 0;
        DirEntries::Entry d;
        while (!stopped.load(std::memory_order_relaxed) && w.entries.next(d)) {
            const char *name = d.name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            ++count;
            entry.name = QByteArrayView(name, d.length);
            entry.st = nullptr;
            entry.type = typeOf(d.type);
            // A folder is stated too: the folder opened later must be the one listed.
            if (d.type == DT_UNKNOWN || d.type == DT_DIR || (d.type == DT_REG && options.statFiles)) {
                if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                    continue; // gone since the listing
                entry.type = typeOf(st.st_mode);
                if (entry.type == FileWalker::Type::Regular)
                    entry.st = &st;
            }
            quint32 tags = folder->tags;
            const FileWalker::Action action = visitor(index, entry, tags);
            if (action == FileWalker::Action::Stop) {
                stopped.store(true, std::memory_order_relaxed);
                break;
            }
            if (entry.type != FileWalker::Type::Directory || action != FileWalker::Action::Descend
                || !seen.firstVisit(FolderIdentity::of(st)))
                continue;
            auto child = std::make_shared<WalkFolder>();
            child->parent = folder;
            child->anchor = childAnchor;
            child->name = QByteArray(name, d.length);
            child->pathLength = childPathBase + d.length;
            child->relLength = childRelBase + d.length;
            child->id = FolderIdentity::of(st);
            child->depth = entry.depth;
            child->tags = tags;
            w.found.push_back({std::move(child), nullptr});
            ++w.subfolders;
            if (w.found.size() >= batch) {
                queues->add(index, w.found);
                grow();
            }
        }
        return count;
    }

    static FileWalker::Type typeOf(unsigned char type)
    {
        switch (type) {
        case DT_REG: return FileWalker::Type::Regular;
        case DT_DIR: return FileWalker::Type::Directory;
        case DT_LNK: return FileWalker::Type::Symlink;
        default: return FileWalker::Type::Other;
        }
    }

    static FileWalker::Type typeOf(mode_t mode)
    {
        if (S_ISREG(mode))
            return FileWalker::Type::Regular;
        if (S_ISDIR(mode))
            return FileWalker::Type::Directory;
        if (S_ISLNK(mode))
            return FileWalker::Type::Symlink;
        return FileWalker::Type::Other;
    }
};

} // namespace

QByteArray FileWalker::Entry::path() const
{
    QByteArray p;
    p.reserve(dir.size() + 1 + name.size());
    p.append(dir);
    if (!dir.endsWith('/'))
        p.append('/');
    p.append(name);
    return p;
}

FileWalker::Result FileWalker::walk(const QByteArray &rootPath, const Options &options, const Visitor &visitor)
{
    if (!rootPath.startsWith('/') || (options.refuse && options.refuse(rootPath)))
        return {};
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (options.followRoot ? 0 : O_NOFOLLOW);
    Walk walk(options, visitor);
    walk.rootPath = rootPath;
    walk.rootFlags = flags;
    ShortageWait wait;
    while (!(walk.rootFd = UniqueFd(openLong(rootPath, flags))) && isShortage(errno)) {
        if (!wait.again()) {
            Log::walkIncomplete(rootPath);
            return {false, false};
        }
    }
    struct stat st;
    if (!walk.rootFd || fstat(walk.rootFd.get(), &st) != 0)
        return {};
    auto root = std::make_shared<WalkFolder>();
    root->name = rootPath;
    root->pathLength = rootPath.size();
    root->id = FolderIdentity::of(st);
    walk.rootId = root->id;
    root->tags = options.rootTags;
    walk.seen.firstVisit(root->id);
    const int workers = qMax(1, options.workers);
    walk.workers.resize(size_t(workers));
    walk.queues = std::make_unique<WalkQueues<Task>>(workers);
    walk.queues->seed({std::move(root), nullptr});
    if (workers == 1) {
        walk.work(0);
    } else {
        Crew crew(workers, [&](int worker) { walk.work(worker); });
        walk.crew = &crew;
        walk.growth.start(crew, parallelWidth());
        crew.run();
    }
    walk.rootFd.reset();
    walk.turn.release();
    const bool skipped = walk.skipped.load();
    if (walk.gaveUp.load()) {
        Log::walkIncomplete(rootPath);
        return {true, false, skipped};
    }
    return {true, !walk.readFailed.load(), skipped};
}

std::optional<QString> FileWalker::pathText(QByteArrayView path)
{
    const QString text = QFile::decodeName(path.toByteArray());
    if (QFile::encodeName(text) != path)
        return std::nullopt;
    return text;
}
