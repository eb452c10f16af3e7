#pragma once

#include "platform/fileops.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <optional>

class SetAside;

// The one step of a privileged move that runs as root: the helper program
// tovik-trash-move, started through pkexec, does this and nothing else.
//
// Between the check made with the user's rights and this step lies the password
// prompt, for as long as the user likes; anything on the way may change meanwhile. So
// nothing here is resolved by text: every folder from "/" down is opened without
// following a link, the folder holding the item must still be the folder the check
// recorded, the item is pinned and must still be the item it recorded, the destination
// must be the reserved slot of the calling user's own Trash, and no rename replaces. A
// folder on the way that became a link, a folder holding the item that another took
// the place of, or an item that is not the one approved, ends the step before anything
// moves. So does an item that belongs to another user than the caller or root, or holds
// an entry of such a user, or is or holds a folder that group or others may write in
// (the caller would hold it in their Trash while others still write in it, and could
// not remove what they put there), and a Trash whose files/ or info/ anyone but the
// caller may enter.
//
// Even the pinned item's name may be given to another entry between the look and the
// rename (the user may swap two names of the folder in one step). So the item is never
// renamed into the Trash by that name: it goes first into a private folder of root's
// inside the Trash folder (SetAside), and only what arrived there, if it is the pinned
// item, goes on into files/. Anything else goes back into the item's folder, or, when
// that folder is gone or refuses it, into the nearest folder above it. Beside it root
// keeps a record of where it came from, so that what a killed run left goes back on
// the next run (recoverLeftovers()).
//
// Paths are bytes as the system gives them: a name that is not UTF-8 is moved as it is.
struct TrashMoveRequest
{
    QByteArray source;      // absolute, no "." or ".." component, its folders as resolved by the check
    QByteArray destination; // <Trash>/files/<name>, its folders resolved, with info/<name>.trashinfo reserved
    ScanId scanned;         // what the check recorded of the item and of the folder holding it

    bool operator==(const TrashMoveRequest &) const = default;

    // The helper's arguments after the program name, and the strict reading of them.
    QList<QByteArray> arguments() const;
    static std::optional<TrashMoveRequest> fromArguments(const QList<QByteArray> &arguments);
};

// The user a move is made for, as the helper found them: their id and the one Trash
// folder it moves into, the default one under their home folder with the home's links
// resolved. Through pkexec the home comes from the user database, never from anything
// the user can set.
struct TrashOwner
{
    uid_t uid = 0;
    QByteArray trash;
};

// A user id as pkexec writes it: decimal digits only, within uid_t, and not the
// all-ones value that means "no user".
std::optional<uid_t> parseUserId(QByteArrayView text);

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
        BadDestination = 6,  // not a reserved slot of the user's own Trash, or taken
        Failed = 7,          // the system refused the rename
        Displaced = 8,       // after the rename, something else stands at the slot
        OtherFileSystem = 9, // the item is not on the Trash's file system: a rename cannot take it
        OtherUsersItem = 10, // the item, or an entry in it, belongs to neither the caller nor root
        OpenToOthers = 11,   // the item is or holds a folder that group or others may write in
    };

    explicit TrashMoveStep(TrashOwner owner) : m_owner(std::move(owner)) {}
    virtual ~TrashMoveStep() = default;

    // Does the move; `message` says why not.
    Status run(const TrashMoveRequest &request, QString *message) const;

    // Puts back what killed runs left in the owner's Trash folder: each private folder of
    // root's there (not one a run holds) has its record of where the item came from, and
    // the item goes back into that folder if it is still there, the one the record names,
    // else into the nearest folder above it that the record names and that is still in
    // its place; never into files/ or anywhere else. What cannot go back stays, with its
    // record, for an administrator. One line per item put back or left.
    QStringList recoverLeftovers() const;

    // What a runner's exit code means, for the user's side.
    static QString describe(int exitCode);
    // Why an item on another file system than the Trash stays: the same words on the
    // user's side, before the prompt, and here, for `shownPath`.
    static QString onOtherFileSystem(const QString &shownPath);

protected:
    // Between the look at the item and the rename that takes it away, where any
    // process that may write the item's folder may act on its names; tests step in here.
    virtual void checked(int /*parentFd*/, const QByteArray & /*name*/) const {}
    // After whatever stood at the item's name went into the private folder, before it
    // moves on or back.
    virtual void heldAside(int /*parentFd*/, const QByteArray & /*name*/) const {}
    // Between the rename and the look at what landed, where the user's own processes
    // may act on their Trash; tests step in here.
    virtual void renamed(int /*filesFd*/, const QByteArray & /*slot*/) const {}

private:
    struct Source;
    struct Destination;
    struct RecordedFolder;
    // The phases of run(), in their order; each returns Moved to let the next go on.
    static Status openSource(const TrashMoveRequest &request, const QList<QByteArray> &source, Source *from,
                             QString *message);
    Status checkItem(const TrashMoveRequest &request, Source *from, QString *message) const;
    Status checkInside(const TrashMoveRequest &request, int folderFd, QString *message) const;
    Status checkDestination(const QList<QByteArray> &destination, Destination *folders, QString *message) const;
    static Status reserveAside(const TrashMoveRequest &request, const Source &from, const Destination &to,
                               RecordedFolder *recorded, QString *message);
    static Status takenAside(const TrashMoveRequest &request, const SetAside &aside, QString *message);
    static Status moveIntoTrash(const TrashMoveRequest &request, const Source &from, const Destination &to,
                                const QByteArray &heldIn, SetAside &aside, QString *message);
    static QString putBack(const Source &from, const QByteArray &heldIn, SetAside &aside);
    static Status verifyArrival(const TrashMoveRequest &request, const Source &from, const Destination &to,
                                QString *message);

    TrashOwner m_owner;
};
