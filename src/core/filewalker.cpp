#include "filewalker.h"

#include "platform/longpath.h"
#include "platform/parallelfor.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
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

// Opens a folder of the walk by its path below a folder of the walk that is open,
// refusing every link on the way: a folder swapped for a link while we walk cannot
// lead us out of the tree.
int openBelow(int baseFd, const char *relative)
{
    static std::atomic<bool> noOpenat2{false};
    if (!noOpenat2.load(std::memory_order_relaxed)) {
        open_how how{};
        how.flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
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
        const int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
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

// Paths below an anchor are kept well under PATH_MAX, so that one more name still fits.
constexpr qsizetype anchorSpan = 2048;

struct DevIno
{
    dev_t dev;
    ino_t ino;
    bool operator==(const DevIno &) const = default;
};

struct DevInoHash
{
    size_t operator()(const DevIno &d) const { return std::hash<ino_t>()(d.ino) * 31 + d.dev; }
};

// A folder that deeper folders are opened from, once their path below the anchor
// before it would grow too long. Its descriptor is not held while its subtree is
// walked: it is opened again from its own anchor when needed, and must then still
// be the folder first seen there, by (device, inode).
struct Anchor
{
    std::shared_ptr<const Anchor> parent; // none: the root
    QByteArray relative;                  // its path below the parent anchor
    dev_t dev = 0;
    ino_t ino = 0;
};
using AnchorPtr = std::shared_ptr<const Anchor>;

struct Folder
{
    QByteArray path;
    AnchorPtr anchor;        // none: the root
    qsizetype relOffset = 0; // where the path below the anchor starts
    int depth = 0;
    quint32 tags = 0;
};

// The one anchor a worker keeps open, so that a subtree below it costs one open per folder.
struct AnchorCache
{
    AnchorPtr anchor;
    int fd = -1;
};

struct Walk
{
    const FileWalker::Options &options;
    const FileWalker::Visitor &visitor;
    int rootFd = -1;

    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Folder> pending; // a stack: depth first keeps it short
    int busy = 0;
    std::unordered_set<DevIno, DevInoHash> seen;
    std::vector<AnchorCache> anchors; // one per worker

    Walk(const FileWalker::Options &o, const FileWalker::Visitor &v) : options(o), visitor(v) {}

    ~Walk()
    {
        for (const AnchorCache &cache : anchors)
            if (cache.fd >= 0)
                close(cache.fd);
    }

    bool firstVisit(const struct stat &st)
    {
        std::lock_guard lock(mutex);
        return seen.insert({st.st_dev, st.st_ino}).second;
    }

    void work(int worker)
    {
        std::vector<Folder> found;
        for (;;) {
            Folder folder;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return !pending.empty() || busy == 0; });
                if (pending.empty())
                    return; // nothing left and nobody can add more
                folder = std::move(pending.back());
                pending.pop_back();
                ++busy;
            }
            found.clear();
            list(worker, folder, found);
            std::lock_guard lock(mutex);
            --busy;
            // Pushed in reverse so that the first subfolder is taken next.
            for (auto it = found.rbegin(); it != found.rend(); ++it)
                pending.push_back(std::move(*it));
            if (found.size() == 1)
                wake.notify_one();
            else if (!found.empty() || busy == 0)
                wake.notify_all();
        }
    }

    // A descriptor of the anchor, owned by the worker's cache (or the root's), or -1.
    // An anchor not in the cache is opened again from the nearest one that is open,
    // each on the way checked to be the folder it was.
    int anchorFd(int worker, const AnchorPtr &anchor)
    {
        if (!anchor)
            return rootFd;
        AnchorCache &cache = anchors[size_t(worker)];
        if (cache.anchor == anchor)
            return cache.fd;
        std::vector<const Anchor *> chain;
        int fd = rootFd;
        for (const Anchor *a = anchor.get(); a; a = a->parent.get()) {
            if (a == cache.anchor.get()) {
                fd = cache.fd;
                break;
            }
            chain.push_back(a);
        }
        const int base = fd;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const int next = openBelow(fd, (*it)->relative.constData());
            if (fd != base)
                close(fd);
            if (next < 0)
                return -1;
            struct stat st;
            if (fstat(next, &st) != 0 || st.st_dev != (*it)->dev || st.st_ino != (*it)->ino) {
                close(next);
                return -1; // moved or replaced since it was walked
            }
            fd = next;
        }
        if (cache.fd >= 0)
            close(cache.fd);
        cache = {anchor, fd};
        return fd;
    }

    int open(int worker, const Folder &folder)
    {
        if (refused(folder.path))
            return -1;
        if (folder.depth == 0)
            return openat(rootFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int base = anchorFd(worker, folder.anchor);
        if (base < 0)
            return -1;
        return openBelow(base, folder.path.constData() + folder.relOffset);
    }

    void list(int worker, const Folder &folder, std::vector<Folder> &found)
    {
        const int fd = open(worker, folder);
        if (fd < 0)
            return;
        struct stat self;
        if (fstat(fd, &self) != 0 || !firstVisit(self)) {
            close(fd);
            return;
        }
        DIR *dir = fdopendir(fd);
        if (!dir) {
            close(fd);
            return;
        }
        // Subfolders are opened from this folder's anchor while their path below it
        // stays short, else from this folder, which becomes an anchor itself.
        AnchorPtr childAnchor = folder.anchor;
        qsizetype childOffset = folder.relOffset;
        if (folder.depth > 0 && folder.path.size() - folder.relOffset > anchorSpan) {
            childAnchor = std::make_shared<const Anchor>(
                Anchor{folder.anchor, folder.path.mid(folder.relOffset), self.st_dev, self.st_ino});
            childOffset = folder.path.size() + (folder.path.endsWith('/') ? 0 : 1);
        }
        FileWalker::Entry entry;
        entry.dirFd = fd;
        entry.dir = folder.path;
        entry.depth = folder.depth + 1;
        entry.tags = folder.tags;
        struct stat st;
        while (const dirent *d = readdir(dir)) {
            const char *name = d->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            entry.name = QByteArrayView(name, qsizetype(strlen(name)));
            entry.st = nullptr;
            entry.type = typeOf(d->d_type);
            const bool needStat = d->d_type == DT_UNKNOWN
                || (d->d_type == DT_REG && options.statFiles);
            if (needStat) {
                if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                    continue; // gone since the listing
                entry.type = typeOf(st.st_mode);
                if (entry.type == FileWalker::Type::Regular)
                    entry.st = &st;
            }
            quint32 tags = folder.tags;
            const FileWalker::Action action = visitor(worker, entry, tags);
            if (entry.type == FileWalker::Type::Directory && action == FileWalker::Action::Descend)
                found.push_back({entry.path(), childAnchor, childOffset, entry.depth, tags});
        }
        closedir(dir);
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

bool FileWalker::walk(const QString &root, const Options &options, const Visitor &visitor)
{
    return walk(QFile::encodeName(QDir::cleanPath(root)), options, visitor);
}

bool FileWalker::walk(const QByteArray &rootPath, const Options &options, const Visitor &visitor)
{
    if (!rootPath.startsWith('/') || refused(rootPath))
        return false;
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (options.followRoot ? 0 : O_NOFOLLOW);
    Walk walk(options, visitor);
    walk.rootFd = openLong(rootPath, flags);
    if (walk.rootFd < 0)
        return false;
    const qsizetype relOffset = rootPath.endsWith('/') ? rootPath.size() : rootPath.size() + 1;
    walk.pending.push_back({rootPath, nullptr, relOffset, 0, options.rootTags});
    const int workers = qMax(1, options.workers);
    walk.anchors.resize(size_t(workers));
    if (workers == 1)
        walk.work(0);
    else
        parallelFor(workers, [&](qsizetype worker) { walk.work(int(worker)); });
    close(walk.rootFd);
    return true;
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
