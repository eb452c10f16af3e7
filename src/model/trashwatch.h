#pragma once

#include "platform/uniquefd.h"

#include <QByteArray>
#include <QObject>

#include <utility>

#include <sys/types.h>

class QSocketNotifier;

// Tells when the entries of a folder change. A folder that does not exist yet is
// waited for: its nearest existing ancestor is watched until it appears, and its
// appearance counts as a change. Lives as long as its owner; never stops on its own.
//
// The folder is the bytes the system uses. QFileSystemWatcher takes text and encodes
// it again, which turns a path that is not UTF-8 (a disk mounted under such a name)
// into another path: the watch is made with inotify on the bytes themselves.
class TrashWatch : public QObject
{
    Q_OBJECT

public:
    explicit TrashWatch(const QByteArray &folder, QObject *parent = nullptr);
    ~TrashWatch() override;

    QByteArray folder() const { return m_folder; }
    // Whether the folder itself is watched (rather than an ancestor, or nothing).
    bool watchingFolder() const { return m_wd >= 0 && m_watched == m_folder; }

    // A mount made or removed over the folder or a folder above it changes what its
    // path reaches, and the watch, held on the folder itself, tells nothing of it: the
    // owner calls this when the mounts change. Watches what the path reaches now; true
    // when that is another folder than before. A folder that appeared meanwhile is a
    // change, as when its own event tells it.
    bool recheck();

signals:
    void changed();

private:
    void arm();
    void unwatch();
    void readEvents();

    QByteArray m_folder;
    UniqueFd m_inotify;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_watched; // the folder, or the ancestor waited at
    std::pair<dev_t, ino_t> m_watchedId{}; // what that path reached when the watch was made
    int m_wd = -1;
};
