#include "filewalker.h"

#include "core/log.h"
#include "core/walkqueues.h"
#include "platform/direntries.h"
#include "platform/longpath.h"
#include "platform/parallelfor.h"
#include "platform/shortagewait.h"

#include <QDir>
#include <QFile>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<FileWalker::Refusal> g_refusal{nullptr};

bool refused(QByteArrayView path)
{
    const FileWalker::Refusal refusal = g_refusal.load(std::memory_order_relaxed);
    return refusal && refusal(path);
}

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Opens a folder of the walk by its path below a folder of the walk that is open,
// refusing every link on the way: a folder swapped for a link while we walk cannot
// lead us out of the tree.
int openBelow(int baseFd, const char *relative)
{
    static std::atomic<bool> noOpenat2{false};
    if (!noOpenat2.load(std::memory_order_relaxed)) {
        open_how how{};
        how.flags = folderFlags;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const long fd = syscall(SYS_openat2, baseFd, relative, &how, sizeof how);
            if (fd >= 0)
                return int(fd);
            if (errno == ENOSYS) {
                noOpenat2.store(true, std::memory_order_relaxed);
                break;
            }
            if (errno != EAGAIN) // EAGAIN: a rename or mount raced the lookup
                return -1;
        }
        if (!noOpenat2.load(std::memory_order_relaxed))
            return -1;
    }
    // Without openat2, one component at a time, none of them followed.
    int fd = baseFd;
    const char *part = relative;
    while (*part) {
        const char *end = strchrnul(part, '/');
        const std::string name(part, size_t(end - part));
        const int next = openat(fd, name.c_str(), folderFlags);
        const int error = errno;
        if (fd != baseFd)
            close(fd);
        if (next < 0) {
            errno = error;
            return -1;
        }
        fd = next;
        part = *end ? end + 1 : end;
    }
    return fd == baseFd ? -1 : fd;
}

// A worker holds at most this many descriptors: the folder its subfolders open from,
// the two it opened from before, that folder's anchor, the folder it lists and a large
// folder it helps read.
constexpr int descriptorsPerWorker = 6;
// Descriptors set aside by the walks under way for the workers they added.
std::atomic<int> g_setAside{0};

// How many more descriptors the walk may set aside for workers: the process's limit
// less those open now, less a quarter of the limit left for everything else.
int spareDescriptors()
{
    rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    const qint64 most = limit.rlim_cur == RLIM_INFINITY ? qint64(1) << 20 : qint64(limit.rlim_cur);
    const int dirFd = open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return 0;
    DirEntries entries;
    qint64 inUse = 0;
    DirEntries::Entry e;
    while (entries.read(dirFd))
        while (entries.next(e))
            ++inUse;
    close(dirFd);
    inUse -= 2; // "." and "..", while this count's own descriptor stays counted
    return int(qBound<qint64>(0, most - inUse - qMax<qint64>(16, most / 4), qint64(1) << 20));
}

// Paths below an anchor are kept well under PATH_MAX, so that one more name still fits.
constexpr qsizetype anchorSpan = 2048;
// A folder with more entries than this is read by every worker that is free.
constexpr int shareAfter = 4096;
// Subfolders found are handed out in batches of this many while a folder is read.
constexpr size_t batch = 64;

struct Identity
{
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const Identity &) const = default;
    static Identity of(const struct stat &st) { return {st.st_dev, st.st_ino}; }
};

struct IdentityHash
{
    size_t operator()(const Identity &id) const { return size_t(id.ino * 0x9E3779B97F4A7C15ull ^ id.dev); }
};

// Whether `fd` is an open folder that is `id`: what was listed is what was opened.
bool isFolder(int fd, Identity id)
{
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && Identity::of(st) == id;
}

// The folders the walk has taken on, so that one reached twice (a bind mount) is
// walked once. Split in shards so that workers seldom wait for each other; each shard
// an open-addressed table, as a node per folder costs an allocation and a cache miss.
class SeenFolders
{
public:
    bool firstVisit(Identity id)
    {
        const size_t hash = IdentityHash()(id);
        Shard &shard = m_shards[(hash >> 58) % m_shards.size()];
        std::lock_guard lock(shard.mutex);
        return shard.insert(id, hash);
    }

private:
    struct alignas(64) Shard
    {
        std::mutex mutex;
        std::vector<Identity> table; // a power of two; {0, 0} marks a free slot
        size_t used = 0;
        bool hasZero = false;        // the identity {0, 0} itself

        bool insert(Identity id, size_t hash)
        {
            if (id == Identity{}) {
                return !std::exchange(hasZero, true);
            }
            if ((used + 1) * 2 > table.size())
                grow();
            const size_t mask = table.size() - 1;
            for (size_t i = hash & mask;; i = (i + 1) & mask) {
                if (table[i] == id)
                    return false;
                if (table[i] == Identity{}) {
                    table[i] = id;
                    ++used;
                    return true;
                }
            }
        }

        void grow()
        {
            std::vector<Identity> old = std::exchange(table, std::vector<Identity>(qMax<size_t>(16, table.size() * 2)));
            const size_t mask = table.size() - 1;
            for (const Identity &id : old) {
                if (id == Identity{})
                    continue;
                size_t i = IdentityHash()(id) & mask;
                while (!(table[i] == Identity{}))
                    i = (i + 1) & mask;
                table[i] = id;
            }
        }
    };
    std::array<Shard, 64> m_shards;
};

// A folder met by the walk, known by the identity its parent's listing saw. It is
// opened from its parent, one name below it, while the worker still holds the
// parent open; else from its anchor: an ancestor whose path below its own anchor
// grew past anchorSpan (the root is the first anchor). A folder keeps only its own
// name: its path is put together from its ancestors' names when it is listed, so
// that a deep chain does not keep a copy of every ancestor's path.
struct Folder
{
    std::shared_ptr<const Folder> parent; // none: the root
    const Folder *anchor = nullptr;       // an ancestor, kept alive through `parent`
    QByteArray name;                      // the root's whole path
    qsizetype pathLength = 0;             // the size of its whole path
    qsizetype relLength = 0;              // the size of its path below `anchor`
    Identity id;
    int depth = 0;
    quint32 tags = 0;

    bool isRoot() const { return !parent; }
    // Whether the path of a child is this path, a slash and the child's name.
    bool needsSlash() const { return !(isRoot() && name.endsWith('/')); }
};
using FolderPtr = std::shared_ptr<const Folder>;

// Appends the names from below `top` (an ancestor of `folder`, or none for the
// whole path from the root) down to `folder`, each after a slash but the first.
void appendNamesBelow(QByteArray &out, const Folder &folder, const Folder *top,
                      std::vector<const Folder *> &scratch)
{
    scratch.clear();
    for (const Folder *f = &folder; f != top && f; f = f->parent.get())
        scratch.push_back(f);
    for (auto it = scratch.rbegin(); it != scratch.rend(); ++it) {
        const Folder *f = *it;
        if (it != scratch.rbegin() && f->parent->needsSlash())
            out.append('/');
        out.append(f->name);
    }
}

// A folder with many entries, read in turns by every worker that joins; its
// descriptor is closed by the last reader once the end is reached.
struct SharedListing
{
    FolderPtr folder;
    int fd = -1;
    std::mutex mutex;
    int readers = 1;
    bool ended = false;
};

struct Task
{
    FolderPtr folder;                       // a folder to open and list,
    std::shared_ptr<SharedListing> listing; // or a large one to help read
};

// A folder a worker holds open, with what keeps its record alive.
struct Held
{
    const Folder *folder = nullptr;
    FolderPtr keep;
    int fd = -1;

    void drop()
    {
        if (fd >= 0)
            close(fd);
        *this = {};
    }
};

struct alignas(64) Worker
{
    Held near;   // the folder listed last (or opened again): its subfolders open from it
    Held anchor; // the anchor `near` was opened from last
    // The folders `near` was before, newest last: coming back up to one of them, for
    // its other subfolders, needs no lookup from an anchor.
    std::array<Held, 2> before;
    int beforeCount = 0;

    // `near` is left for `held`; the folder it was is kept among `before`.
    void moveNear(Held held)
    {
        if (near.fd >= 0) {
            if (beforeCount == int(before.size())) {
                before.front().drop();
                std::move(before.begin() + 1, before.end(), before.begin());
                before.back() = {};
                --beforeCount;
            }
            before[size_t(beforeCount++)] = std::exchange(near, {});
        }
        near = std::move(held);
    }

    // Whether `folder` is among `before`; if so it becomes `near` again.
    bool backTo(const Folder *folder)
    {
        for (int i = beforeCount - 1; i >= 0; --i) {
            if (before[size_t(i)].folder != folder)
                continue;
            Held found = std::exchange(before[size_t(i)], {});
            std::move(before.begin() + i + 1, before.begin() + beforeCount, before.begin() + i);
            before[size_t(--beforeCount)] = {};
            moveNear(std::move(found));
            return true;
        }
        return false;
    }

    void dropAll()
    {
        near.drop();
        anchor.drop();
        for (Held &held : before)
            held.drop();
        beforeCount = 0;
    }
    DirEntries entries;
    bool starved = false;  // an open failed for lack of descriptors or memory
    FolderPtr handBack;    // a folder it could not open for that, left to the others
    std::vector<Task> found;
    qint64 subfolders = 0; // found so far, to tell a folder without any
    FolderPtr pathOf;      // the folder whose whole path is in `path`
    QByteArray path;
    QByteArray relative;   // a path below an anchor, put together to open it
    std::vector<const Folder *> scratch;
    // Whether its tasks wait for the disk, measured over spans of tasks leaving out
    // the time spent waiting for a task.
    int spanTasks = 0;
    qint64 spanWall = 0; // ns, when the span began
    qint64 spanCpu = 0;  // ns of this thread's processor time when the span began
    qint64 spanBlocks = 0; // blocks this thread had read from the disk when the span began
    qint64 spanIdle = 0; // ns spent waiting for a task during the span

    // The whole path of `folder`, in the worker's buffer until the next call. A child
    // or sibling of the folder whose path is there costs only its name.
    QByteArrayView pathFor(const FolderPtr &folder)
    {
        if (pathOf == folder)
            return path;
        const Folder *parent = folder->parent.get();
        if (pathOf && parent && (pathOf.get() == parent || pathOf->parent.get() == parent)) {
            path.truncate(parent->pathLength);
            if (parent->needsSlash())
                path.append('/');
            path.append(folder->name);
        } else {
            path.clear();
            appendNamesBelow(path, *folder, nullptr, scratch);
        }
        pathOf = folder;
        return path;
    }

    // The path of `folder` below its anchor, NUL-terminated, until the next call.
    const char *relativeFor(const Folder &folder)
    {
        relative.clear();
        appendNamesBelow(relative, folder, folder.anchor, scratch);
        return relative.constData();
    }
};

struct Walk
{
    const FileWalker::Options &options;
    const FileWalker::Visitor &visitor;
    int rootFd = -1; // only to open the root again: each worker reads through its own descriptors
    QByteArray rootPath;
    int rootFlags = 0;
    Identity rootId;
    SeenFolders seen;
    std::vector<std::unique_ptr<Worker>> workers; // each made by its own thread when it starts
    std::unique_ptr<WalkQueues<Task>> queues;
    // Workers are added while more folders wait than there are workers, as long as
    // the process can spare their descriptors.
    Crew *crew = nullptr;
    int cores = 1; // workers added freely; beyond them only while the disk is waited for
    std::atomic<bool> mayGrow{false};
    std::atomic<bool> diskBound{false};
    std::mutex growing;
    int spare = -1;   // descriptors this walk may set aside, known at the first addition
    int setAside = 0; // set aside so far
    std::atomic<int> members{0};       // workers taking tasks
    std::atomic<int> joined{0};        // workers that ever took part
    std::atomic<bool> gaveUp{false};   // a folder was left unwalked for lack of descriptors
    ShortageWait::Turn turn;           // taken once alone and short of descriptors
    bool turnTaken = false;            // only ever touched by the worker left alone

    Walk(const FileWalker::Options &o, const FileWalker::Visitor &v) : options(o), visitor(v) {}

    ~Walk()
    {
        for (const auto &w : workers) {
            if (!w)
                continue;
            w->dropAll();
            w->pathOf.reset();
        }
        g_setAside.fetch_sub(setAside);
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
            const bool timing = mayGrow.load(std::memory_order_relaxed) && !diskBound.load(std::memory_order_relaxed);
            const qint64 before = timing ? nowNs(CLOCK_MONOTONIC) : 0;
            if (!queues->take(index, task))
                break;
            if (timing)
                w.spanIdle += nowNs(CLOCK_MONOTONIC) - before;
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
                timeSpan(w);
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
        w.dropAll();
        w.pathOf.reset();
        if (index != 0) {
            members.fetch_sub(1);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
    }

    static qint64 nowNs(clockid_t clock)
    {
        timespec ts{};
        clock_gettime(clock, &ts);
        return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
    }

    // What the calling thread has used so far: processor time and blocks read.
    static void usage(qint64 &cpuNs, qint64 &blocksRead)
    {
        rusage ru{};
        getrusage(RUSAGE_THREAD, &ru);
        const auto ns = [](const timeval &tv) { return qint64(tv.tv_sec) * 1'000'000'000 + qint64(tv.tv_usec) * 1'000; };
        cpuNs = ns(ru.ru_utime) + ns(ru.ru_stime);
        blocksRead = ru.ru_inblock;
    }

    // Ends a span of tasks once it has kept the worker busy for a while: when the
    // worker read from the disk and spent more than a quarter of that time off its
    // processor, it was waiting for the disk, and more workers than cores keep more
    // reads in flight. Spans are long enough that a worker taken off its processor now and
    // then, or waiting its turn at a large folder, does not count.
    void timeSpan(Worker &w)
    {
        constexpr qint64 spanNs = 20'000'000;
        const qint64 now = nowNs(CLOCK_MONOTONIC);
        if (w.spanTasks++ == 0) {
            w.spanWall = now;
            usage(w.spanCpu, w.spanBlocks);
            w.spanIdle = 0;
            return;
        }
        const qint64 busy = now - w.spanWall - w.spanIdle;
        if (busy < spanNs)
            return;
        qint64 cpu = 0;
        qint64 blocks = 0;
        usage(cpu, blocks);
        if (blocks > w.spanBlocks && (cpu - w.spanCpu) * 4 < busy * 3)
            diskBound.store(true, std::memory_order_relaxed);
        w.spanTasks = 0;
    }

    // Adds a worker when folders wait that no worker holds.
    void grow()
    {
        if (!mayGrow.load(std::memory_order_relaxed))
            return;
        const int started = crew->started();
        if (queues->pending() <= started || (started >= cores && !diskBound.load(std::memory_order_relaxed)))
            return;
        std::unique_lock lock(growing, std::try_to_lock);
        if (!lock.owns_lock())
            return; // another worker is adding one
        if (crew->started() >= crew->width()) {
            mayGrow.store(false, std::memory_order_relaxed);
            return;
        }
        if (spare < 0)
            spare = spareDescriptors();
        if (g_setAside.fetch_add(descriptorsPerWorker) + descriptorsPerWorker > spare) {
            g_setAside.fetch_sub(descriptorsPerWorker);
            mayGrow.store(false, std::memory_order_relaxed);
            return;
        }
        setAside += descriptorsPerWorker;
        if (crew->widen())
            queues->join();
        else
            mayGrow.store(false, std::memory_order_relaxed);
    }

    // The anchor of `folder` open, held by the worker, or -1. An anchor not held is
    // opened again from the nearest one that is, each on the way checked to be the
    // folder it was.
    int anchorFd(Worker &w, const FolderPtr &folder)
    {
        const Folder *target = folder->anchor;
        if (w.anchor.folder == target)
            return w.anchor.fd;
        // The anchors between the one held (or the root) and the target, deepest first.
        std::vector<const Folder *> chain;
        const Folder *base = target;
        while (base != w.anchor.folder && !base->isRoot()) {
            chain.push_back(base);
            base = base->anchor;
        }
        int opened = -1;
        if (base == w.anchor.folder) {
            opened = std::exchange(w.anchor.fd, -1);
        } else {
            opened = tracked(w, openat(rootFd, ".", folderFlags));
        }
        w.anchor.drop();
        for (auto it = chain.rbegin(); it != chain.rend() && opened >= 0; ++it) {
            const int next = tracked(w, openBelow(opened, w.relativeFor(**it)));
            close(opened);
            opened = next;
            if (opened >= 0 && !isFolder(opened, (*it)->id)) {
                close(opened); // moved or replaced since it was walked
                opened = -1;
            }
        }
        if (opened < 0)
            return -1;
        w.anchor = {target, folder, opened};
        return opened;
    }

    // `parent` open, held by the worker as `near`, or -1.
    int nearFd(Worker &w, const FolderPtr &parent)
    {
        if (w.near.folder == parent.get() || w.backTo(parent.get()))
            return w.near.fd;
        w.near.drop();
        int fd = -1;
        if (parent->isRoot()) {
            fd = tracked(w, openat(rootFd, ".", folderFlags));
        } else {
            const int base = anchorFd(w, parent);
            if (base >= 0)
                fd = tracked(w, openBelow(base, w.relativeFor(*parent)));
            if (fd >= 0 && !isFolder(fd, parent->id)) {
                close(fd);
                fd = -1;
            }
        }
        if (fd >= 0)
            w.moveNear({parent.get(), parent, fd});
        return fd;
    }

    // `fd`, noting on the worker when it failed for lack of descriptors or memory.
    static int tracked(Worker &w, int fd)
    {
        if (fd < 0 && isShortage(errno))
            w.starved = true;
        return fd;
    }

    int open(Worker &w, const FolderPtr &folder)
    {
        if (refused(w.pathFor(folder)))
            return -1;
        if (folder->isRoot())
            return tracked(w, openat(rootFd, ".", folderFlags));
        const int base = nearFd(w, folder->parent);
        if (base < 0)
            return -1;
        return tracked(w, openat(base, folder->name.constData(), folderFlags));
    }

    // `folder` open, or -1. A folder the system refuses for good is skipped; one that
    // cannot be opened for lack of descriptors or memory is tried again with the
    // worker's own folders closed, then handed back to the others (`handBack`); the
    // last worker waits for descriptors to come free, and only when none do is the
    // folder left out and the walk reported incomplete.
    int openToList(Worker &w, const FolderPtr &folder)
    {
        w.starved = false;
        int fd = reopenRoot(w) ? open(w, folder) : -1;
        if (fd >= 0 || !w.starved)
            return fd;
        // Short of descriptors: no more workers, and the folders a worker keeps open
        // only to save lookups are the first to go.
        mayGrow.store(false, std::memory_order_relaxed);
        ShortageWait wait;
        for (;;) {
            w.dropAll();
            w.starved = false;
            if (alone() && !turnTaken) {
                // Only the first worker is ever alone: the one that ends the walk,
                // and gives the turn back, on this thread.
                letRootGo();
                turn.take();
                turnTaken = true;
                wait = ShortageWait();
            }
            fd = reopenRoot(w) ? open(w, folder) : -1;
            if (fd >= 0 || !w.starved)
                return fd;
            if (members.load() > 1) {
                w.handBack = folder;
                return -1;
            }
            if (gaveUp.load()) {
                return -1;
            }
            if (alone())
                letRootGo(); // waiting, the walk holds nothing
            if (!wait.again()) {
                gaveUp.store(true);
                reopenRoot(w);
                return -1;
            }
        }
    }

    void letRootGo()
    {
        if (rootFd >= 0)
            close(rootFd);
        rootFd = -1;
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
        if (rootFd >= 0)
            return true;
        const int fd = tracked(w, openLong(rootPath, rootFlags));
        if (fd >= 0 && !isFolder(fd, rootId)) {
            close(fd);
            return false;
        }
        rootFd = fd;
        return fd >= 0;
    }

    // Whether the folder opened (whose first entries were read) is the one its parent
    // listed. Its own entry "." names its inode, and comes first wherever we looked;
    // when it is not there, or names another inode (a file system whose listing does
    // not show the inodes stat shows), the folder itself is asked. The folder was
    // opened one name below its parent without following a link, so only a folder
    // moved or mounted in its place since the listing can differ here.
    static bool isListed(const Folder &folder, int fd, const DirEntries &entries)
    {
        return folder.isRoot() || entries.dotIs(folder.id.ino) || isFolder(fd, folder.id);
    }

    void list(int index, Worker &w, const FolderPtr &folder)
    {
        const int fd = openToList(w, folder);
        if (fd < 0)
            return;
        ShortageWait::noteProgress();
        if (!w.entries.read(fd) || !isListed(*folder, fd, w.entries)) {
            close(fd); // unreadable, or swapped for another folder since its parent was listed
            return;
        }
        std::shared_ptr<SharedListing> shared;
        const qint64 subfoldersBefore = w.subfolders;
        qint64 read = 0;
        for (bool more = true; more; more = w.entries.read(fd)) {
            read += visitBatch(index, w, folder, w.pathFor(folder), fd);
            if (read > shareAfter) {
                // Others read on while this worker measures what it has.
                shared = std::make_shared<SharedListing>();
                shared->folder = folder;
                shared->fd = fd;
                std::vector<Task> share{Task{nullptr, shared}};
                queues->add(index, share);
                grow();
                help(index, w, *shared);
                return;
            }
        }
        if (w.subfolders == subfoldersBefore) {
            // No subfolders: the worker keeps the parent, its siblings' way in.
            close(fd);
            return;
        }
        // Its subfolders, taken next, open from it.
        w.moveNear({folder.get(), folder, fd});
    }

    // Joins the readers of a large folder, unless it has been read to its end.
    void join(int index, Worker &w, const std::shared_ptr<SharedListing> &listing)
    {
        {
            std::lock_guard lock(listing->mutex);
            if (listing->ended)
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
                    more = w.entries.read(listing.fd);
                    listing.ended = !more;
                }
            }
            if (!more)
                break;
            visitBatch(index, w, listing.folder, dir, listing.fd);
        }
        std::lock_guard lock(listing.mutex);
        if (--listing.readers == 0) {
            close(listing.fd);
            listing.fd = -1;
        }
    }

    // Visits the entries of the batch read last; returns how many there were.
    // `dir` is the folder's whole path.
    qint64 visitBatch(int index, Worker &w, const FolderPtr &folder, QByteArrayView dir, int fd)
    {
        // Subfolders open from this folder's anchor while their path below it stays
        // short, else from this folder, which becomes an anchor itself.
        const bool anchorHere = folder->isRoot() || folder->relLength > anchorSpan;
        const Folder *childAnchor = anchorHere ? folder.get() : folder->anchor;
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
        while (w.entries.next(d)) {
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
            if (entry.type != FileWalker::Type::Directory || action != FileWalker::Action::Descend
                || !seen.firstVisit(Identity::of(st)))
                continue;
            auto child = std::make_shared<Folder>();
            child->parent = folder;
            child->anchor = childAnchor;
            child->name = QByteArray(name, d.length);
            child->pathLength = childPathBase + d.length;
            child->relLength = childRelBase + d.length;
            child->id = Identity::of(st);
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

FileWalker::Result FileWalker::walk(const QString &root, const Options &options, const Visitor &visitor)
{
    return walk(QFile::encodeName(QDir::cleanPath(root)), options, visitor);
}

FileWalker::Result FileWalker::walk(const QByteArray &rootPath, const Options &options, const Visitor &visitor)
{
    if (!rootPath.startsWith('/') || refused(rootPath))
        return {};
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (options.followRoot ? 0 : O_NOFOLLOW);
    Walk walk(options, visitor);
    walk.rootPath = rootPath;
    walk.rootFlags = flags;
    ShortageWait wait;
    while ((walk.rootFd = openLong(rootPath, flags)) < 0 && isShortage(errno)) {
        if (!wait.again()) {
            Log::walkIncomplete(QFile::decodeName(rootPath));
            return {false, false};
        }
    }
    if (walk.rootFd < 0)
        return {};
    struct stat st;
    if (fstat(walk.rootFd, &st) != 0) {
        close(walk.rootFd);
        return {};
    }
    auto root = std::make_shared<Folder>();
    root->name = rootPath;
    root->pathLength = rootPath.size();
    root->id = Identity::of(st);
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
        walk.cores = parallelWidth();
        walk.mayGrow.store(true, std::memory_order_relaxed);
        crew.run();
    }
    if (walk.rootFd >= 0)
        close(walk.rootFd);
    walk.turn.release();
    if (walk.gaveUp.load()) {
        Log::walkIncomplete(QFile::decodeName(rootPath));
        return {true, false};
    }
    return {true, true};
}

std::optional<QString> FileWalker::pathText(QByteArrayView path)
{
    const QString text = QFile::decodeName(path.toByteArray());
    if (QFile::encodeName(text) != path)
        return std::nullopt;
    return text;
}

void FileWalker::setRefusal(Refusal refusal)
{
    g_refusal.store(refusal, std::memory_order_relaxed);
}
