#include "processtable.h"

#include "sysfile.h"

#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <unistd.h>

namespace {

constexpr std::size_t maxCommandLength = 512;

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

} // namespace

void ProcessTable::update()
{
    std::unordered_map<int, Seen> seen;
    m_processes.clear();
    DIR *dir = ::opendir("/proc");
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        if (!isProcessId(entry->d_name))
            continue;
        char relative[300];
        std::snprintf(relative, sizeof relative, "%s/stat", entry->d_name);
        const std::string stat = readSmallFileAt(::dirfd(dir), relative, 4096);
        // "pid (name) state ppid ...": the name may hold blanks and brackets itself.
        const std::size_t open = stat.find('(');
        const std::size_t close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open)
            continue;
        const std::vector<std::string_view> fields = splitFields(std::string_view(stat).substr(close + 1));
        if (fields.size() < 22)
            continue;
        Process process;
        process.pid = int(toSigned(stat.substr(0, open)));
        process.ppid = int(toSigned(fields[1]));
        process.name = stat.substr(open + 1, close - open - 1);
        const unsigned long long ticks = toUnsigned(fields[11]) + toUnsigned(fields[12]);
        const unsigned long long startTime = toUnsigned(fields[19]);
        process.residentPages = toSigned(fields[21]);
        const auto before = m_seen.find(process.pid);
        const bool known = before != m_seen.end() && before->second.startTime == startTime
            && before->second.ticks <= ticks;
        process.ticks = known ? ticks - before->second.ticks : ticks;
        seen.emplace(process.pid, Seen{startTime, ticks});
        m_processes.push_back(std::move(process));
    }
    ::closedir(dir);
    m_seen = std::move(seen);
}

QJsonArray ProcessTable::top(int limit, double elapsedSeconds, long long memoryTotal) const
{
    std::vector<const Process *> order;
    order.reserve(m_processes.size());
    for (const Process &process : m_processes)
        order.push_back(&process);
    const std::size_t count = std::min(order.size(), std::size_t(qMax(limit, 0)));
    std::partial_sort(order.begin(), order.begin() + count, order.end(), [](const Process *a, const Process *b) {
        if (a->ticks != b->ticks)
            return a->ticks > b->ticks;
        return a->residentPages > b->residentPages;
    });
    const double ticksPerSecond = double(sysconf(_SC_CLK_TCK));
    const long long pageSize = sysconf(_SC_PAGESIZE);
    QJsonArray out;
    for (std::size_t i = 0; i < count; ++i) {
        const Process &p = *order[i];
        const double cpu = elapsedSeconds > 0 ? 100.0 * double(p.ticks) / ticksPerSecond / elapsedSeconds : 0.0;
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
