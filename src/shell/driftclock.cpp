#include "driftclock.h"

#include <algorithm>
#include <cmath>

namespace {

double easeInOutQuad(double t)
{
    return t < 0.5 ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2;
}

// The time (0...1) at which the ease reaches `value` (0...1).
double easeInOutQuadInverse(double value)
{
    return value < 0.5 ? std::sqrt(value / 2) : 1 - std::sqrt((1 - value) / 2);
}

} // namespace

DriftClock::DriftClock(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    // A coarse timer lets the system bundle the wake-ups with others.
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &DriftClock::advance);
}

double DriftClock::swingAt(qint64 ms)
{
    const qint64 within = std::max<qint64>(ms, 0) % (2 * legMs);
    const double t = double(within % legMs) / double(legMs);
    return within < legMs ? easeInOutQuad(t) : 1 - easeInOutQuad(t);
}

int DriftClock::stepAt(qint64 ms, int steps)
{
    // The step nearest the swing; exactly half way, the one the swing is heading for,
    // so that a step is shown from the very moment it is due.
    const double scaled = swingAt(ms) * steps;
    const bool rising = std::max<qint64>(ms, 0) % (2 * legMs) < legMs;
    return int(rising ? std::floor(scaled + 0.5) : std::ceil(scaled - 0.5));
}

qint64 DriftClock::nextStepAt(qint64 ms, int steps)
{
    ms = std::max<qint64>(ms, 0);
    const qint64 cycleStart = ms - ms % (2 * legMs);
    const bool rising = ms - cycleStart < legMs;
    const int step = stepAt(ms, steps);
    // The shown step changes where the swing crosses half a step; at either end of
    // the swing the next change lies in the following leg.
    qint64 legStart = rising ? cycleStart : cycleStart + legMs;
    double swingTarget = 0;
    if (rising && step < steps) {
        swingTarget = (step + 0.5) / steps;
    } else if (!rising && step > 0) {
        swingTarget = 1 - (step - 0.5) / steps;
    } else {
        legStart += legMs;
        swingTarget = 0.5 / steps;
    }
    const qint64 at = legStart + qint64(std::ceil(legMs * easeInOutQuadInverse(swingTarget)));
    return std::max(at, ms + 1);
}

void DriftClock::setRunning(bool running)
{
    if (m_running == running)
        return;
    if (running)
        m_since.start();
    else
        m_banked = elapsedMs();
    m_running = running;
    emit runningChanged();
    if (running)
        advance();
    else
        m_timer.stop();
}

void DriftClock::setSteps(int steps)
{
    steps = std::max(steps, 1);
    if (m_steps == steps)
        return;
    m_steps = steps;
    m_step = stepAt(elapsedMs(), m_steps);
    emit stepsChanged();
    emit phaseChanged();
    if (m_running)
        advance();
}

qint64 DriftClock::elapsedMs() const
{
    return m_running ? m_banked + m_since.elapsed() : m_banked;
}

void DriftClock::advance()
{
    const qint64 now = elapsedMs();
    const int step = stepAt(now, m_steps);
    if (step != m_step) {
        m_step = step;
        emit phaseChanged();
    }
    m_timer.start(int(nextStepAt(now, m_steps) - now));
}
