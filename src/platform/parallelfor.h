#pragma once

#include <QtGlobal>

#include <functional>

// Runs body(0) ... body(count - 1), spread over a pool of worker threads, and returns
// when every call has returned. The calling thread takes part, so a parallelFor
// nested inside another (or started from a pool thread) never waits on a pool that
// is busy with its parent: at worst the caller runs every index itself.
// Each index runs exactly once; no order between indices is promised.
void parallelFor(qsizetype count, const std::function<void(qsizetype)> &body);

// How many threads a parallelFor may use at once, the caller included.
int parallelWidth();
