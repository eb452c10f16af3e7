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

// Waits until the deadline; false when the wait should end the watch: a termination
// signal, or the reader closing its end of the output (seen at once, not only at the
// next write, so that a long interval does not leave the tool running).
bool waitUntil(long long deadlineMs)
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

int runStatus(const StatusCommand &command)
{
    installSignals();
    StatusSampler sampler;
    const long long intervalMs = (long long)(command.intervalSeconds) * 1000;
    long long deadline = monotonicMs() + std::min(firstSampleMs, intervalMs);
    while (waitUntil(deadline)) {
        if (!writeAll(sampler.sample()))
            return 0;
        if (!command.watch)
            return 0;
        // Keep the pace of the interval; after a stall, start counting again from now.
        deadline += intervalMs;
        deadline = std::max(deadline, monotonicMs());
    }
    return 0;
}
