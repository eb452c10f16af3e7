/*
 * Guards the list with a mutex so that writers on several threads and a test reading entries()
 * each see whole entries. The level check needs no lock because the threshold is set only at
 * construction.
 */
#include "platform/capturinglogsink.h"

bool CapturingLogSink::isEnabled(const QString &, LogLevel level) const
{
    return level >= m_minimumLevel;
}

void CapturingLogSink::write(const QString &category, LogLevel level, const QString &line)
{
    const QMutexLocker lock(&m_mutex);
    m_entries.append({category, level, line});
}

QList<CapturingLogSink::Entry> CapturingLogSink::entries() const
{
    const QMutexLocker lock(&m_mutex);
    return m_entries;
}

void CapturingLogSink::clear()
{
    const QMutexLocker lock(&m_mutex);
    m_entries.clear();
}
