/*
 * Turns the one-shot QTimer into a chain of short waits: start sets a deadline on the injected
 * boot clock, and each check fires timeout or rearms for the time left, capped at checkEvery.
 */
#include "platform/boottimer.h"

#include <algorithm>

BootTimer::BootTimer(BootClock clock, QObject *parent)
    : QObject(parent), m_clock(std::move(clock))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &BootTimer::check);
}

void BootTimer::start(std::chrono::milliseconds duration, std::chrono::milliseconds checkEvery)
{
    m_deadline = m_clock() + duration;
    // Raising checkEvery to at least 1 ms keeps the clamp below valid, since its lower bound 0
    // must not exceed its upper bound.
    m_checkEvery = std::max(checkEvery, std::chrono::milliseconds(1));
    // Example: 90 s with checkEvery 1 s first waits 1 s; a negative duration waits 0, and the
    // first check fires.
    m_timer.start(std::clamp(duration, std::chrono::milliseconds(0), m_checkEvery));
}

void BootTimer::check()
{
    const std::chrono::milliseconds left = m_deadline - m_clock();
    if (left <= std::chrono::milliseconds(0)) {
        emit timeout();
        return;
    }
    m_timer.start(std::min(left, m_checkEvery));
}
