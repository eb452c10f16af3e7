#include "folderopener.h"

#include "platform/shortagewait.h"

#include <atomic>
#include <string>
#include <utility>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Opens a folder of the walk by its path below a folder of the walk that is open,
// refusing every link on the way: a folder swapped for a link while we walk cannot
// lead us out of the tree.
UniqueFd openBelow(int baseFd, const char *relative)
{
    static std::atomic<bool> noOpenat2{false};
    if (!noOpenat2.load(std::memory_order_relaxed)) {
        open_how how{};
        how.flags = folderFlags;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const long fd = syscall(SYS_openat2, baseFd, relative, &how, sizeof how);
            if (fd >= 0)
                return UniqueFd(int(fd));
            if (errno == ENOSYS) {
                noOpenat2.store(true, std::memory_order_relaxed);
                break;
            }
            if (errno != EAGAIN) // EAGAIN: a rename or mount raced the lookup
                return {};
        }
        if (!noOpenat2.load(std::memory_order_relaxed))
            return {};
    }
    // Without openat2, one component at a time, none of them followed.
    UniqueFd held;
    const char *part = relative;
    while (*part) {
        const char *end = strchrnul(part, '/');
        const std::string name(part, size_t(end - part));
        UniqueFd next(openat(held ? held.get() : baseFd, name.c_str(), folderFlags));
        if (!next) {
            const int error = errno; // closing what was held must not hide why
            held.reset();
            errno = error;
            return {};
        }
        held = std::move(next);
        part = *end ? end + 1 : end;
    }
    return held;
}

} // namespace

bool FolderOpener::isFolder(int fd, FolderIdentity id)
{
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && FolderIdentity::of(st) == id;
}

UniqueFd FolderOpener::open(const WalkFolderPtr &folder, int rootFd)
{
    if (folder->isRoot())
        return noted(openat(rootFd, ".", folderFlags));
    const int base = nearFd(folder->parent, rootFd);
    if (base >= 0) {
        UniqueFd fd = noted(openat(base, folder->name.constData(), folderFlags));
        if (fd || !m_starved)
            return fd;
    }
    if (!m_starved)
        return {};
    // Short of descriptors, the parent and an anchor beside the walk's root are more
    // than the process can hold: the folder is opened straight from its anchor (the
    // root itself, for a folder below the root's own anchor), holding nothing else.
    // The walk checks the folder opened to be the one listed, as for any other.
    dropAll();
    int anchor = rootFd;
    if (!folder->anchor->isRoot()) {
        anchor = anchorFd(folder, rootFd);
        if (anchor < 0)
            return {};
    }
    return noted(openBelow(anchor, relativeFor(*folder)));
}

void FolderOpener::keep(const WalkFolderPtr &folder, UniqueFd fd)
{
    moveNear({folder.get(), folder, std::move(fd)});
}

void FolderOpener::dropAll()
{
    m_near = {};
    m_anchor = {};
    for (Held &held : m_before)
        held = {};
    m_beforeCount = 0;
}

UniqueFd FolderOpener::noted(int fd)
{
    if (fd < 0 && isShortage(errno))
        m_starved = true;
    return UniqueFd(fd);
}

// The anchor of `folder` open, held, or -1. An anchor not held is opened again from
// the nearest one that is, each on the way checked to be the folder it was.
int FolderOpener::anchorFd(const WalkFolderPtr &folder, int rootFd)
{
    const WalkFolder *target = folder->anchor;
    if (m_anchor.folder == target)
        return m_anchor.fd.get();
    // The anchors between the one held (or the root) and the target, deepest first.
    std::vector<const WalkFolder *> chain;
    const WalkFolder *base = target;
    while (base != m_anchor.folder && !base->isRoot()) {
        chain.push_back(base);
        base = base->anchor;
    }
    UniqueFd opened = base == m_anchor.folder ? std::move(m_anchor.fd) : noted(openat(rootFd, ".", folderFlags));
    m_anchor = {};
    for (auto it = chain.rbegin(); it != chain.rend() && opened; ++it) {
        opened = noted(openBelow(opened.get(), relativeFor(**it)));
        if (opened && !isFolder(opened.get(), (*it)->id))
            opened.reset(); // moved or replaced since it was walked
    }
    if (!opened)
        return -1;
    m_anchor = {target, folder, std::move(opened)};
    return m_anchor.fd.get();
}

// `parent` open, held as `m_near`, or -1.
int FolderOpener::nearFd(const WalkFolderPtr &parent, int rootFd)
{
    if (m_near.folder == parent.get() || backTo(parent.get()))
        return m_near.fd.get();
    m_near = {};
    UniqueFd fd;
    if (parent->isRoot()) {
        fd = noted(openat(rootFd, ".", folderFlags));
    } else {
        const int base = anchorFd(parent, rootFd);
        if (base >= 0)
            fd = noted(openBelow(base, relativeFor(*parent)));
        if (fd && !isFolder(fd.get(), parent->id))
            fd.reset();
    }
    if (!fd)
        return -1;
    moveNear({parent.get(), parent, std::move(fd)});
    return m_near.fd.get();
}

// `m_near` is left for `held`; the folder it was is kept among `m_before`.
void FolderOpener::moveNear(Held held)
{
    if (m_near.fd) {
        if (m_beforeCount == int(m_before.size())) {
            std::move(m_before.begin() + 1, m_before.end(), m_before.begin()); // the oldest closes
            m_before.back() = {};
            --m_beforeCount;
        }
        m_before[size_t(m_beforeCount++)] = std::exchange(m_near, {});
    }
    m_near = std::move(held);
}

// Whether `folder` is among `m_before`; if so it becomes `m_near` again.
bool FolderOpener::backTo(const WalkFolder *folder)
{
    for (int i = m_beforeCount - 1; i >= 0; --i) {
        if (m_before[size_t(i)].folder != folder)
            continue;
        Held found = std::exchange(m_before[size_t(i)], {});
        std::move(m_before.begin() + i + 1, m_before.begin() + m_beforeCount, m_before.begin() + i);
        m_before[size_t(--m_beforeCount)] = {};
        moveNear(std::move(found));
        return true;
    }
    return false;
}

// The path of `folder` below its anchor, NUL-terminated, until the next call.
const char *FolderOpener::relativeFor(const WalkFolder &folder)
{
    m_relative.clear();
    folder.appendNamesBelow(m_relative, folder.anchor, m_scratch);
    return m_relative.constData();
}
