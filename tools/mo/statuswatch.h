#pragma once

#include "arguments.h"

#include <QByteArray>

// Writes all of the bytes to standard output; false when the reader has gone.
bool writeAll(const QByteArray &bytes);

// Prints one sample, or with watch one every interval until standard output is
// closed or a termination signal arrives. Returns the exit status.
int runStatus(const StatusCommand &command);
