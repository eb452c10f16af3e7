#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

// Tells when the entries of a folder change. A folder that does not exist yet is
// waited for: its nearest existing ancestor is watched until it appears, and its
// appearance counts as a change. Lives as long as its owner; never stops on its own.
class TrashWatch : public QObject
{
    Q_OBJECT

public:
    explicit TrashWatch(const QString &folder, QObject *parent = nullptr);

    QString folder() const { return m_folder; }
    // Whether the folder itself is watched (rather than an ancestor, or nothing).
    bool watchingFolder() const;

signals:
    void changed();

private:
    void arm();

    QString m_folder;
    QFileSystemWatcher m_watcher;
};
