#include "crewgrowth.h"

#include "platform/direntries.h"
#include "platform/parallelfor.h"
#include "platform/uniquefd.h"

#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>

namespace {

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
    const UniqueFd dir(open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir)
        return 0;
    DirEntries entries;
    qint64 inUse = 0;
    DirEntries::Entry e;
    while (entries.read(dir.get()))
        while (entries.next(e))
            ++inUse;
    inUse -= 2; // "." and "..", while this count's own descriptor stays counted
    return int(qBound<qint64>(0, most - inUse - qMax<qint64>(16, most / 4), qint64(1) << 20));
}

// What the calling thread has used so far: processor time and blocks read.
void usage(qint64 &cpuNs, qint64 &blocksRead)
{
    rusage ru{};
    getrusage(RUSAGE_THREAD, &ru);
    const auto ns = [](const timeval &tv) { return qint64(tv.tv_sec) * 1'000'000'000 + qint64(tv.tv_usec) * 1'000; };
    cpuNs = ns(ru.ru_utime) + ns(ru.ru_stime);
    blocksRead = ru.ru_inblock;
}

} // namespace

CrewGrowth::~CrewGrowth()
{
    g_setAside.fetch_sub(m_setAside);
}

void CrewGrowth::start(Crew &crew, int cores)
{
    m_crew = &crew;
    m_cores = cores;
    m_mayGrow.store(true, std::memory_order_relaxed);
}

qint64 CrewGrowth::nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Ends a span of tasks once it has kept the worker busy for a while: when the
// worker read from the disk and spent more than a quarter of that time off its
// processor, it was waiting for the disk, and more workers than cores keep more
// reads in flight. Spans are long enough that a worker taken off its processor now and
// then, or waiting its turn at a large folder, does not count.
void CrewGrowth::taskDone(Span &span)
{
    constexpr qint64 spanNs = 20'000'000;
    const qint64 now = nowNs();
    if (span.tasks++ == 0) {
        span.wall = now;
        usage(span.cpu, span.blocks);
        span.idle = 0;
        return;
    }
    const qint64 busy = now - span.wall - span.idle;
    if (busy < spanNs)
        return;
    qint64 cpu = 0;
    qint64 blocks = 0;
    usage(cpu, blocks);
    if (blocks > span.blocks && (cpu - span.cpu) * 4 < busy * 3)
        m_diskBound.store(true, std::memory_order_relaxed);
    span.tasks = 0;
}

bool CrewGrowth::grow(qint64 pending)
{
    if (!m_mayGrow.load(std::memory_order_relaxed))
        return false;
    const int started = m_crew->started();
    if (pending <= started || (started >= m_cores && !m_diskBound.load(std::memory_order_relaxed)))
        return false;
    std::unique_lock lock(m_growing, std::try_to_lock);
    if (!lock.owns_lock())
        return false; // another worker is adding one
    if (m_crew->started() >= m_crew->width()) {
        stop();
        return false;
    }
    if (m_spare < 0)
        m_spare = spareDescriptors();
    if (g_setAside.fetch_add(descriptorsPerWorker) + descriptorsPerWorker > m_spare) {
        g_setAside.fetch_sub(descriptorsPerWorker);
        stop();
        return false;
    }
    m_setAside += descriptorsPerWorker;
    if (m_crew->widen())
        return true;
    stop();
    return false;
}
