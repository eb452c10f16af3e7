#pragma once

#include <QtGlobal>

#include <atomic>
#include <mutex>

class Crew;

// When a walk adds a worker. While folders wait that no worker holds, a worker is
// added up to the cores; beyond them only once a worker found its tasks waiting for
// the disk, where more workers keep more reads in flight (a tree the system holds in
// memory gains nothing from more threads than cores, they only contend). A worker is
// added only while the process can spare the descriptors it may hold.
class CrewGrowth
{
public:
    // A worker's measure of whether its tasks wait for the disk, over spans of its
    // busy time (the time it waited for a task left out).
    class Span
    {
        friend class CrewGrowth;
        int tasks = 0;
        qint64 wall = 0;   // ns, when the span began
        qint64 cpu = 0;    // ns of the thread's processor time when the span began
        qint64 blocks = 0; // blocks the thread had read from the disk when the span began
        qint64 idle = 0;   // ns spent waiting for a task during the span
    };

    CrewGrowth() = default;
    CrewGrowth(const CrewGrowth &) = delete;
    CrewGrowth &operator=(const CrewGrowth &) = delete;
    ~CrewGrowth(); // the descriptors set aside are given back

    // Workers may be added to `crew`, freely up to `cores`.
    void start(Crew &crew, int cores);
    // No more workers: the process ran short of descriptors.
    void stop() { m_mayGrow.store(false, std::memory_order_relaxed); }

    // Whether workers time their tasks now: only while the walk may still grow past
    // the cores for want of reads in flight.
    bool timing() const
    {
        return m_mayGrow.load(std::memory_order_relaxed) && !m_diskBound.load(std::memory_order_relaxed);
    }
    static qint64 nowNs();
    // The worker waited for a task since `sinceNs`.
    static void waited(Span &span, qint64 sinceNs) { span.idle += nowNs() - sinceNs; }
    // The worker finished a task it timed.
    void taskDone(Span &span);

    // Adds a worker when more than the workers started wait (`pending` folders queued
    // or being read); true when one was added.
    bool grow(qint64 pending);

private:
    Crew *m_crew = nullptr;
    int m_cores = 1;
    std::atomic<bool> m_mayGrow{false};
    std::atomic<bool> m_diskBound{false};
    std::mutex m_growing;
    int m_spare = -1;   // descriptors this walk may set aside, known at the first addition
    int m_setAside = 0; // set aside so far
};
