#pragma once

#include "platform/logsink.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The activity log: one function per message, so that each message's wording, level
// and category live in one place and callers pass only values. Callable from any
// thread. No text is built for a level the sink has disabled. Every argument is
// written whole, unredacted; a path is given as its bytes and written as shownName()
// shows it, so that no name can break a line in two or read as another.
class Log
{
public:
    // Tovik's own identifier, the subsystem of every line.
    static inline const QString subsystem = QStringLiteral("org.tovik.Tovik");

    struct Logger
    {
        QString subsystem;
        QString category;
    };
    static const Logger &scan();
    static const Logger &remove();
    static const Logger &app();

    // Sends every line to the given sink (which must outlive its use), or to syslog
    // again when given nullptr; returns the sink used before. For tests.
    static LogSink *setSink(LogSink *sink);

    static void refused(const QByteArray &path, const QString &reason);
    static void failed(const QByteArray &path, const QString &error);
    static void purgeRefused(const QByteArray &path, const QString &reason);
    static void trashed(const QByteArray &path, qint64 bytes);
    static void alreadyGone(const QByteArray &path);
    // Another item stands at the path, or its folder is another, than the scan found.
    static void changedSinceScan(const QByteArray &path);
    static void purgedFromTrash(const QByteArray &path);
    // Deleted for good where it was, since no Trash could take it (`why`).
    static void deletedInPlace(const QByteArray &path, qint64 bytes, const QString &why);
    static void trashFolderMissing();
    static void bulkStarting(const QString &kind, qint64 paths, qint64 bytes);
    static void bulkFinished(const QString &kind, qint64 moved, qint64 purged, qint64 problems);
    static void bulkStopped(const QString &kind, qint64 removed, qint64 leftAlone);
    static void previousRunUnfinished(const QString &record);
    // A private folder of the administrator move's, left in the Trash folder by a move
    // that was cut short: what it holds is out of the user's reach until the next move.
    static void administratorMoveLeftover(const QByteArray &folder);
    // A deletion in place that a kill cut short, finished at a start, or left as it is
    // (`what` says where and why).
    static void interruptedDeletionFinished(const QString &what);
    static void interruptedDeletionKept(const QString &what);
    static void blockedByPrivacy(const QStringList &labels);
    // A walk left folders out: the process had no descriptors or memory to open them.
    static void walkIncomplete(const QByteArray &root);
    static void accessIntroShown(bool openedSettings);
    static void updaterState(const std::optional<QString> &feed);
    // The three outcomes of a finished update check.
    static void updateAvailable(qint64 build);
    static void updateCheckFailed(const QString &message);
    static void updateCurrent();
};
