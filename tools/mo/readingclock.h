#pragma once

#include <ctime>
#include <functional>

// Seconds on a monotonic clock, read on both sides of each reading of the system.
// Every rate is measured between one reading and the same reading of an earlier
// sample, never over the sample as a whole, so a stall between two readings of one
// sample (the tool stopped, a slow /proc) moves no figure.
using ReadingClock = std::function<double()>;

inline double monotonicSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// When one reading was taken: the clock just before it and just after it. The
// counters were read somewhere in between, and a stall on either side of the read (the
// tool stopped or preempted at the call's entry or exit) lands inside the two times.
struct ReadingTime
{
    double before = 0;
    double after = 0;

    // A reading takes microseconds. One whose two times lie further apart was stalled
    // inside, and when in that span its counters were read is unknown: it neither
    // starts nor ends a rate.
    bool settled(double maxSpan = maxSpanSeconds) const { return after - before <= maxSpan; }

    static constexpr double maxSpanSeconds = 0.05;
};

// The clock read on both sides of read().
template<typename Read>
ReadingTime timedReading(const ReadingClock &clock, Read &&read)
{
    ReadingTime time;
    time.before = clock();
    read();
    time.after = clock();
    return time;
}

// The time a rate from `earlier` to `later` is measured over: from the start of the
// earlier reading to the end of the later one, the longest the counters can have run
// between the two reads. Shorter would inflate a rate, and both readings being settled
// keeps this within a tenth of a second of the truth.
inline double rateSeconds(const ReadingTime &earlier, const ReadingTime &later)
{
    return later.after - earlier.before;
}
