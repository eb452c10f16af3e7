/*
 * Samples pass only until the stream ends; finish emits finished once, and cancel finishes without
 * error.
 */
#include "core/statusstream.h"

void StatusStream::cancel()
{
    finish(std::nullopt);
}

void StatusStream::deliver(const StatusResult &sample)
{
    if (!m_finished)
        emit sampleReceived(sample);
}

void StatusStream::finish(const std::optional<MoError> &error)
{
    if (m_finished)
        return;
    m_finished = true;
    emit finished(error);
}
