#include "fifowait.h"

#include <QTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace tovik::test {

bool finishesBesideFifo(const QByteArray &fifo, const std::function<void()> &work)
{
    std::atomic<bool> done = false;
    std::thread worker([&] {
        work();
        done = true;
    });
    // Long enough for a loaded machine: only a blocked work ever waits it out.
    const bool finished = QTest::qWaitFor([&] { return done.load(); }, 30'000);
    if (!finished) {
        const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0)
            ::close(writer);
    }
    worker.join();
    return finished;
}

} // namespace tovik::test
