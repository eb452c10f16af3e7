#pragma once

#include <QJsonObject>
#include <vector>

// CPU use between two readings of /proc/stat, for the whole machine and per core,
// with the load averages and the core counts.
class CpuStat
{
public:
    CpuStat();

    void update();
    double usage() const;
    QJsonObject toJson() const;

private:
    struct Times
    {
        unsigned long long busy = 0;
        unsigned long long total = 0;
    };
    static double percent(const Times &before, const Times &after);

    std::vector<Times> m_previous; // index 0 is the whole machine, then cpu0, cpu1, ...
    std::vector<Times> m_current;
    int m_coreCount = 0;
    int m_logicalCount = 0;
    int m_efficiencyCount = 0;
};
