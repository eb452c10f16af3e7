#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>

#include <memory>

class MountWatch;
class Trashes;
class TrashWatch;

// Every Trash of the user's watched for entries coming and going: the home Trash, and
// the Trash at the top of each other local file system, waited for at that top until
// it is made. Mounts come and go while the program runs (a stick plugged in, a disk
// unmounted), so each change of them has the set read again and the watches follow it:
// a Trash on a file system mounted later is watched from then on, and one whose file
// system went is no longer.
class TrashWatches : public QObject
{
    Q_OBJECT

public:
    explicit TrashWatches(std::shared_ptr<const Trashes> trashes, QObject *parent = nullptr);
    ~TrashWatches() override;

    // The files/ folders watched now, the home Trash's first.
    QList<QByteArray> folders() const;

signals:
    // Entries came or went in a Trash watched.
    void changed();
    // A Trash came or went with its file system, or a watched path reaches another
    // folder than before: the Trashes are to be listed again, though no entry moved.
    void trashesChanged();

private:
    void mountsChanged();
    void readTopTrashes();
    bool follow(const QList<QByteArray> &folders);

    std::shared_ptr<const Trashes> m_trashes;
    MountWatch *m_mounts = nullptr;
    TrashWatch *m_home = nullptr;
    QHash<QByteArray, TrashWatch *> m_tops;
    bool m_reading = false;
    bool m_readAgain = false;
};
