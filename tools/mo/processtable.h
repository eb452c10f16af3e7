#pragma once

#include "readingclock.h"

#include <QJsonArray>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The processes in /proc, with the CPU time each used since the previous reading.
// Each process's stat is read with the clock on both sides, so that its share of a
// core is measured over exactly the time its ticks can have been counted in.
class ProcessTable
{
public:
    // `afterRead` is called between reading a process's stat and reading the clock
    // after it: a seam that lets a test stall the table where a preemption would. A test
    // on the real clock of a busy machine also widens what counts as a stall
    // (`stallSeconds`), so that only the stall it plants is one.
    explicit ProcessTable(ReadingClock clock = monotonicSeconds, std::function<void(int pid)> afterRead = {},
                          double stallSeconds = ReadingTime::maxSpanSeconds)
        : m_clock(std::move(clock)), m_afterRead(std::move(afterRead)), m_stallSeconds(stallSeconds)
    {
    }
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
        double cpuPercent = 0; // of one core
        long long residentPages = 0;
    };
    struct Seen
    {
        unsigned long long startTime = 0; // tells a reused process id from the old one
        // The last settled reading, which the next share is measured from: its ticks
        // and times, or none yet.
        unsigned long long ticks = 0;
        ReadingTime readAt;
        bool measured = false;
        double cpuPercent = 0; // the share last shown, kept over a stalled reading
        int statFile = -1;     // /proc/<pid>/stat kept open, or -1
    };

    static int openStat(int procFolder, const char *pid, std::size_t openFiles);
    std::optional<Process> readProcess(int proc, const char *name, std::unordered_map<int, Seen> &seen);
    std::optional<Process> parseStat(std::string_view stat, const ReadingTime &readAt, Seen &now) const;
    void measure(unsigned long long ticks, const ReadingTime &readAt, Seen &now) const;

    ReadingClock m_clock;
    std::function<void(int pid)> m_afterRead;
    double m_stallSeconds = ReadingTime::maxSpanSeconds;
    std::vector<Process> m_processes;
    std::unordered_map<int, Seen> m_seen;
    std::optional<double> m_previousStart; // when the previous reading began, if any
};
