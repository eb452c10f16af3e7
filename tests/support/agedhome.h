#pragma once

#include "platform/clock.h"

#include <QDateTime>
#include <QString>

namespace tovik::test {

// The moment scanner tests count ages back from, and a clock stopped there.
inline const QDateTime fixedNow = QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
inline Clock fixedClock()
{
    return [] { return fixedNow; };
}

// For scanner tests: a fresh home per test (resetHome() in init()) and files in it
// whose age is counted back from fixedNow.
class AgedHome
{
protected:
    QString m_home;

    void resetHome();
    // A file of exactly `bytes` bytes at `relative` under the home, last changed
    // `secondsAgo` before fixedNow (negative: in the future).
    void file(const QString &relative, qint64 bytes, qint64 secondsAgo = 0) const;
};

} // namespace tovik::test
