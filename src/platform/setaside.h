#pragma once

#include "platform/fileops.h"
#include "platform/uniquefd.h"

#include <QByteArray>

#include <functional>

#include <sys/stat.h>
#include <sys/types.h>

// The one way to act by name on an item that was checked by descriptor.
//
// A check made through a pinned descriptor says nothing about what a later call by
// name reaches: between the two, whoever may write the folder can put another entry
// at the name, and RENAME_EXCHANGE does it in one step that leaves nothing to notice.
// Renaming "the checked item" by its name then moves whatever stood there, which is
// how root once moved a stranger's folder into a user's Trash.
//
// So the act never lands on the checked name. The item is first renamed into a fresh
// folder of our own (made here, mode 0700, on the same file system, held by its
// descriptor), and only what arrived there is looked at: nobody else may add to that
// folder or take from it, so what passed the look is what the act reaches. The item
// that arrived must be the pinned one (same inode; the open pin keeps its number from
// going to anything else). Anything else is not ours and goes back where it was.
// (On FAT, exFAT and NTFS the mount gives every folder the same owner and modes: there
// whoever may write to the private folder may write to the item's own as well, so the
// folder needs only to be ours.)
//
// Nothing here deletes anything but the empty folder it made, and only while the
// name still holds that very folder. A process killed between the steps leaves the
// folder behind, with the item in it under its own name: nothing is lost, it is only
// out of reach of those who may not open the folder.
//
// Acting on the held item happens inside the private folder: moveTo() renames it on,
// and a caller that deletes it does so at (heldIn(), name()); whatever is left of it
// when the object ends goes back (a folder only partly deleted returns to its place).
//
// Names are bytes as the system gives them. The descriptors a caller passes must stay
// open while the object lives.
class SetAside
{
public:
    enum class Outcome {
        Held,    // the pinned item is in the private folder, under its own name
        Other,   // something else arrived; it is still in the private folder (putBack())
        Absent,  // nothing stood at the name
        Failed,  // the folder could not be made, or the rename was refused (`error`)
    };

    // What a caller that keeps a durable note of its private folder is told: the
    // folder's name before it is made, then the folder itself, before anything is
    // renamed into it. A non-zero errno from either stops the take there (Failed); the
    // folder, if made, is removed again.
    struct Notes
    {
        std::function<int(const QByteArray &folderName)> beforeMaking;
        std::function<int(int folderFd)> made;
    };

    // Makes a private folder in `folderFd` (a folder on the item's file system that
    // no Trash client lists: the Trash folder beside files/ and info/, or the item's
    // own folder) and renames `name` from `parentFd` into it. `pinnedFd` is the item
    // as the caller checked it, opened with O_PATH | O_NOFOLLOW.
    //
    // Renames go through `ops` where given (FileOps::renameAt(), which moves by a plain
    // rename where the file system has no RENAME_NOREPLACE and nobody else can put
    // anything at the name); without, only by RENAME_NOREPLACE, as root's helper moves.
    static SetAside take(int parentFd, const QByteArray &name, int pinnedFd, int folderFd,
                         const Notes *notes = nullptr, const FileOps *ops = nullptr);

    SetAside(SetAside &&other) noexcept;
    SetAside &operator=(SetAside &&) = delete;
    // Puts back whatever is still held unless putBack() was already tried, then removes
    // the private folder when it is empty (see removeFolder()).
    ~SetAside();

    Outcome outcome() const { return m_outcome; }
    int error() const { return m_error; }
    // The private folder and the item's name in it.
    int heldIn() const { return m_folder.get(); }
    const QByteArray &name() const { return m_name; }
    // The private folder's name inside `folderFd`: where an item stays when it cannot go
    // anywhere else.
    const QByteArray &folderName() const { return m_folderName; }

    // Renames the held item to `toName` in `toFd`, never replacing (EEXIST). When that
    // fails, the item is still held.
    FileResult moveTo(int toFd, const QByteArray &toName);

    // Renames what is held back into the folder it came from: under its own name when
    // that is free, else under a fresh name nobody could foresee (`putBackAs`), never
    // replacing. The fresh name too where the disk can't rename without replacing and
    // others may write to that folder (FileOps::Claim). Fails only when neither is
    // possible (the folder is gone, say): the item then stays in the private folder,
    // which is kept.
    FileResult putBack();
    // The name the item went back under; empty until putBack() succeeds.
    const QByteArray &putBackAs() const { return m_putBackAs; }

    // Removes the private folder when it is empty and its name still holds the very
    // folder made; a folder holding anything stays. Done by the destructor too.
    void removeFolder();

    // The start of every private folder's name, so that a person coming across one
    // knows whose it is.
    static QByteArray namePrefix() { return QByteArrayLiteral(".tovik-aside-"); }

    // Makes a private folder as take() does, named namePrefix() and 64 random bits, in
    // `inFd`: for a caller that keeps its own notes beside what it sets aside. Its name
    // goes to `name`; -1 with `error` set when none could be made.
    static UniqueFd makeFolder(int inFd, QByteArray *name, int *error, const Notes *notes = nullptr);
    // Whether a folder of `owner` with `mode` can serve as the private folder: ours, and
    // on a file system that keeps modes (`modesKept`) with no access for anyone else.
    static bool privateEnough(uid_t owner, mode_t mode, bool modesKept);
    // The same for the open folder with that stat, which on a disk without ownership
    // (Mounts::withoutOwnership()) serves whatever owner it shows.
    static bool privateEnoughAt(int folderFd, const struct stat &st);
    // `prefix` and 64 random bits, a name nobody can foresee; empty when the system
    // gives no random bytes.
    static QByteArray unforeseeable(const QByteArray &prefix);

private:
    SetAside(int parentFd, const QByteArray &name, int folderFd, const FileOps *ops);
    // 0 or the errno; never replaces.
    int rename(int fromFd, const QByteArray &from, int toFd, const QByteArray &to, FileOps::Claim claim) const;

    int m_parentFd;
    int m_folderFd;
    QByteArray m_name;
    QByteArray m_folderName;
    UniqueFd m_folder;
    const FileOps *m_ops = nullptr;
    Outcome m_outcome = Outcome::Failed;
    int m_error = 0;
    QByteArray m_putBackAs;
    bool m_putBackTried = false;
};
