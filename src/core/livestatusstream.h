#pragma once

#include "core/statusstream.h"
#include "platform/timings.h"

#include <QByteArray>
#include <QPointer>
#include <QStringList>

class MoProcess;

// The status watch on a real child process. It has no time limit: it ends when the
// tool ends, when it is cancelled, or when it is deleted.
class LiveStatusStream : public StatusStream
{
    Q_OBJECT

public:
    // A line longer than this is no sample; it is skipped like any undecodable line.
    static constexpr qsizetype kMaxLineBytes = 1024 * 1024;

    LiveStatusStream(const QString &program, const QStringList &arguments, const Timings &timings,
                     QObject *parent = nullptr);
    ~LiveStatusStream() override;

    void cancel() override;

private:
    void start();
    void readOutput();
    void takeLine(const QByteArray &line);
    void onExited(int status);

    QString m_program;
    QStringList m_arguments;
    Timings m_timings;
    QPointer<MoProcess> m_process;
    QByteArray m_partial;
    bool m_skippingLongLine = false;
    bool m_cancelled = false;
    qint64 m_delivered = 0;
    QString m_lastDecodingError;
};
