#include "trashwatch.h"

#include <QDir>
#include <QFileInfo>

TrashWatch::TrashWatch(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_folder(QDir::cleanPath(folder))
{
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString &path) {
        const bool before = watchingFolder();
        // A folder that was removed drops out of the watch; wait for it to come back.
        arm();
        // Its appearance is a change too, however many levels appeared at once.
        if (path == m_folder || (!before && watchingFolder()))
            emit changed();
    });
    arm();
}

bool TrashWatch::watchingFolder() const
{
    return m_watcher.directories().contains(m_folder);
}

void TrashWatch::arm()
{
    // Settles on the deepest folder that exists. A level made between finding that
    // folder and watching it raises no event in either watch, so the search runs
    // again after each change of watch until it finds the same folder (bounded, for a
    // path whose levels keep coming and going).
    for (int round = 0; round < 32 && !watchingFolder(); ++round) {
        QString target = m_folder;
        while (!QFileInfo(target).isDir() && target != QLatin1String("/"))
            target = QFileInfo(target).path();
        const QStringList watched = m_watcher.directories();
        if (watched == QStringList{target})
            return;
        if (!watched.isEmpty())
            m_watcher.removePaths(watched);
        m_watcher.addPath(target);
    }
}
