/*
 * Measures the sizes and ages of paths on disk. statBytes() turns a stat record into bytes by the
 * process-wide SizeSource. measure() walks a folder with FileWalker across diskWidth() workers,
 * each adding to its own Tally, while one LinkedFiles shared by the workers lets a hard-linked
 * file count once; the tallies are summed after the walk.
 */
#include "sizes.h"

#include "core/filewalker.h"
#include "platform/longpath.h"
#include "platform/parallelfor.h"



#include <atomic>
#include <limits>
#include <vector>

#include <sys/stat.h>

namespace {

std::atomic<SizeSource> g_sizeSource{SizeSource::Allocated};

// One per worker, each on its own cache line, so that workers never share a line.
struct alignas(64) Tally
{
    qint64 items = 0;
    qint64 bytes = 0;
};

} // namespace

void setSizeSource(SizeSource source)
{
    g_sizeSource.store(source, std::memory_order_relaxed);
}

qint64 statBytes(const struct stat &st)
{
    if (g_sizeSource.load(std::memory_order_relaxed) == SizeSource::Logical)
        return st.st_size;
    // st_blocks counts 512-byte units: 8 blocks give 4096 bytes, whatever st_size says.
    return qint64(st.st_blocks) * 512;
}

quint32 LinkedFiles::uncounted(const struct stat &st, quint32 places)
{
    // A file with a single name cannot be met twice, so every place counts it and no lock is
    // taken.
    if (st.st_nlink < 2)
        return places;
    const Key key{quint64(st.st_dev), quint64(st.st_ino)};
    Shard &shard = m_shards[KeyHash()(key) % m_shards.size()];
    std::lock_guard lock(shard.mutex);
    quint32 &counted = shard.counted[key];
    // With counted 0b01 and places 0b11, fresh is 0b10 and counted becomes 0b11.
    const quint32 fresh = places & ~counted;
    counted |= places;
    return fresh;
}

qint64 fileBytes(const QByteArray &path)
{
    struct stat st;
    if (lstatLong(path, &st) != 0)
        return 0;
    return statBytes(st);
}

Measured measure(const QByteArray &path)
{
    struct stat st;
    if (path.isEmpty() || lstatLong(path, &st) != 0)
        return {};
    // Anything else, a symbolic link included, is one item of its own statBytes().
    if (!S_ISDIR(st.st_mode))
        return {1, statBytes(st)};

    FileWalker::Options options;
    options.workers = diskWidth();
    std::vector<Tally> tallies(size_t(options.workers));
    LinkedFiles linked;
    const FileWalker::Result walked = FileWalker::walk(path, options, [&](int worker, const FileWalker::Entry &entry, quint32 &) {
        // Entries without a stat record add nothing; every entry lets the walk descend.
        if (entry.st && linked.firstSight(*entry.st)) {
            Tally &t = tallies[size_t(worker)];
            ++t.items;
            t.bytes += statBytes(*entry.st);
        }
        return FileWalker::Action::Descend;
    });
    Measured result;
    for (const Tally &t : tallies) {
        result.items += t.items;
        result.bytes += t.bytes;
    }
    // A folder with nothing counted still reports one item.
    result.items = qMax<qint64>(1, result.items);
    result.complete = walked.complete;
    return result;
}

int ageInDays(const QDateTime &now, const std::optional<QDateTime> &modified)
{
    if (!modified || !modified->isValid())
        return 0;
    // Integer division truncates, so 36 hours give 1 day; a future date gives a negative count,
    // which is clamped to 0.
    const qint64 days = modified->msecsTo(now) / 86'400'000;
    return int(qBound(qint64(0), days, qint64(std::numeric_limits<int>::max())));
}

std::optional<QDateTime> modifiedAt(const struct stat &st)
{
    // tv_nsec is cut down to whole milliseconds.
    return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000,
                                          Qt::UTC);
}

std::optional<QDateTime> modifiedAt(const QByteArray &path)
{
    struct stat st;
    if (lstatLong(path, &st) != 0)
        return std::nullopt;
    return modifiedAt(st);
}
