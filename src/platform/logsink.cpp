/*
 * Sends activity-log lines to syslog: each level maps to a syslog priority, and isEnabled admits a
 * level only when the process's current log mask includes that priority.
 */
#include "platform/logsink.h"

#include <syslog.h>

namespace {

int priority(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug:
        return LOG_DEBUG;
    case LogLevel::Default:
        return LOG_NOTICE;
    case LogLevel::Error:
        return LOG_ERR;
    case LogLevel::Fault:
        return LOG_CRIT;
    }
    // Reached only by a value outside the four levels.
    return LOG_NOTICE;
}

} // namespace

SyslogSink::SyslogSink()
{
    openlog("tovik", LOG_PID, LOG_USER);
}

bool SyslogSink::isEnabled(const QString &, LogLevel level) const
{
    // setlogmask(0) only reads the mask.
    return (setlogmask(0) & LOG_MASK(priority(level))) != 0;
}

void SyslogSink::write(const QString &category, LogLevel level, const QString &line)
{
    const QByteArray text = (category + QStringLiteral(": ") + line).toUtf8();
    syslog(priority(level), "%s", text.constData());
}
