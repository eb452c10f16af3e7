#pragma once

#include "platform/trashbin.h"

#include <QString>

// Moves one item into the user's Trash with administrator rights:
// `pkexec /usr/bin/mv -n -T -- SOURCE DESTINATION`, started with an argument list so
// no character of a path is ever read by a shell. The system's own prompt asks for
// the password; we never see it.
//
// The destination is a Trash slot whose .trashinfo is reserved first, so no other
// Trash client takes the name; -n -T make mv neither replace whatever appears there
// nor move into it. mv -n exits 0 when it declines, so success is judged on disk: the
// item is gone from its place and is what now stands at the destination.
class PrivilegedMover
{
public:
    static inline const QString mover = QStringLiteral("/usr/bin/mv");

    // `runner` is pkexec in production; tests pass a fake (there is no polkit agent).
    explicit PrivilegedMover(TrashBin trash = TrashBin(), QString runner = defaultRunner());

    static QString defaultRunner() { return QStringLiteral("/usr/bin/pkexec"); }

    // Blocks until the runner ends, which includes the time the user spends at the
    // prompt: call it from a pool thread. `source` must be absolute, already approved
    // by the path guard, with its parent folder resolved. False for a runner that is
    // missing or fails, a dismissed prompt, or a move that did not happen.
    bool moveToTrash(const QString &source) const;

private:
    bool runMove(const QString &source, const QString &destination) const;

    TrashBin m_trash;
    QString m_runner;
};
