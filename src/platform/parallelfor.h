#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

// Runs body(0) ... body(count - 1), spread over a pool of worker threads, and returns
// when every call has returned. The calling thread takes part, so a parallelFor
// nested inside another (or started from a pool thread) never waits on a pool that
// is busy with its parent: at worst the caller runs every index itself.
// Each index runs exactly once; no order between indices is promised.
void parallelFor(qsizetype count, const std::function<void(qsizetype)> &body);

// How many threads a parallelFor may use at once, the caller included.
int parallelWidth();

// How many threads a walk of the disk may use at once, the caller included. More
// than the cores: on a cold disk each walker mostly waits for a read, and the reads
// of many walkers overlap.
int diskWidth();

// Work shared by up to `width` threads, the caller included, that starts on the
// calling thread alone and widens only when asked: run() calls body(0) here, and each
// widen() starts the next index on a pool thread. Small work never wakes a thread.
// body(0) returning means the work is over: an index that has not begun by then
// never runs its body, and run() waits only for the indices that began.
// The pool's threads run no event loop and hold no descriptor of their own.
class Crew
{
public:
    Crew(int width, std::function<void(int)> body);
    ~Crew();
    Crew(const Crew &) = delete;
    Crew &operator=(const Crew &) = delete;

    int width() const;
    // Indices handed out so far, 0 included.
    int started() const;
    // Starts the next index; false once every index has been handed out or run() is
    // over. Safe from any thread, the bodies' own included.
    bool widen();
    // body(0) on this thread, then waits for every index that began.
    void run();

private:
    struct State;
    std::shared_ptr<State> m_state;
};
