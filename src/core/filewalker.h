#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

struct stat;

// The one recursive walk behind every scan. Links inside the walk are never
// followed; a folder that cannot be opened is skipped; a folder reached twice (a
// bind mount) is walked once; a folder replaced (by a link or another folder)
// between its parent's listing and its opening is not walked. A worker holds at most
// six folders open whatever the depth: a subfolder is opened one name below its
// parent while the worker still holds that (the last three folders it opened from
// stay open), else from an anchor near it, never by a path that grows with depth, so
// every depth is reached; paths given to the
// visitor may be longer than the system takes in one call (see platform/longpath.h).
// Names stay raw bytes; a result turns one into text only when it keeps it.
// Subfolders are shared among up to `workers` threads, and a folder of many thousands
// of entries is read by every worker that is free, so one huge child keeps every core
// busy; the visitor is told which worker calls it, to keep per-worker sums. The walk
// starts on the calling thread and adds a worker while folders wait that no worker
// holds, as long as the process can spare the descriptors a worker holds; when the
// process runs short all the same, the walk narrows rather than miss a folder.
class FileWalker
{
public:
    enum class Type : quint8 { Regular, Directory, Symlink, Other };
    enum class Action : quint8 { Descend, Skip, Stop };

    struct Entry
    {
        int dirFd = -1;            // the open parent folder, valid during the call
        QByteArrayView dir;        // the parent folder's path
        QByteArrayView name;
        Type type = Type::Other;
        int depth = 1;             // 1 for a child of the root
        quint32 tags = 0;          // the parent folder's tags (see Visitor)
        const struct stat *st = nullptr; // set for regular files when Options::statFiles

        QByteArray path() const;
    };

    // Called for every entry of every walked folder. For a folder, Skip keeps the
    // walk out of it; `tags` starts as the parent's and is what the folder's own
    // entries will carry. Stop ends the walk: no folder more is listed, and a worker
    // visits nothing after the entry it was on when it learnt of the stop.
    using Visitor = std::function<Action(int worker, const Entry &entry, quint32 &tags)>;
    using Refusal = std::function<bool(QByteArrayView path)>;

    struct Options
    {
        int workers = 1;         // threads at most, the caller included
        bool statFiles = true;   // lstat regular files (for their size)
        bool followRoot = false; // the root itself may be a link to a folder
        quint32 rootTags = 0;
        // Folders whose path this accepts are taken as ones the system will not open:
        // how tests make a folder unreadable, as permissions do not stop them (they run
        // as root). Asked from every worker at once.
        Refusal refuse;
    };

    // What a walk came to. A folder the system refuses for good (no permission, gone,
    // swapped) is skipped and the walk is still whole. One that cannot be opened for
    // lack of descriptors or memory is tried again as they come free, the walk
    // narrowing to fewer workers; only when none come free at all is it left out, the
    // walk then incomplete (and the activity log says so). A folder whose listing fails
    // (an I/O error) makes the walk incomplete too: what it holds was not seen.
    struct Result
    {
        bool opened = false;  // the root is a folder that could be opened
        bool complete = true; // every folder met was walked, each listing to its end
        // A folder met was refused for good, or its listing failed part of the way:
        // what the system would not show is left out of what was visited.
        bool skipped = false;
        // False when the root is not a folder that can be opened (nothing is visited).
        explicit operator bool() const { return opened; }
    };
    static Result walk(const QByteArray &root, const Options &options, const Visitor &visitor);

    // The path as text, or nothing when its bytes do not survive the trip to text and
    // back: such a name could not be found again by its text.
    static std::optional<QString> pathText(QByteArrayView path);
};
