#pragma once

// The status watch's view of time: a monotonic clock in milliseconds and a wait for a
// deadline. A seam, so that the watch's pace can be shown with a clock that stalls on
// demand.
class WatchClock
{
public:
    virtual ~WatchClock() = default;

    virtual long long nowMs() = 0;
    // Returns once the deadline has passed; false when the watch should end instead.
    virtual bool waitUntil(long long deadlineMs) = 0;
};
