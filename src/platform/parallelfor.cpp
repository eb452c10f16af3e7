#include "parallelfor.h"

#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

QThreadPool *loopPool()
{
    // Its own pool: scans already occupy the default pool, and a loop's helpers must
    // not queue behind the very task that waits for them.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool; // lives for the process
        p->setMaxThreadCount(qMax(1, QThread::idealThreadCount() - 1));
        p->setExpiryTimeout(5'000);
        return p;
    }();
    return pool;
}

// Shared with helpers that may start only after the loop has returned: they then
// find no index left and never touch the body.
struct LoopState
{
    qsizetype count = 0;
    const std::function<void(qsizetype)> *body = nullptr;
    std::atomic<qsizetype> next{0};
    std::atomic<qsizetype> done{0};
    std::mutex mutex;
    std::condition_variable finished;

    void run()
    {
        for (;;) {
            const qsizetype i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count)
                return;
            (*body)(i);
            if (done.fetch_add(1, std::memory_order_acq_rel) + 1 == count) {
                std::lock_guard lock(mutex);
                finished.notify_all();
            }
        }
    }
};

} // namespace

int parallelWidth()
{
    return loopPool()->maxThreadCount() + 1;
}

void parallelFor(qsizetype count, const std::function<void(qsizetype)> &body)
{
    if (count <= 0)
        return;
    if (count == 1) {
        body(0);
        return;
    }
    auto state = std::make_shared<LoopState>();
    state->count = count;
    state->body = &body;
    const qsizetype helpers = qMin<qsizetype>(count - 1, loopPool()->maxThreadCount());
    for (qsizetype h = 0; h < helpers; ++h)
        loopPool()->start([state] { state->run(); });
    state->run();
    std::unique_lock lock(state->mutex);
    state->finished.wait(lock, [&] { return state->done.load(std::memory_order_acquire) == count; });
}
