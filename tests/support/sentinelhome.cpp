/*
 * Gives each test a fresh home and a new sentinel tree.
 */
#include "sentinelhome.h"

#include "testhome.h"

namespace tovik::test {

void SentinelHome::resetHome()
{
    m_home = freshHome();
    m_sentinel = std::make_unique<SentinelTree>();
}

} // namespace tovik::test
