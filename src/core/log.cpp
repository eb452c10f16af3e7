/*
 * Writes each activity-log message through one sink, chosen per call: an injected LogSink if
 * setSink() installed one, else a process-wide syslog sink. Each message function picks a logger
 * (scan, remove or app), a level, and a lambda that builds the text. emitLine asks the sink
 * whether that category and level are enabled and only then runs the lambda and writes. Paths
 * arrive as bytes and become text through shownPath().
 */
#include "core/log.h"

#include "platform/pathtext.h"

#include <atomic>

namespace {

std::atomic<LogSink *> &currentSink()
{
    // The atomic pointer lets setSink() swap sinks while other threads log; null means syslog.
    static std::atomic<LogSink *> sink{nullptr};
    return sink;
}

LogSink &sink()
{
    // Built on the first line logged, whether or not a sink was injected.
    static SyslogSink syslogSink;
    // Acquire pairs with the exchange in setSink(), so a sink installed before it was published is
    // seen whole.
    LogSink *injected = currentSink().load(std::memory_order_acquire);
    return injected ? *injected : syslogSink;
}

// The line is made only after the level was found enabled.
template<typename MakeLine>
void emitLine(const Log::Logger &logger, LogLevel level, MakeLine makeLine)
{
    // The sink is looked up once, so isEnabled and write go to the same sink even if setSink()
    // runs in between.
    LogSink &target = sink();
    if (target.isEnabled(logger.category, level))
        target.write(logger.category, level, makeLine());
}

// QString::arg with several strings substitutes in one pass, so a "%1" inside a path
// is never taken for a placeholder.
QString n(qint64 value)
{
    return QString::number(value);
}

} // namespace

const Log::Logger &Log::scan()
{
    // Each logger is built on its first call, and the same object is returned after that.
    static const Logger logger{subsystem, QStringLiteral("scan")};
    return logger;
}

const Log::Logger &Log::remove()
{
    static const Logger logger{subsystem, QStringLiteral("remove")};
    return logger;
}

const Log::Logger &Log::app()
{
    static const Logger logger{subsystem, QStringLiteral("app")};
    return logger;
}

LogSink *Log::setSink(LogSink *sink)
{
    // Returns the previous pointer so a test can put it back; nothing is deleted here.
    return currentSink().exchange(sink, std::memory_order_acq_rel);
}

// Each path goes into its line as shownPath() draws it: the line stays one line and reads
// in its own order whatever the name holds (controls, direction marks and stray bytes
// become escapes).
void Log::refused(const QByteArray &path, const QString &reason)
{
    emitLine(remove(), LogLevel::Error, [&] { return QStringLiteral("refused %1: %2").arg(shownPath(path), reason); });
}

void Log::failed(const QByteArray &path, const QString &error)
{
    emitLine(remove(), LogLevel::Error, [&] { return QStringLiteral("failed %1: %2").arg(shownPath(path), error); });
}

void Log::purgeRefused(const QByteArray &path, const QString &reason)
{
    // Logged at Fault, unlike refused(), which uses Error.
    emitLine(remove(), LogLevel::Fault,
             [&] { return QStringLiteral("purge refused %1: %2").arg(shownPath(path), reason); });
}

void Log::trashed(const QByteArray &path, qint64 bytes)
{
    emitLine(remove(), LogLevel::Default,
             [&] { return QStringLiteral("trashed %1 (%2 bytes)").arg(shownPath(path), n(bytes)); });
}

void Log::alreadyGone(const QByteArray &path)
{
    // At a disabled Debug level, shownPath() is never called.
    emitLine(remove(), LogLevel::Debug, [&] { return QStringLiteral("already gone ") + shownPath(path); });
}

void Log::changedSinceScan(const QByteArray &path)
{
    emitLine(remove(), LogLevel::Error, [&] { return shownPath(path) + QStringLiteral(" changed since the scan"); });
}

void Log::purgedFromTrash(const QByteArray &path)
{
    emitLine(remove(), LogLevel::Default, [&] { return QStringLiteral("purged from Trash ") + shownPath(path); });
}

void Log::deletedInPlace(const QByteArray &path, qint64 bytes, const QString &why)
{
    emitLine(remove(), LogLevel::Default, [&] {
        // With 2048 bytes, the second placeholder reads "(2048 bytes)"; the three values are
        // substituted together.
        return QStringLiteral("deleted %1 (%2 bytes) where it was: the Trash could not take it (%3)")
            .arg(shownPath(path), n(bytes), why);
    });
}

void Log::trashFolderMissing()
{
    emitLine(remove(), LogLevel::Error,
             [] { return QStringLiteral("could not locate the Trash folder; nothing purged"); });
}

void Log::bulkStarting(const QString &kind, qint64 paths, qint64 bytes)
{
    emitLine(remove(), LogLevel::Default, [&] {
        return QStringLiteral("%1 starting: %2 paths, %3 bytes").arg(kind, n(paths), n(bytes));
    });
}

void Log::bulkFinished(const QString &kind, qint64 moved, qint64 purged, qint64 problems)
{
    emitLine(remove(), LogLevel::Default, [&] {
        // For example, kind "Move" with 3, 1 and 0 reads "Move finished: 3 moved, 1 purged, 0
        // problems".
        return QStringLiteral("%1 finished: %2 moved, %3 purged, %4 problems")
            .arg(kind, n(moved), n(purged), n(problems));
    });
}

void Log::bulkStopped(const QString &kind, qint64 removed, qint64 leftAlone)
{
    emitLine(remove(), LogLevel::Default, [&] {
        return QStringLiteral("%1 stopped by the user: %2 removed, %3 left alone")
            .arg(kind, n(removed), n(leftAlone));
    });
}

void Log::previousRunUnfinished(const QString &record)
{
    // The record is appended rather than passed to arg(), so any "%" in it is written as it is.
    emitLine(remove(), LogLevel::Fault,
             [&] { return QStringLiteral("previous run did not finish: ") + record; });
}

void Log::administratorMoveLeftover(const QByteArray &folder)
{
    emitLine(remove(), LogLevel::Fault, [&] {
        return QStringLiteral("an administrator move did not finish: %1 may hold an item, which only an administrator "
                              "can open; the next administrator move puts it back where it came from")
            .arg(shownPath(folder));
    });
}

void Log::interruptedDeletionFinished(const QString &what)
{
    emitLine(remove(), LogLevel::Default,
             [&] { return QStringLiteral("finished a deletion that was cut short: ") + what; });
}

void Log::interruptedDeletionKept(const QString &what)
{
    emitLine(remove(), LogLevel::Fault,
             [&] { return QStringLiteral("could not finish a deletion that was cut short: ") + what; });
}

void Log::blockedByPrivacy(const QStringList &labels)
{
    // {"A", "B"} gives "blocked by privacy settings: A, B"; an empty list leaves nothing after the
    // colon.
    emitLine(scan(), LogLevel::Default,
             [&] { return QStringLiteral("blocked by privacy settings: ") + labels.join(QStringLiteral(", ")); });
}

void Log::walkIncomplete(const QByteArray &root)
{
    emitLine(scan(), LogLevel::Error, [&] {
        return QStringLiteral("incomplete walk of %1: no descriptors or memory to open some folders")
            .arg(shownPath(root));
    });
}

void Log::accessIntroShown(bool openedSettings)
{
    emitLine(app(), LogLevel::Default, [&] {
        // The flag is written as the word true or false.
        return QStringLiteral("access intro shown, opened settings: ")
            + (openedSettings ? QStringLiteral("true") : QStringLiteral("false"));
    });
}

void Log::updaterState(const std::optional<QString> &feed)
{
    emitLine(app(), LogLevel::Default, [&] {
        // A present feed is written after "feed "; a missing feed gives the inert message.
        return feed ? QStringLiteral("updater enabled, feed ") + *feed
                    : QStringLiteral("updater inert: no signed feed configured for this build");
    });
}

void Log::updateAvailable(qint64 build)
{
    emitLine(app(), LogLevel::Default, [&] { return QStringLiteral("update check: build %1 available").arg(build); });
}

void Log::updateCheckFailed(const QString &message)
{
    emitLine(app(), LogLevel::Error, [&] { return QStringLiteral("update check failed: ") + message; });
}

void Log::updateCurrent()
{
    emitLine(app(), LogLevel::Default, [] { return QStringLiteral("update check: already current"); });
}
