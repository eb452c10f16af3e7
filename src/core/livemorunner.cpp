/*
 * Runs the tool `mo` as a child process and hands each run's result to a callback on the context
 * object's thread. run() starts a MoProcess, arms a BootTimer watchdog, and gathers standard
 * output into a block shared by its slots. On exit it turns the output, exit status, timeout flag
 * and size-cap flag into one MoOutcome. uninstallList() builds on run(), and statusStream() hands
 * a long-running watch to LiveStatusStream.
 */
#include "core/livemorunner.h"

#include "core/livestatusstream.h"
#include "core/moprocess.h"

#include "platform/boottimer.h"

#include <QPointer>

#include <csignal>
#include <memory>

LiveMoRunner::LiveMoRunner(MoBinary binary, Timings timings, BootClock bootClock)
    : m_binary(std::move(binary)), m_timings(timings), m_bootClock(std::move(bootClock))
{
}

void LiveMoRunner::run(const QStringList &arguments, QObject *context, OutputDone done)
{
    auto *process = new MoProcess(m_timings);
    if (const std::optional<MoError> error = process->start(m_binary.path, arguments)) {
        // A start that fails at once is still reported through the event loop, so `done` never
        // runs inside run() itself.
        QMetaObject::invokeMethod(
            context, [done, error] { done({{}, error}); }, Qt::QueuedConnection);
        return;
    }
    struct Run
    {
        QByteArray output;
        bool timedOut = false;
        bool tooLong = false;
    };
    // The watchdog, output and exit slots each hold a copy of this pointer, so the block lives as
    // long as any of them.
    auto state = std::make_shared<Run>();

    auto *watchdog = new BootTimer(m_bootClock, process);
    QObject::connect(watchdog, &BootTimer::timeout, process, [process, state] {
        // Set before ending the child, so the exit slot reports failure even if the child exits 0.
        state->timedOut = true;
        process->end();
    });
    watchdog->start(m_timings.toolWatchdog, m_timings.toolWatchdogCheck);

    QObject::connect(process, &MoProcess::outputReady, process, [process, state] {
        // Past the cap, output is still read to drain it, but thrown away.
        if (state->tooLong) {
            process->readOutput();
            return;
        }
        state->output += process->readOutput();
        // The cap is checked after appending, so one read may briefly push the buffer past
        // kMaxOutputBytes before it is cleared.
        if (state->output.size() > kMaxOutputBytes) {
            state->tooLong = true;
            state->output.clear();
            process->end();
        }
    });
    QObject::connect(process, &MoProcess::failedToStart, context,
                     [done](const QString &description) { done({{}, MoError::platform(description)}); });
    QObject::connect(process, &MoProcess::exited, context, [process, state, done](int status) {
        if (!state->tooLong)
            state->output += process->readOutput();
        // Too much output wins over a timeout or a non-zero status.
        if (state->tooLong) {
            done({{}, MoError::decodingFailure(QStringLiteral("mo wrote more than %1 bytes").arg(kMaxOutputBytes))});
        } else if (status != 0 || state->timedOut) {
            // A child that handled the watchdog's SIGTERM and exited 0 still failed.
            done({{}, MoError::nonZeroExit(status != 0 ? status : SIGTERM, process->errorText())});
        } else {
            done({state->output, std::nullopt});
        }
    });
}

void LiveMoRunner::uninstallList(QObject *context, AppsDone done)
{
    run({QStringLiteral("uninstall"), QStringLiteral("--list")}, context, [done](const MoOutcome<QByteArray> &out) {
        // A failed run passes its error on unchanged; a decoding failure carries the decoder's
        // message.
        if (!out.ok()) {
            done({{}, out.error});
            return;
        }
        QString error;
        std::optional<QList<UninstallApp>> apps = decodeUninstallList(out.value, &error);
        if (!apps)
            done({{}, MoError::decodingFailure(error)});
        else
            done({*apps, std::nullopt});
    });
}

StatusStream *LiveMoRunner::statusStream(int interval, QObject *parent)
{
    return new LiveStatusStream(m_binary.path, statusArguments(interval), m_timings, parent);
}

QStringList LiveMoRunner::statusArguments(int interval)
{
    // The interval is at least 1 and gets an "s" suffix: 0 or -5 give "1s", and 30 gives "30s".
    return {QStringLiteral("status"), QStringLiteral("--json"), QStringLiteral("--watch"),
            QStringLiteral("--interval"), QString::number(std::max(interval, 1)) + QLatin1Char('s')};
}
