#include "parallelfor.h"

#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// Plain threads, made when work waits and none is idle, that leave after a few
// seconds without work. A QThread would bring an event dispatcher and with it a
// descriptor per thread, which a walk keeping dozens of threads cannot spare.
// Jobs never wait for each other through the pool (callers take part in their own
// work), so a full pool only queues jobs; one that cannot get a thread at all is
// dropped when its owner no longer needs it (see LoopState and Crew::State).
class Pool
{
public:
    explicit Pool(int maxThreads) : m_maxThreads(qMax(1, maxThreads)) {}

    void start(std::function<void()> job)
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        if (m_idle >= int(m_jobs.size())) {
            m_wake.notify_one();
            return;
        }
        if (m_threads < m_maxThreads) {
            try {
                std::thread([this] { serve(); }).detach();
                ++m_threads;
                return;
            } catch (const std::system_error &) {
                // No thread to be had now: an idle one, if any, takes the job.
            }
        }
        m_wake.notify_one();
    }

private:
    void serve()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            while (m_jobs.empty()) {
                ++m_idle;
                const bool woken = m_wake.wait_for(lock, std::chrono::seconds(5), [this] { return !m_jobs.empty(); });
                --m_idle;
                if (!woken) {
                    --m_threads;
                    return;
                }
            }
            std::function<void()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            job();
            job = nullptr; // what the job holds goes before the lock is taken again
            lock.lock();
        }
    }

    const int m_maxThreads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    int m_threads = 0;
    int m_idle = 0;
};

int cores()
{
    return qMax(1, QThread::idealThreadCount());
}

Pool &pool()
{
    static Pool *p = new Pool(diskWidth() - 1); // lives for the process: jobs may still run at exit
    return *p;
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
    return cores();
}

int diskWidth()
{
    return 4 * cores();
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
    const qsizetype helpers = qMin<qsizetype>(count - 1, parallelWidth() - 1);
    for (qsizetype h = 0; h < helpers; ++h)
        pool().start([state] { state->run(); });
    state->run();
    std::unique_lock lock(state->mutex);
    state->finished.wait(lock, [&] { return state->done.load(std::memory_order_acquire) == count; });
}

// Shared with the pool's jobs, which may begin after run() has returned: they then
// find the crew closed and never touch the body.
struct Crew::State
{
    int width = 1;
    std::function<void(int)> body;
    std::atomic<int> started{1};
    std::mutex mutex;
    std::condition_variable left;
    int inside = 0;      // helpers running the body
    bool closed = false; // body(0) has returned

    void help(int index)
    {
        {
            std::lock_guard lock(mutex);
            if (closed)
                return;
            ++inside;
        }
        body(index);
        std::lock_guard lock(mutex);
        if (--inside == 0)
            left.notify_all();
    }
};

Crew::Crew(int width, std::function<void(int)> body) : m_state(std::make_shared<State>())
{
    m_state->width = qMax(1, width);
    m_state->body = std::move(body);
}

Crew::~Crew() = default;

int Crew::width() const
{
    return m_state->width;
}

int Crew::started() const
{
    return m_state->started.load(std::memory_order_relaxed);
}

bool Crew::widen()
{
    State &s = *m_state;
    int index = s.started.load(std::memory_order_relaxed);
    do {
        if (index >= s.width)
            return false;
    } while (!s.started.compare_exchange_weak(index, index + 1, std::memory_order_relaxed));
    {
        std::lock_guard lock(s.mutex);
        if (s.closed)
            return false;
    }
    pool().start([state = m_state, index] { state->help(index); });
    return true;
}

void Crew::run()
{
    State &s = *m_state;
    s.body(0);
    std::unique_lock lock(s.mutex);
    s.closed = true;
    s.left.wait(lock, [&] { return s.inside == 0; });
}
