#pragma once

#include "platform/mounts.h"
#include "platform/trashbin.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include <sys/types.h>
#include <unistd.h>

// Every Trash of the user's: the home Trash, and on each other mount the Trash at its
// top, as the freedesktop layout has it. An item goes to the Trash on its own mount,
// since a rename crosses none (not even into another mount of the same file system) and
// a copy would not be a move; so this, and no caller, picks the Trash for an item, and
// it lists, counts and empties them all as one.
//
// All functions may run on any thread; the object holds nothing but the home Trash and
// how to read the mounts. What it reads of the mounts is read anew on each call.
class Trashes
{
public:
    using MountList = std::function<QList<MountEntry>()>;

    // The home Trash and the mounts as this process sees them, unless told otherwise;
    // `uid` is whose Trash folders they are.
    Trashes(TrashBin home = TrashBin(), MountList mounts = {}, uid_t uid = ::getuid());

    const TrashBin &home() const { return m_home; }
    const FileOps &ops() const { return m_home.ops(); }

    // The Trash an item goes to, or why it cannot go to one: the home Trash for an
    // item on the home Trash's mount and file system, else the user's Trash at the top
    // of the item's own mount (a bind mount of a folder included), made when missing. The item's path is taken as the bytes
    // the system uses; an item that is itself the top of a mounted file system has none.
    struct Choice
    {
        std::optional<TrashBin> bin;
        QString problem; // without a bin: why, as a plain reason
    };
    Choice trashFor(const QByteArray &path) const;

    // Whether the item at `path` (not followed if a link) lies on the home Trash's mount
    // and file system; false when it cannot be looked at.
    bool onHomeFileSystem(const QByteArray &path) const;

    // The user's Trash folder at the top of a file system, per the freedesktop rules:
    // $topdir/.Trash/$uid when $topdir/.Trash is a folder (not a link) with the sticky
    // bit, else $topdir/.Trash-$uid; each made with mode 0700 when missing, and used only
    // while it is a folder of `uid`'s, not a link, that no one else may write to. None
    // with the reason otherwise.
    //
    // This and topTrashesAt() are what trashFor(), all() and holding() ask of each mount;
    // they are public so that tests reach the rules at any folder, for any uid, without
    // mounting a file system.
    struct TopChoice
    {
        QByteArray location;
        QString problem;
    };
    static TopChoice topTrash(const QByteArray &topdir, uid_t uid);
    // The Trash folders at the top that may hold the user's items now, made of nothing.
    static QList<QByteArray> topTrashesAt(const QByteArray &topdir, uid_t uid);

    // The home Trash first, then the user's Trash at the top of each other mount of a
    // local file system that has one, once however many mounts reach it: what a file
    // manager's Trash view shows.
    QList<TrashBin> all() const;
    // The files/ folders whose changes show new items: those of all() and those of the
    // top Trashes not made yet on the other local mounts, waited for at their top.
    QList<QByteArray> watchedFolders() const;

    // The Trash whose files/ directly holds `landed`; none when none of the user's does.
    std::optional<TrashBin> holding(const QByteArray &landed) const;

    // TrashBin's, in whichever Trash holds `landed` (EPERM, none or EINVAL when none does).
    bool holds(const QByteArray &landed) const { return holding(landed).has_value(); }
    std::optional<FileId> identify(const QByteArray &landed) const;
    FileResult erase(const QByteArray &landed, std::optional<FileId> expected = std::nullopt) const;
    FileResult erase(const TrashEntry &entry) const;
    FileResult putBack(const QByteArray &landed, FileId expected, const QByteArray &destination) const;

    // The entries of every Trash of all(). None when the home Trash cannot be read;
    // another one that cannot be read is left out.
    std::optional<QList<TrashEntry>> list() const;
    // TrashBin's tidy in each Trash of all(): the sum removed, the soonest next due. A
    // Trash that `own` names but all() no longer holds (its disk gone, or no longer the
    // user's) is not opened for it.
    TrashBin::PhantomTidy removePhantomInfo(std::chrono::milliseconds minAge = TrashBin::phantomMinAge,
                                            const QList<OwnRecord> &own = {}) const;

private:
    QList<MountEntry> mounts() const;
    std::optional<Mounts::Place> homePlace() const;
    std::optional<MountEntry> mountOf(const QByteArray &path, const Mounts::Place &place) const;
    struct LocalMount
    {
        MountEntry mount;
        Mounts::Place top; // where its mount point lies
    };
    QList<LocalMount> otherLocalMounts() const;
    TrashBin binAt(const QByteArray &location) const;

    TrashBin m_home;
    MountList m_mounts;
    uid_t m_uid;
};
