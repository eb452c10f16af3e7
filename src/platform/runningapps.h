#pragma once

#include "platform/uniquefd.h"

#include <QByteArray>
#include <QList>

#include <memory>

// The running instances of an installed application: the user's own processes whose
// executable lies inside the application's folder. Each is held by a pidfd from the
// moment it is found, so a quit request can never reach a process that later took
// over a recycled pid. Asking to quit is SIGTERM, never a forced kill.
class RunningApps
{
public:
    struct Instance
    {
        int pid = 0;
        std::shared_ptr<UniqueFd> pidfd;

        bool operator==(const Instance &) const = default;
    };

    // Scans /proc; cheap enough for the GUI thread (one readlink per process). The path
    // is the bytes the system uses.
    static QList<Instance> find(const QByteArray &appPath);
    // Sends SIGTERM through the pidfd; false when it could not be sent.
    static bool requestQuit(const Instance &instance);
    // True once the process has ended (or cannot be watched any more).
    static bool hasExited(const Instance &instance);
    // Whether any instance of the application still runs now.
    static bool isRunning(const QByteArray &appPath) { return !find(appPath).isEmpty(); }
};
