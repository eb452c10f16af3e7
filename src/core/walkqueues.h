#pragma once

#include <QtGlobal>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

// Tasks shared among a fixed number of workers, each with a queue of its own: a
// worker takes its newest task first (what it found last is below what it opened
// last), and when it has none, the oldest task of another (the largest piece of
// work left there). No lock is taken by every worker for every task: a worker's
// own queue is locked only by itself and, now and then, a thief. A worker with
// nothing to do sleeps until a task is added or every task is done.
template<typename Task>
class WalkQueues
{
public:
    // Room for `workers`; only the first takes part until more join.
    explicit WalkQueues(int workers)
    {
        m_queues.reserve(size_t(workers));
        for (int i = 0; i < workers; ++i)
            m_queues.push_back(std::make_unique<Queue>());
    }

    // One more worker takes part (the next index). A worker that starts before it is
    // counted only looks at fewer queues.
    void join()
    {
        int live = m_live.load();
        while (live < int(m_queues.size()) && !m_live.compare_exchange_weak(live, live + 1)) {}
    }

    // Tasks queued or being worked on.
    qint64 pending() const { return m_pending.load(std::memory_order_relaxed); }

    // The first task, before any worker starts.
    void seed(Task task)
    {
        m_queues.front()->tasks.push_back(std::move(task));
        m_pending.store(1);
    }

    // Adds tasks found by `worker`, leaving `tasks` empty.
    void add(int worker, std::vector<Task> &tasks)
    {
        if (tasks.empty())
            return;
        const auto count = qint64(tasks.size());
        push(worker, tasks);
        m_pending.fetch_add(count);
        wake(count);
    }

    // The task `worker` took last is done; what it found meanwhile is added.
    void finish(int worker, std::vector<Task> &tasks)
    {
        if (tasks.empty()) {
            if (m_pending.fetch_sub(1) == 1)
                wakeAll(); // the last task: the sleepers may leave
            return;
        }
        const auto count = qint64(tasks.size());
        push(worker, tasks);
        m_pending.fetch_add(count - 1);
        // The worker takes one of them itself next: a thief would have to find its
        // way to that folder again (a chain of single folders stays with one worker).
        if (count > 1)
            wake(count - 1);
    }

    // The next task for `worker`: false once every task is done.
    bool take(int worker, Task &task)
    {
        for (;;) {
            if (takeAny(worker, task))
                return true;
            m_sleepers.fetch_add(1);
            const quint32 epoch = m_epoch.load();
            // Looked at again after saying that we sleep: a task added from now on wakes us.
            const bool found = takeAny(worker, task);
            if (!found && m_pending.load() != 0)
                m_epoch.wait(epoch);
            m_sleepers.fetch_sub(1);
            if (found)
                return true;
            if (m_pending.load() == 0)
                return false;
        }
    }

private:
    struct alignas(64) Queue
    {
        std::mutex mutex;
        std::deque<Task> tasks;
    };

    void push(int worker, std::vector<Task> &tasks)
    {
        Queue &queue = *m_queues[size_t(worker)];
        {
            std::lock_guard lock(queue.mutex);
            for (Task &task : tasks)
                queue.tasks.push_back(std::move(task));
        }
        tasks.clear();
    }

    bool takeAny(int worker, Task &task)
    {
        {
            Queue &own = *m_queues[size_t(worker)];
            std::lock_guard lock(own.mutex);
            if (!own.tasks.empty()) {
                task = std::move(own.tasks.back());
                own.tasks.pop_back();
                return true;
            }
        }
        // Only workers that take part have tasks: the others' queues stay empty.
        const size_t count = size_t(m_live.load());
        for (size_t i = 1; i < count; ++i) {
            Queue &other = *m_queues[(size_t(worker) + i) % count];
            std::lock_guard lock(other.mutex);
            if (!other.tasks.empty()) {
                task = std::move(other.tasks.front());
                other.tasks.pop_front();
                return true;
            }
        }
        return false;
    }

    void wake(qint64 count)
    {
        if (m_sleepers.load() == 0)
            return;
        m_epoch.fetch_add(1);
        if (count == 1)
            m_epoch.notify_one();
        else
            m_epoch.notify_all();
    }

    void wakeAll()
    {
        m_epoch.fetch_add(1);
        m_epoch.notify_all();
    }

    std::vector<std::unique_ptr<Queue>> m_queues;
    alignas(64) std::atomic<qint64> m_pending{0}; // queued or being worked on
    std::atomic<int> m_live{1};
    alignas(64) std::atomic<int> m_sleepers{0};
    alignas(64) std::atomic<quint32> m_epoch{0};
};
