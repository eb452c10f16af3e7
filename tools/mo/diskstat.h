#pragma once

#include "readingclock.h"

#include <QJsonArray>
#include <QJsonObject>
#include <string>
#include <unordered_map>

// The mounted disks with their use, and the read and write rates of the whole disks
// between two readings of /proc/diskstats.
class DiskStat
{
public:
    // Reads the counters and the clock right after them.
    void update(const ReadingClock &clock);

    QJsonArray disks();
    QJsonObject io() const;

    // The used share of a file system in percent, used ÷ (used + available).
    static double usedPercent(unsigned long long usedBlocks, unsigned long long availableBlocks);

    // Used share of the root file system, for the health score.
    double rootUsedPercent() const { return m_rootUsedPercent; }

private:
    bool isExternal(const std::string &device);

    unsigned long long m_readSectors = 0;
    unsigned long long m_writtenSectors = 0;
    double m_readAt = 0;
    bool m_haveCounters = false;
    double m_readRate = 0;
    double m_writeRate = 0;
    double m_rootUsedPercent = 0;
    std::unordered_map<std::string, bool> m_external;
};
