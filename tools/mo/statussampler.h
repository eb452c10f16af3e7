#pragma once

#include "cpustat.h"
#include "diskstat.h"
#include "networkstat.h"
#include "powerstat.h"
#include "processtable.h"
#include "trashsize.h"

#include <QByteArray>
#include <QJsonObject>
#include <chrono>

// Takes status samples. Rates and CPU shares are measured between two readings, so
// the first call of sample() compares with the reading taken at construction.
class StatusSampler
{
public:
    StatusSampler();

    // One sample as one line of compact JSON, line break included.
    QByteArray sample();

    struct Health
    {
        int score = 100;
        QString message;
    };
    // Our own summary out of 100: points off for a busy CPU, full memory, a full root
    // disk and a hot processor, named by the largest deduction.
    static Health health(double cpuPercent, double memoryPercent, double diskPercent, double cpuTemp);

private:
    QJsonObject collect();

    using Clock = std::chrono::steady_clock;
    Clock::time_point m_last;
    CpuStat m_cpu;
    ProcessTable m_processes;
    DiskStat m_disks;
    NetworkStat m_network;
    PowerStat m_power;
    TrashSize m_trash;
    QJsonObject m_hardware; // read once: it does not change while the tool runs
    QJsonObject m_proxy;
};
