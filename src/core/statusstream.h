#pragma once

#include "core/moerror.h"
#include "core/statusresult.h"

#include <QObject>

#include <optional>

// A running status watch: one decoded sample per output line, then one end, with
// or without an error. Samples are handed on as they come; none is dropped.
// The base class is what a consumer sees and what a fake runner drives in tests.
class StatusStream : public QObject
{
    Q_OBJECT

public:
    explicit StatusStream(QObject *parent = nullptr) : QObject(parent) {}

    // Stops the stream: no sample or error follows, and it ends without an error.
    virtual void cancel();

    // Used by the producer.
    void deliver(const StatusResult &sample);
    void finish(const std::optional<MoError> &error);

signals:
    void sampleReceived(const StatusResult &sample);
    void finished(const std::optional<MoError> &error);

private:
    bool m_finished = false;
};
