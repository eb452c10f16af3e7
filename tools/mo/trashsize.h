#pragma once

#include "core/filewalker.h"

#include <QByteArray>
#include <chrono>

// Bytes in the user's Trash ("files" of the freedesktop Trash). Walking a large Trash
// every second would cost more than the rest of a sample, so the figure is kept for a
// while, and a walk stops after a fixed number of entries.
class TrashSize
{
public:
    static constexpr long long maxEntries = 20'000; // the Trash folder itself included

    struct Figure
    {
        long long bytes = 0;
        bool approximate = false; // the walk stopped early or met an unreadable folder
    };

    // `refuse`: folders taken as ones the system will not open (see FileWalker::Options).
    explicit TrashSize(FileWalker::Refusal refuse = {});

    Figure current(std::chrono::steady_clock::time_point now);

private:
    Figure measure(const QByteArray &files) const;

    FileWalker::Refusal m_refuse;
    Figure m_figure;
    std::chrono::steady_clock::time_point m_measuredAt;
    bool m_measured = false;
};
