#include "filewalker.h"

#include "platform/parallelfor.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <condition_variable>
#include <mutex>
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

// Opens a folder of the walk by its path below the root, refusing every link on
// the way: a folder swapped for a link while we walk cannot lead us out of the tree.
int openBelow(int rootFd, const char *relative)
{
    static std::atomic<bool> noOpenat2{false};
    if (!noOpenat2.load(std::memory_order_relaxed)) {
        open_how how{};
        how.flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const long fd = syscall(SYS_openat2, rootFd, relative, &how, sizeof how);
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
    return openat(rootFd, relative, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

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

struct Folder
{
    QByteArray path;
    int depth = 0;
    quint32 tags = 0;
};

struct Walk
{
    const FileWalker::Options &options;
    const FileWalker::Visitor &visitor;
    int rootFd = -1;
    qsizetype relOffset = 0;

    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Folder> pending; // a stack: depth first keeps it short
    int busy = 0;
    std::unordered_set<DevIno, DevInoHash> seen;

    Walk(const FileWalker::Options &o, const FileWalker::Visitor &v) : options(o), visitor(v) {}

    bool firstVisit(int fd)
    {
        struct stat st;
        if (fstat(fd, &st) != 0)
            return false;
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

    int open(const Folder &folder)
    {
        if (refused(folder.path))
            return -1;
        if (folder.depth == 0)
            return openat(rootFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        return openBelow(rootFd, folder.path.constData() + relOffset);
    }

    void list(int worker, const Folder &folder, std::vector<Folder> &found)
    {
        const int fd = open(folder);
        if (fd < 0)
            return;
        if (!firstVisit(fd)) {
            close(fd);
            return;
        }
        DIR *dir = fdopendir(fd);
        if (!dir) {
            close(fd);
            return;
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
                found.push_back({entry.path(), entry.depth, tags});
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
    walk.rootFd = ::open(rootPath.constData(), flags);
    if (walk.rootFd < 0)
        return false;
    walk.relOffset = rootPath.endsWith('/') ? rootPath.size() : rootPath.size() + 1;
    walk.pending.push_back({rootPath, 0, options.rootTags});
    const int workers = qMax(1, options.workers);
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
