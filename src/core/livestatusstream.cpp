/*
 * Runs the tool's status watch and delivers each decodable output line as a sample. start() runs
 * from the event loop after construction. outputReady feeds readOutput(), which splits the
 * buffered bytes on line breaks and passes each complete line to takeLine(). exited runs
 * onExited(), which takes a last unterminated line and picks how the stream finishes. A stream
 * that was cancelled, or that delivered any sample, finishes without error.
 */
#include "core/livestatusstream.h"

#include "core/moprocess.h"

LiveStatusStream::LiveStatusStream(const QString &program, const QStringList &arguments,
                                   const Timings &timings, QObject *parent)
    : StatusStream(parent), m_program(program), m_arguments(arguments), m_timings(timings)
{
    // Started from the event loop, so that the consumer has connected by then.
    QMetaObject::invokeMethod(this, &LiveStatusStream::start, Qt::QueuedConnection);
}

LiveStatusStream::~LiveStatusStream()
{
    // m_process is a QPointer, so a process that is already deleted reads as null here.
    if (m_process)
        m_process->end();
}

void LiveStatusStream::cancel()
{
    // Set before ending the process, so output or exit slots that still arrive deliver nothing and
    // finish without error.
    m_cancelled = true;
    if (m_process)
        m_process->end();
    StatusStream::cancel();
}

void LiveStatusStream::start()
{
    // A cancel that comes before the queued start means no process is started.
    if (m_cancelled)
        return;
    auto *process = new MoProcess(m_timings);
    if (const std::optional<MoError> error = process->start(m_program, m_arguments)) {
        finish(error);
        return;
    }
    m_process = process;
    connect(process, &MoProcess::outputReady, this, &LiveStatusStream::readOutput);
    connect(process, &MoProcess::exited, this, &LiveStatusStream::onExited);
    connect(process, &MoProcess::failedToStart, this,
            [this](const QString &description) { finish(MoError::platform(description)); });
}

void LiveStatusStream::readOutput()
{
    if (!m_process)
        return;
    m_partial += m_process->readOutput();
    qsizetype from = 0;
    // With m_partial "a\nb\nc", the lines "a" and "b" are taken, `from` ends at 4, and "c" stays
    // buffered for the next read; the loop stops early once cancelled.
    for (qsizetype newline = m_partial.indexOf('\n'); newline >= 0 && !m_cancelled;
         newline = m_partial.indexOf('\n', from)) {
        if (m_skippingLongLine)
            m_skippingLongLine = false; // the rest of an overlong line ends here
        else
            takeLine(m_partial.sliced(from, newline - from));
        from = newline + 1;
    }
    m_partial.remove(0, from);
    // Only the unterminated tail is checked; once it is dropped, the next line break ends the skip
    // without taking a line.
    if (m_partial.size() > kMaxLineBytes) {
        // Never hold more than one bounded line: drop the rest up to its line break.
        m_partial.clear();
        if (!m_skippingLongLine) {
            m_skippingLongLine = true;
            m_lastDecodingError = QStringLiteral("A line of more than %1 bytes").arg(kMaxLineBytes);
        }
    }
}

void LiveStatusStream::takeLine(const QByteArray &line)
{
    if (m_cancelled)
        return;
    const QString trimmed = QString::fromUtf8(line).trimmed();
    // Whitespace-only lines count neither as a sample nor as an error.
    if (trimmed.isEmpty())
        return;
    QString error;
    const std::optional<StatusResult> sample = decodeStatusResult(trimmed.toUtf8(), &error);
    if (!sample) {
        m_lastDecodingError = error; // a later success does not clear it
        return;
    }
    ++m_delivered;
    deliver(*sample);
}

void LiveStatusStream::onExited(int status)
{
    readOutput();
    if (!m_skippingLongLine && !m_partial.isEmpty())
        takeLine(m_partial); // the last line may lack its line break
    m_partial.clear();
    // The error text is read before m_process is cleared.
    const QString errors = m_process ? m_process->errorText().trimmed() : QString();
    m_process = nullptr;
    // Outcomes in order: cancelled or any sample is success, then a non-zero status, then the last
    // decoding error, then a zero exit with no sample, reported as status 0 with the error text or
    // a fixed message.
    if (m_cancelled || m_delivered > 0)
        finish(std::nullopt);
    else if (status != 0)
        finish(MoError::nonZeroExit(status, errors));
    else if (!m_lastDecodingError.isEmpty())
        finish(MoError::decodingFailure(m_lastDecodingError));
    else
        finish(MoError::nonZeroExit(0, errors.isEmpty() ? QStringLiteral("mo status produced no output") : errors));
}
