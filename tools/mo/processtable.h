#pragma once

#include "readingclock.h"

#include <QJsonArray>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The processes in /proc, with the CPU time each used since the previous reading.
// Each process's stat is read with the time of its own reading, so that its share of a
// core is measured over exactly the time its ticks were counted in.
class ProcessTable
{
public:
    explicit ProcessTable(ReadingClock clock = monotonicSeconds) : m_clock(std::move(clock)) {}
    ~ProcessTable();
    ProcessTable(const ProcessTable &) = delete;
    ProcessTable &operator=(const ProcessTable &) = delete;

    void update();
    int count() const { return int(m_processes.size()); }

    // The busiest processes, by CPU share of one core since the previous reading.
    QJsonArray top(int limit, long long memoryTotal) const;

private:
    struct Process
    {
        int pid = 0;
        int ppid = 0;
        std::string name;
        unsigned long long ticks = 0;      // CPU time used since the previous reading
        double seconds = 0;                // the time between that reading and this one
        long long residentPages = 0;

        double cpuPercent() const;
    };
    struct Seen
    {
        unsigned long long startTime = 0; // tells a reused process id from the old one
        unsigned long long ticks = 0;
        double readAt = 0;
        int statFile = -1; // /proc/<pid>/stat kept open, or -1
    };

    static int openStat(int procFolder, const char *pid, std::size_t openFiles);
    std::optional<Process> readProcess(int proc, const char *name, std::unordered_map<int, Seen> &seen);
    std::optional<Process> parseStat(std::string_view stat, Seen &now) const;

    ReadingClock m_clock;
    std::vector<Process> m_processes;
    std::unordered_map<int, Seen> m_seen;
    std::optional<double> m_previousStart; // when the previous reading began, if any
};
