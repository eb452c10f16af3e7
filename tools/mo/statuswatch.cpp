#include "statuswatch.h"

#include "statussampler.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <poll.h>
#include <unistd.h>

namespace {

// The first sample compares with a reading taken this much earlier, so that it comes
// at once rather than a whole interval after the start.
constexpr long long firstSampleMs = 500;

volatile std::sig_atomic_t g_stop = 0;

void requestStop(int)
{
    g_stop = 1;
}

void installSignals()
{
    // A parent may have left SIGTERM ignored, and that survives exec: set it explicitly.
    struct sigaction action = {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
    // A closed output shows up as EPIPE from write(), not as a fatal signal.
    std::signal(SIGPIPE, SIG_IGN);
}

long long monotonicMs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// Its wait ends the watch on a termination signal, or when the reader closes its end of
// the output (seen at once, not only at the next write, so that a long interval does
// not leave the tool running).
class MonotonicClock : public WatchClock
{
public:
    long long nowMs() override { return monotonicMs(); }
    bool waitUntil(long long deadlineMs) override;
};

bool MonotonicClock::waitUntil(long long deadlineMs)
{
    for (;;) {
        if (g_stop)
            return false;
        const long long left = deadlineMs - monotonicMs();
        if (left <= 0)
            return true;
        pollfd output = {STDOUT_FILENO, 0, 0};
        const int ready = ::poll(&output, 1, int(std::min(left, 60'000LL)));
        if (ready > 0 && (output.revents & (POLLERR | POLLHUP | POLLNVAL)))
            return false;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

} // namespace

bool writeAll(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

void paceSamples(WatchClock &clock, long long intervalMs, bool watch, const std::function<bool()> &takeSample)
{
    // Waking this much past the deadline is ordinary scheduling; more is a stall (the
    // process stopped, a debugger, a frozen cgroup, heavy thrashing). Keeping the grid
    // after a stall would take the next sample moments after this one, and its rates
    // and CPU shares, measured over those moments, would be wildly wrong.
    const long long lateMs = intervalMs / 10;
    long long deadline = clock.nowMs() + std::min(firstSampleMs, intervalMs);
    while (clock.waitUntil(deadline)) {
        const long long sampledAt = clock.nowMs();
        if (!takeSample() || !watch)
            return;
        deadline = sampledAt - deadline > lateMs ? sampledAt + intervalMs : deadline + intervalMs;
        // A stall while sampling is not seen above. Each rate is measured over its own
        // readings' times, so the figures stay right, but a sample that took longer than
        // a late wake-up starts the grid again from its end, so that the next one still
        // covers a whole interval.
        const long long sampledUntil = clock.nowMs();
        if (sampledUntil - sampledAt > lateMs)
            deadline = std::max(deadline, sampledUntil + intervalMs);
    }
}

int runStatus(const StatusCommand &command)
{
    installSignals();
    StatusSampler sampler;
    MonotonicClock clock;
    paceSamples(clock, (long long)(command.intervalSeconds) * 1000, command.watch,
                [&sampler] { return writeAll(sampler.sample()); });
    return 0;
}
