#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>

#include <time.h>

// The current time, injectable: tests pass a function returning a fixed or stepped time.
using Clock = std::function<QDateTime()>;

inline Clock systemClock()
{
    return [] { return QDateTime::currentDateTimeUtc(); };
}

// Time since boot that keeps counting while the machine sleeps (CLOCK_BOOTTIME), for
// waits that must not be stretched by a suspend. Injectable like Clock.
using BootClock = std::function<std::chrono::milliseconds()>;

inline BootClock bootClock()
{
    return [] {
        timespec now{};
#ifdef CLOCK_BOOTTIME
        clock_gettime(CLOCK_BOOTTIME, &now);
#else
        clock_gettime(CLOCK_MONOTONIC, &now); // keeps counting during sleep where there is no CLOCK_BOOTTIME
#endif
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::seconds(now.tv_sec)
                                                                     + std::chrono::nanoseconds(now.tv_nsec));
    };
}
