#pragma once

#include "platform/trashbin.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Moves one item into the user's Trash with administrator rights: pkexec runs our own
// helper, tovik-trash-move (TrashMoveStep), with an argument list, so no character of
// a path is ever read by a shell. The system's own prompt asks for the password; we
// never see it.
//
// What runs as root resolves nothing by text: the prompt may stay open for minutes,
// and a folder on the way swapped for a link meanwhile must not make root move what
// lies behind it. So this side resolves the folders before the prompt and hands over
// the identity the scan recorded, and the helper opens every folder again from "/"
// without following a link and moves the item only while it is still that one.
//
// The destination is a Trash slot whose .trashinfo is reserved first, so no other
// Trash client takes the name; the helper never replaces whatever appears there nor
// moves into it. Root takes no folder from the user's environment, so the only Trash
// it moves into is the default one under the home (Places::defaultTrash()): a user
// whose Trash is elsewhere is told so before any prompt, and nothing moves. Success is judged on disk all the same: the item is gone from its
// place and is what now stands at the destination.
//
// No polkit action of our own is installed: pkexec asks for an administrator's
// password (auth_admin) before running any program, which is what this needs.
class PrivilegedMover
{
public:
    // `runner` is pkexec in production; tests pass a fake (there is no polkit agent).
    // `helper` is tovik-trash-move found beside the executable, never through PATH.
    explicit PrivilegedMover(TrashBin trash = TrashBin(), QString runner = defaultRunner(),
                             QString helper = defaultHelper());

    static QString defaultRunner() { return QStringLiteral("/usr/bin/pkexec"); }
    // <executable dir>/../libexec/tovik/tovik-trash-move when that exists, else the build
    // tree's when running from the build tree, else empty: no privileged move.
    static QString defaultHelper();

    // The private folders the helper left in `trash`'s folder when it was cut short; the
    // helper's next run puts back what they hold.
    static QStringList leftovers(const TrashBin &trash);

    // Blocks until the runner ends, which includes the time the user spends at the
    // prompt: call it from a pool thread. `source` must be absolute, already approved
    // by the path guard, with its parent folder resolved; `scanned` is what the scan
    // found there, and the helper moves only that item. False for a runner that is
    // missing or fails, a dismissed prompt, a path or item that changed since the scan,
    // or a move that did not happen; `problem` then says which. The path is taken as
    // the bytes the system uses and handed to the helper as those bytes.
    bool moveToTrash(const QByteArray &source, const ScanId &scanned, QString *problem = nullptr) const;

private:
    int runHelper(const QList<QByteArray> &arguments) const;

    TrashBin m_trash;
    QString m_runner;
    QString m_helper;
};
