#pragma once

#include "mo/countersource.h"
#include "mo/readingclock.h"

#include <QMetaType>
#include <QSet>

#include <functional>
#include <string>

// One device moving bytes at a steady rate, with the clock its readers take time from.
// Time moves only by a reading's small cost, by an interval given between samples, and
// by a stall placed on one side of a chosen reading's read (where a stop or preemption
// at the read's entry or exit would put it) or between two samples.
class SteadyCounters
{
public:
    enum class Stall { BeforeRead, AfterRead, BetweenSamples };

    double bytesPerSecond = 1.04e6;
    Stall where = Stall::AfterRead;
    QSet<int> stalledReadings; // counted from 1
    double stallSeconds = 2.5;

    ReadingClock clock()
    {
        return [this] {
            const double time = m_now;
            m_now += 2e-6;
            return time;
        };
    }

    // Reads whose text `format` writes from the bytes moved so far.
    CounterSource source(std::function<std::string(unsigned long long bytes)> format)
    {
        return CounterSource{[this, format = std::move(format)] {
                                 const bool stalled = stalledReadings.contains(++m_readings);
                                 if (stalled && where == Stall::BeforeRead)
                                     m_now += stallSeconds;
                                 std::string text = format((unsigned long long)((m_now - m_start) * bytesPerSecond));
                                 if (stalled && where == Stall::AfterRead)
                                     m_now += stallSeconds;
                                 return text;
                             },
                             [](const std::string &) { return true; }};
    }

    // Waits out one sampling interval: a second, and a stall where one is placed
    // between this sample and the next.
    void nextSample()
    {
        m_now += 1.0;
        if (where == Stall::BetweenSamples && stalledReadings.contains(m_readings + 1))
            m_now += stallSeconds;
    }

private:
    double m_start = 1000;
    double m_now = m_start;
    int m_readings = 0;
};

Q_DECLARE_METATYPE(SteadyCounters::Stall)
