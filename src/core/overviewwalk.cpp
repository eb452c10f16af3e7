#include "overviewwalk.h"

#include "core/log.h"
#include "platform/direntries.h"
#include "platform/longpath.h"
#include "platform/parallelfor.h"
#include "platform/paths.h"
#include "platform/shortagewait.h"
#include "platform/uniquefd.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

namespace StorageDetail {
namespace {

constexpr qint64 oldDownloadsAge = 7'776'000; // seconds, 90 days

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
            Log::walkIncomplete(folder);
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

} // namespace

std::vector<WalkTotals> walkOverview(const QList<AnalyzeScanner::Location> &places, const QDateTime &now)
{
    return OverviewWalk(places, now).run();
}

} // namespace StorageDetail
