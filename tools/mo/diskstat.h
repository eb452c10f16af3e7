#pragma once

#include "countersource.h"
#include "readingclock.h"

#include <QJsonArray>
#include <QJsonObject>
#include <string>
#include <unordered_map>
#include <utility>

// The mounted disks with their use, and the read and write rates of the whole disks
// between two readings of /proc/diskstats.
class DiskStat
{
public:
    // The whole physical disks of /proc/diskstats.
    static CounterSource systemSource();

    explicit DiskStat(CounterSource source = systemSource()) : m_source(std::move(source)) {}

    // Reads the counters with the clock on both sides. A reading stalled inside leaves
    // both rates as they were and is not compared with later.
    void update(const ReadingClock &clock);

    QJsonArray disks();
    QJsonObject io() const;

    // The used share of a file system in percent, used ÷ (used + available).
    static double usedPercent(unsigned long long usedBlocks, unsigned long long availableBlocks);

    // Used share of the root file system, for the health score.
    double rootUsedPercent() const { return m_rootUsedPercent; }

private:
    bool isExternal(const std::string &device);

    CounterSource m_source;
    // Of the last settled reading.
    unsigned long long m_readSectors = 0;
    unsigned long long m_writtenSectors = 0;
    ReadingTime m_readAt;
    bool m_haveCounters = false;
    double m_readRate = 0;
    double m_writeRate = 0;
    double m_rootUsedPercent = 0;
    std::unordered_map<std::string, bool> m_external;
};
