#pragma once

#include <QJsonObject>

struct MemoryInfo
{
    long long total = 0;
    long long available = 0;
    long long cached = 0;
    long long swapTotal = 0;
    long long swapFree = 0;

    long long used() const { return total > available ? total - available : 0; }
    double usedPercent() const;
    QJsonObject toJson() const;

    // From /proc/meminfo; zeros where it cannot be read.
    static MemoryInfo read();
};
