#pragma once

#include "platform/clock.h"

#include <QObject>
#include <QTimer>

#include <chrono>

// A one-shot timer whose time keeps running while the machine sleeps. QTimer counts on
// a clock that stops during suspend, so its 90 s could last hours across a sleep. This
// one keeps its deadline on the boot clock and looks at it at least every `checkEvery`,
// so after a wake it fires within that much of the deadline.
class BootTimer : public QObject
{
    Q_OBJECT

public:
    explicit BootTimer(BootClock clock = bootClock(), QObject *parent = nullptr);

    void start(std::chrono::milliseconds duration, std::chrono::milliseconds checkEvery);
    void stop() { m_timer.stop(); }
    bool isActive() const { return m_timer.isActive(); }

signals:
    void timeout();

private:
    void check();

    BootClock m_clock;
    QTimer m_timer;
    std::chrono::milliseconds m_deadline{0};
    std::chrono::milliseconds m_checkEvery{1000};
};
