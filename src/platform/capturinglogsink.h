/*
 * Declares a test sink whose level threshold is fixed when it is built; each line it accepts is
 * kept as an Entry that compares field by field.
 */
#pragma once

#include "platform/logsink.h"

#include <QList>
#include <QMutex>

// Keeps every line for tests to look at. Levels below minimumLevel count as disabled.
class CapturingLogSink final : public LogSink
{
public:
    struct Entry
    {
        QString category;
        LogLevel level = LogLevel::Default;
        QString line;
        // Defaulted equality lets a test compare the captured list with an expected one directly.
        bool operator==(const Entry &) const = default;
    };

    explicit CapturingLogSink(LogLevel minimumLevel = LogLevel::Debug) : m_minimumLevel(minimumLevel) {}

    bool isEnabled(const QString &category, LogLevel level) const override;
    // The level is not checked here: write keeps whatever it is given, and the filtering happens
    // in isEnabled.
    void write(const QString &category, LogLevel level, const QString &line) override;

    QList<Entry> entries() const;
    void clear();

private:
    LogLevel m_minimumLevel;
    // Mutable so that the const entries() can lock it.
    mutable QMutex m_mutex;
    QList<Entry> m_entries;
};
