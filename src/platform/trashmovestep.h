#pragma once

#include "platform/fileops.h"

#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <optional>

// The one step of a privileged move that runs as root: the helper program
// tovik-trash-move, started through pkexec, does this and nothing else.
//
// Between the check made with the user's rights and this step lies the password
// prompt, for as long as the user likes; anything on the way may change meanwhile. So
// nothing here is resolved by text: every folder from "/" down is opened without
// following a link, the item is pinned and must still be the item the check recorded,
// the destination must be the reserved slot of a Trash the user owns, and the rename
// never replaces. A folder on the way that became a link, or an item that is not the
// one approved, ends the step before anything moves.
struct TrashMoveRequest
{
    QString source;      // absolute, no "." or ".." component, its folders as resolved by the check
    QString destination; // <Trash>/files/<name>, its folders resolved, with info/<name>.trashinfo reserved
    FileId id;           // what the check recorded of the item

    bool operator==(const TrashMoveRequest &) const = default;

    // The helper's arguments after the program name, and the strict reading of them.
    QStringList arguments() const;
    static std::optional<TrashMoveRequest> fromArguments(const QStringList &arguments);
};

class TrashMoveStep
{
public:
    // The helper's exit statuses. pkexec itself ends with 126 when the prompt is
    // dismissed and 127 when it cannot authenticate or start the program.
    enum Status {
        Moved = 0,
        BadRequest = 2,
        Refused = 3,         // the path guard refuses the source
        PathChanged = 4,     // a folder on the way is gone or became a link
        ItemChanged = 5,     // the item is gone or is not the one approved
        BadDestination = 6,  // not a reserved slot of a Trash the user owns, or taken
        Failed = 7,          // the system refused the rename
    };

    // `owner` is the user the move is made for: the Trash must be theirs.
    explicit TrashMoveStep(uid_t owner) : m_owner(owner) {}

    // Does the move; `message` says why not.
    Status run(const TrashMoveRequest &request, QString *message) const;

    // What a runner's exit code means, for the user's side.
    static QString describe(int exitCode);

private:
    uid_t m_owner;
};
