#pragma once

#include "platform/capturinglogsink.h"

#include <QString>

namespace tovik::test {

// Whether the sink holds exactly this line, at any level and in any category.
inline bool logged(const CapturingLogSink &log, const QString &line)
{
    for (const CapturingLogSink::Entry &entry : log.entries()) {
        if (entry.line == line)
            return true;
    }
    return false;
}

} // namespace tovik::test
