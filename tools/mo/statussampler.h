#pragma once

#include "cpustat.h"
#include "diskstat.h"
#include "networkstat.h"
#include "powerstat.h"
#include "processtable.h"
#include "readingclock.h"
#include "trashsize.h"

#include <QByteArray>
#include <QJsonObject>
#include <chrono>
#include <functional>

// The readings of one sample that count something over time.
enum class SampleReading { Cpu, Processes, Disks, Network };

// What a sampler reads time with, and a call before each reading: seams that let a
// test stall a sample between its readings.
struct SamplerSeams
{
    ReadingClock clock = monotonicSeconds;
    std::function<void(SampleReading)> beforeReading;
};

// Takes status samples. Rates and CPU shares are measured between two readings, so
// the first call of sample() compares with the reading taken at construction.
class StatusSampler
{
public:
    explicit StatusSampler(SamplerSeams seams = {});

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
    void read(SampleReading reading);

    SamplerSeams m_seams;
    CpuStat m_cpu;
    ProcessTable m_processes;
    DiskStat m_disks;
    NetworkStat m_network;
    PowerStat m_power;
    TrashSize m_trash;
    QJsonObject m_hardware; // read once: it does not change while the tool runs
    QJsonObject m_proxy;
};
