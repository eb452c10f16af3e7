#include "platform/shortagewait.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <random>
#include <semaphore>
#include <thread>

namespace {

std::atomic<quint64> g_progress{0};

// Without progress for this long, every holder of descriptors in the process is
// itself waiting, or they are held by something that does not let go.
constexpr qint64 patienceMs = 1000;
constexpr qint64 longestPauseMs = 50;

} // namespace

bool isShortage(int error)
{
    return error == EMFILE || error == ENFILE || error == ENOMEM;
}

ShortageWait::ShortageWait()
    : m_progressSeen(g_progress.load(std::memory_order_relaxed))
{
}

bool ShortageWait::again()
{
    const quint64 progress = g_progress.load(std::memory_order_relaxed);
    if (progress != m_progressSeen) {
        m_progressSeen = progress;
        m_still = 0;
    }
    if (m_still >= patienceMs)
        return false;
    // A pause drawn at random, so that waiters that began together do not keep
    // trying at the same moments, each taking a few of the descriptors all need.
    // (Seeded without the system's random source, which takes a descriptor.)
    thread_local std::minstd_rand draw(
        unsigned(std::hash<std::thread::id>()(std::this_thread::get_id())
                 ^ std::chrono::steady_clock::now().time_since_epoch().count()));
    const qint64 pauseUs = std::uniform_int_distribution<qint64>(m_pauseMs * 500, m_pauseMs * 1000)(draw);
    std::this_thread::sleep_for(std::chrono::microseconds(pauseUs));
    m_still += m_pauseMs;
    m_pauseMs = qMin(longestPauseMs, m_pauseMs * 2);
    return true;
}

namespace {
std::binary_semaphore g_turn{1};
thread_local int t_turnsHeld = 0; // by walks on this thread, one inside another's visitor
} // namespace

void ShortageWait::Turn::take()
{
    if (m_taken)
        return;
    if (t_turnsHeld == 0)
        g_turn.acquire();
    ++t_turnsHeld;
    m_taken = true;
}

void ShortageWait::Turn::release()
{
    if (!m_taken)
        return;
    m_taken = false;
    if (--t_turnsHeld == 0)
        g_turn.release();
}

void ShortageWait::noteProgress()
{
    g_progress.fetch_add(1, std::memory_order_relaxed);
}
