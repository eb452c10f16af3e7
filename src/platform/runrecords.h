#pragma once

#include "platform/fileops.h"

#include <QByteArray>
#include <QList>

// Which .trashinfo records a removal run wrote, kept beside its interrupted-run marker
// so that the next start after a kill knows them for its own. A record whose item never
// landed (killed between the record and the rename) is then tidied at once, whatever
// its age, rather than waiting as a record of another client's move must.
//
// A record counts as the run's only while its identity is still the one noted right
// after it was written: the list itself lies in the user's own log folder, but what it
// names may have gone and its name been taken by another client since.
struct OwnRecord
{
    QByteArray trash; // the Trash folder, as TrashBin::location() gives it
    QByteArray infoName; // "<name>.trashinfo" in its info/
    FileId id;

    bool operator==(const OwnRecord &) const = default;
};

namespace RunRecords {

// Begins a new list in the open folder `folderFd` (replacing any earlier one); from
// now on note() appends to it, from any thread, until stop().
void start(int folderFd);
void stop();

// Appends one record, with one write: a kill leaves whole lines and at most one cut
// short, which read() passes over. Nothing happens while no list is open.
void note(const QByteArray &trash, const QByteArray &infoName, const FileId &id);

// The records of the list in `folderFd`, and the list removed; empty when there is none.
QList<OwnRecord> take(int folderFd);

// Drops the list in `folderFd`, read or not.
void remove(int folderFd);

} // namespace RunRecords
