#pragma once

#include "sentinel.h"

#include <QString>

#include <memory>

namespace tovik::test {

// What removal tests stand on: a fresh home per test and, outside it, a sentinel tree
// that every test must leave intact. A test calls resetHome() in init() and checks
// m_sentinel->intact() in cleanup().
class SentinelHome
{
protected:
    QString m_home;
    std::unique_ptr<SentinelTree> m_sentinel;

    void resetHome();
    QString home(const QString &relative) const { return m_home + QLatin1Char('/') + relative; }
};

} // namespace tovik::test
