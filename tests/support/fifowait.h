#pragma once

#include <QByteArray>

#include <functional>

namespace tovik::test {

// Runs work on a thread of its own and says whether it finished within 30 s. Work that
// hangs opening the FIFO at fifo is then let go (a writer opens and closes it), so a
// test of "never waits on a FIFO" fails instead of hanging.
bool finishesBesideFifo(const QByteArray &fifo, const std::function<void()> &work);

} // namespace tovik::test
