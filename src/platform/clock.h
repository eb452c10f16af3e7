#pragma once

#include <QDateTime>

#include <functional>

// The current time, injectable: tests pass a function returning a fixed or stepped time.
using Clock = std::function<QDateTime()>;

inline Clock systemClock()
{
    return [] { return QDateTime::currentDateTimeUtc(); };
}
