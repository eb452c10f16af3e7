#pragma once

#include "platform/uniquefd.h"

#include <QObject>

class QSocketNotifier;

// Tells when this process's mounts change: a disk mounted or unmounted, a folder bound,
// a mount moved. The kernel marks /proc/self/mountinfo as having an exceptional
// condition after each change until it is next polled, so nothing is read or woken
// between changes; several changes close together may be told once.
class MountWatch : public QObject
{
    Q_OBJECT

public:
    explicit MountWatch(QObject *parent = nullptr);
    ~MountWatch() override;

signals:
    void changed();

private:
    UniqueFd m_mountinfo;
    QSocketNotifier *m_notifier = nullptr;
};
