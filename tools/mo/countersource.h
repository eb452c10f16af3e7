#pragma once

#include <functional>
#include <string>

// Where a table of counters comes from (/proc/net/dev, /proc/diskstats) and which of
// its devices are counted: the system's, or a test's that moves with a fake clock.
struct CounterSource
{
    std::function<std::string()> read;
    std::function<bool(const std::string &device)> counts;
};
