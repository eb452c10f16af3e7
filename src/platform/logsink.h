#pragma once

#include <QString>

// The levels of the activity log, from least to most severe.
enum class LogLevel { Debug, Default, Error, Fault };

// Where activity-log lines go. Production writes to syslog; tests capture. The
// subsystem is Tovik's own identifier; the category groups lines ("app", "scan",
// "remove"). Must be callable from any thread.
class LogSink
{
public:
    virtual ~LogSink() = default;

    virtual bool isEnabled(const QString &category, LogLevel level) const = 0;
    virtual void write(const QString &category, LogLevel level, const QString &line) = 0;
};

// syslog(3) under the identifier "tovik"; the line is passed as an argument, never
// as the format, so a "%" in a path stays text.
class SyslogSink final : public LogSink
{
public:
    SyslogSink();
    bool isEnabled(const QString &category, LogLevel level) const override;
    void write(const QString &category, LogLevel level, const QString &line) override;
};
