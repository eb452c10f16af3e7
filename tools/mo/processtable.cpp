#include "processtable.h"

#include "sysfile.h"

#include "platform/direntries.h"
#include "platform/uniquefd.h"

#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <utility>
#include <unistd.h>

namespace {

constexpr std::size_t maxCommandLength = 512;
// Stat files kept open between readings, well inside the usual limit of 1024
// descriptors; processes beyond it are opened and closed each time.
constexpr std::size_t maxOpenStatFiles = 768;

bool isProcessId(const char *name)
{
    if (*name == '\0')
        return false;
    for (const char *c = name; *c; ++c) {
        if (*c < '0' || *c > '9')
            return false;
    }
    return true;
}

// The arguments of a process joined by blanks, or its name in brackets for a
// kernel thread, which has none.
QString commandLine(int pid, const std::string &name)
{
    std::string raw = readSmallFile("/proc/" + std::to_string(pid) + "/cmdline", maxCommandLength);
    std::replace(raw.begin(), raw.end(), '\0', ' ');
    const std::string_view text = trimmedView(raw);
    if (text.empty())
        return QString::fromStdString("[" + name + "]");
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The stat of the process `name`, through its kept-open file when it has one.
ssize_t readStat(int proc, const char *name, int statFile, char *buffer, std::size_t size)
{
    if (statFile >= 0)
        return ::pread(statFile, buffer, size, 0);
    char relative[300];
    std::snprintf(relative, sizeof relative, "%s/stat", name);
    const std::string text = readSmallFileAt(proc, relative, size);
    return ssize_t(text.copy(buffer, size));
}

} // namespace

ProcessTable::~ProcessTable()
{
    for (const auto &[pid, seen] : m_seen) {
        if (seen.statFile >= 0)
            ::close(seen.statFile);
    }
}

int ProcessTable::openStat(int procFolder, const char *pid, std::size_t openFiles)
{
    if (openFiles >= maxOpenStatFiles)
        return -1;
    char relative[300];
    std::snprintf(relative, sizeof relative, "%s/stat", pid);
    return ::openat(procFolder, relative, O_RDONLY | O_CLOEXEC);
}

std::optional<ProcessTable::Process> ProcessTable::parseStat(std::string_view stat, const ReadingTime &readAt,
                                                            Seen &now) const
{
    // "pid (name) state ppid ...": the name may hold blanks and brackets itself.
    const std::size_t open = stat.find('(');
    const std::size_t close = stat.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return std::nullopt;
    const std::vector<std::string_view> fields = splitFields(stat.substr(close + 1));
    if (fields.size() < 22)
        return std::nullopt;
    Process process;
    process.pid = int(toSigned(stat.substr(0, open)));
    process.ppid = int(toSigned(fields[1]));
    process.name = std::string(stat.substr(open + 1, close - open - 1));
    process.residentPages = toSigned(fields[21]);
    now.startTime = toUnsigned(fields[19]);
    const unsigned long long ticks = toUnsigned(fields[11]) + toUnsigned(fields[12]);
    const auto before = m_seen.find(process.pid);
    if (before != m_seen.end() && before->second.startTime == now.startTime && before->second.ticks <= ticks) {
        now.ticks = before->second.ticks;
        now.readAt = before->second.readAt;
        now.measured = before->second.measured;
        now.cpuPercent = before->second.cpuPercent;
    } else if (m_previousStart) {
        // New since the previous reading began: every tick it has was used after that.
        now.readAt = ReadingTime{*m_previousStart, *m_previousStart};
        now.measured = true;
    }
    measure(ticks, readAt, now);
    process.cpuPercent = now.cpuPercent;
    return process;
}

// The share since the last settled reading, and this reading as the next one's start.
// A reading stalled inside keeps the share last shown and the start it had.
void ProcessTable::measure(unsigned long long ticks, const ReadingTime &readAt, Seen &now) const
{
    static const double ticksPerSecond = double(sysconf(_SC_CLK_TCK));
    if (!readAt.settled(m_stallSeconds))
        return;
    if (now.measured) {
        const double seconds = rateSeconds(now.readAt, readAt);
        now.cpuPercent = seconds > 0 ? 100.0 * double(ticks - now.ticks) / ticksPerSecond / seconds : 0.0;
    }
    now.ticks = ticks;
    now.readAt = readAt;
    now.measured = true;
}

void ProcessTable::update()
{
    std::unordered_map<int, Seen> seen;
    m_processes.clear();
    const double start = m_clock();
    const UniqueFd proc(::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!proc)
        return;
    DirEntries entries;
    DirEntries::Entry entry;
    while (entries.read(proc.get())) {
        while (entries.next(entry)) {
            if (!isProcessId(entry.name))
                continue;
            if (std::optional<Process> process = readProcess(proc.get(), entry.name, seen))
                m_processes.push_back(std::move(*process));
        }
    }
    for (const auto &[pid, gone] : m_seen) {
        if (gone.statFile >= 0)
            ::close(gone.statFile);
    }
    m_seen = std::move(seen);
    m_previousStart = start;
}

// The process `name` of the folder `proc`, noted in `seen`, or none when it is gone.
std::optional<ProcessTable::Process> ProcessTable::readProcess(int proc, const char *name,
                                                               std::unordered_map<int, Seen> &seen)
{
    const int pid = std::atoi(name);
    // A stat file kept open from the previous reading is read again from its start;
    // opening and closing hundreds of them each second costs more than reading them.
    // Once the process is gone, reading its file fails.
    Seen now;
    const auto before = m_seen.find(pid);
    if (before != m_seen.end())
        now.statFile = std::exchange(before->second.statFile, -1);
    if (now.statFile < 0)
        now.statFile = openStat(proc, name, seen.size());
    char buffer[4096];
    ssize_t length = -1;
    const ReadingTime readAt = timedReading(m_clock, [&] {
        length = readStat(proc, name, now.statFile, buffer, sizeof buffer);
        if (m_afterRead)
            m_afterRead(pid);
    });
    std::optional<Process> process;
    if (length > 0)
        process = parseStat(std::string_view(buffer, std::size_t(length)), readAt, now);
    if (!process) {
        if (now.statFile >= 0)
            ::close(now.statFile);
        return std::nullopt;
    }
    seen.emplace(pid, now);
    return process;
}

QJsonArray ProcessTable::top(int limit, long long memoryTotal) const
{
    std::vector<const Process *> order;
    order.reserve(m_processes.size());
    for (const Process &process : m_processes)
        order.push_back(&process);
    const std::size_t count = std::min(order.size(), std::size_t(qMax(limit, 0)));
    std::partial_sort(order.begin(), order.begin() + count, order.end(), [](const Process *a, const Process *b) {
        const double aCpu = a->cpuPercent;
        const double bCpu = b->cpuPercent;
        if (aCpu != bCpu)
            return aCpu > bCpu;
        return a->residentPages > b->residentPages;
    });
    const long long pageSize = sysconf(_SC_PAGESIZE);
    QJsonArray out;
    for (std::size_t i = 0; i < count; ++i) {
        const Process &p = *order[i];
        const double cpu = p.cpuPercent;
        const long long bytes = p.residentPages * pageSize;
        const double memory = memoryTotal > 0 ? 100.0 * double(bytes) / double(memoryTotal) : 0.0;
        out.append(QJsonObject{
            {QStringLiteral("pid"), p.pid},
            {QStringLiteral("ppid"), p.ppid},
            {QStringLiteral("name"), QString::fromStdString(p.name)},
            {QStringLiteral("command"), commandLine(p.pid, p.name)},
            {QStringLiteral("cpu"), qRound(cpu * 10) / 10.0},
            {QStringLiteral("memory"), qRound(memory * 10) / 10.0},
            {QStringLiteral("memory_bytes"), qint64(bytes)},
        });
    }
    return out;
}
