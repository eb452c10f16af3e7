/*
 * Runs the live status stream with a hold count: holdStatus adds a hold and starts the stream, and
 * releaseStatus drops one and ends the stream at zero. startStatus runs at most one StatusStream
 * at a time and bumps m_statusGen at each start. Handlers compare their captured generation with
 * it, so a replaced stream's samples and end are ignored. Each sample updates the status and
 * appends to CPU and memory series capped at kSeriesLength.
 */
#include "core/livedata.h"

#include "core/statusstream.h"

#include <QThread>

// The live status stream: one tool process while at least one view holds it.

void LiveData::setStatusRefs(int refs)
{
    Q_ASSERT(QThread::currentThread() == thread());
    // Clamped at zero, so an extra release cannot make the count negative.
    refs = std::max(refs, 0);
    if (m_statusRefs == refs)
        return;
    m_statusRefs = refs;
    emit statusRefsChanged();
}

void LiveData::setPollInterval(int seconds)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_pollInterval == seconds)
        return;
    const int previous = m_pollInterval;
    m_pollInterval = seconds;
    emit pollIntervalChanged();
    pollIntervalChangedFrom(previous);
}

void LiveData::pollIntervalChangedFrom(int previous)
{
    // Nobody watching: the new interval applies at the next start.
    if (m_pollInterval == previous || m_statusRefs < 1)
        return;
    cancelStatusTask();
    startStatus();
}

void LiveData::setStatusTask(StatusStream *task)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_statusTask == task)
        return;
    m_statusTask = task;
    emit statusTaskChanged();
}

void LiveData::setStatusError(const std::optional<QString> &error)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_statusError == error)
        return;
    m_statusError = error;
    emit statusErrorChanged();
}

void LiveData::startStatus()
{
    // Does nothing while a stream runs or when nobody holds one.
    if (m_statusTask || m_statusRefs < 1)
        return;
    setStatusError(std::nullopt);
    const quint64 generation = ++m_statusGen;
    StatusStream *stream = m_runner->statusStream(m_pollInterval, this);
    // Samples and the end of a stream that was replaced meanwhile are dropped.
    connect(stream, &StatusStream::sampleReceived, this, [this, generation](const StatusResult &sample) {
        if (generation == m_statusGen)
            statusSample(sample);
    });
    // Every stream is deleted after it ends, but only the current generation clears the task and
    // may set an error.
    connect(stream, &StatusStream::finished, this, [this, generation, stream](const std::optional<MoError> &error) {
        streamEnded(generation, error);
        stream->deleteLater();
    });
    setStatusTask(stream);
}

void LiveData::streamEnded(quint64 generation, const std::optional<MoError> &error)
{
    if (generation != m_statusGen)
        return;
    if (error)
        setStatusError(userMessage(*error));
    if (m_statusTask)
        setStatusTask(nullptr);
}

void LiveData::statusSample(const StatusResult &sample)
{
    m_status = sample;
    emit statusChanged(); // at every sample, even an equal one
    // A sample clears any earlier error.
    setStatusError(std::nullopt);
    m_cpuSeries.append(sample.cpu.usage);
    // Keeps the newest kSeriesLength values: at 61 values, the first one is removed.
    if (m_cpuSeries.size() > kSeriesLength)
        m_cpuSeries.remove(0, m_cpuSeries.size() - kSeriesLength);
    emit cpuSeriesChanged();
    m_memSeries.append(sample.memory.usedPercent);
    if (m_memSeries.size() > kSeriesLength)
        m_memSeries.remove(0, m_memSeries.size() - kSeriesLength);
    emit memSeriesChanged();
}

void LiveData::cancelStatusTask()
{
    StatusStream *stream = m_statusTask;
    if (!stream)
        return;
    // Disconnected before cancel, so the end it signals cannot set an error for a stream that was
    // deliberately stopped.
    stream->disconnect(this);
    stream->cancel();
    stream->deleteLater();
    setStatusTask(nullptr);
}

void LiveData::releaseStatus()
{
    setStatusRefs(m_statusRefs - 1);
    if (m_statusRefs == 0)
        cancelStatusTask();
}

void LiveData::holdStatus()
{
    setStatusRefs(m_statusRefs + 1);
    // The count rises first, so that startStatus sees a holder.
    startStatus();
}

void LiveData::restartStatus()
{
    cancelStatusTask();
    startStatus();
}
