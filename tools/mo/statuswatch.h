#pragma once

#include "arguments.h"
#include "watchclock.h"

#include <QByteArray>
#include <functional>

// Writes all of the bytes to standard output; false when the reader has gone.
bool writeAll(const QByteArray &bytes);

// Prints one sample, or with watch one every interval until standard output is
// closed or a termination signal arrives. Returns the exit status.
int runStatus(const StatusCommand &command);

// Calls takeSample soon after the start and then, with watch, once every interval until
// the clock's wait or takeSample (false) ends it. Deadlines stay on the grid of the
// interval while samples come on time; a sample taken late, or one that took long,
// starts the grid again, so that the next one still covers a whole interval.
void paceSamples(WatchClock &clock, long long intervalMs, bool watch, const std::function<bool()> &takeSample);
