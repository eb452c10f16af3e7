#pragma once

#include "core/mobinary.h"
#include "core/morunner.h"
#include "platform/clock.h"
#include "platform/timings.h"

#include <QByteArray>
#include <QStringList>

// Runs the located tool as a child process.
class LiveMoRunner : public MoRunner
{
public:
    using OutputDone = std::function<void(const MoOutcome<QByteArray> &)>;

    // More output than this from a one-shot run is no answer we could use.
    static constexpr qsizetype kMaxOutputBytes = 64 * 1024 * 1024;

    // The watchdog's time runs on `bootClock`, which keeps counting while the machine sleeps.
    explicit LiveMoRunner(MoBinary binary = MoBinary::current(), Timings timings = {},
                          BootClock bootClock = ::bootClock());

    // One run to its end: the standard output, or why there is none. A run still
    // going after the watchdog's time is ended and fails, whatever it exits with.
    void run(const QStringList &arguments, QObject *context, OutputDone done);

    void uninstallList(QObject *context, AppsDone done) override;
    StatusStream *statusStream(int interval, QObject *parent) override;

    static QStringList statusArguments(int interval);

private:
    MoBinary m_binary;
    Timings m_timings;
    BootClock m_bootClock;
};
