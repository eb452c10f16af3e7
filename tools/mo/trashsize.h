#pragma once

#include <chrono>

// Bytes in the user's Trash ("files" of the freedesktop Trash). Walking a large Trash
// every second would cost more than the rest of a sample, so the figure is kept for a
// while, and a walk stops after a fixed number of entries.
class TrashSize
{
public:
    struct Figure
    {
        long long bytes = 0;
        bool approximate = false; // the walk stopped early or met an unreadable folder
    };

    Figure current(std::chrono::steady_clock::time_point now);

private:
    Figure m_figure;
    std::chrono::steady_clock::time_point m_measuredAt;
    bool m_measured = false;
};
