#pragma once

#include <chrono>

// Every wait, poll and period of the application in one value, so that tests can
// shorten them all through one seam. Production code uses Timings{}.
struct Timings
{
    using ms = std::chrono::milliseconds;

    ms toolWatchdog{90'000};        // a one-shot tool run is ended after this, sleep included...
    ms toolWatchdogCheck{1'000};    // ...looked at this often, so a wake ends an overdue run soon
    ms terminateGrace{2'000};       // SIGTERM, then SIGKILL after this
    ms noticeLife{10'000};          // a notice is removed after this, sleep included...
    ms trashQuietPeriod{12'000};    // our own moves raise no Trash notice for this long, sleep included...
    ms noticeCheck{1'000};          // ...both looked at this often, so a wake ends them soon
    ms freeSpaceInterval{30'000};   // free space of the home volume is re-read this often
    ms trashRefreshInterval{1'000}; // the Trash is listed again at most this often while it keeps changing
    ms quitPoll{120};               // the quit guard looks at the run this often
    ms phantomInfoAge{60'000};      // a .trashinfo without its item is tidied once this old
    ms appQuitPoll{150};            // an application asked to quit is looked at this often...
    int appQuitPolls = 20;          // ...at most this many times
    ms networkTimeout{60'000};      // one update request may stay silent this long...
    ms updateCheckDeadline{60'000}; // ...and a whole update check, a dripping server too, ends after this
    std::chrono::seconds updateCheckInterval{86'400}; // automatic update checks at most this often

    bool operator==(const Timings &) const = default;
};
