#pragma once

#include <ctime>
#include <functional>

// Seconds on a monotonic clock, read at each reading of the system. Every rate is
// measured over the time between one reading and the same reading of the sample
// before, so a stall between two readings of one sample (the tool stopped, a slow
// /proc) moves no figure: the time is counted where the counters were read.
using ReadingClock = std::function<double()>;

inline double monotonicSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}
