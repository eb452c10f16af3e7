/*
 * Gives each scanner test a fresh home, then writes files of given size there, dated back from
 * fixedNow.
 */
#include "agedhome.h"

#include "filetree.h"
#include "testhome.h"

namespace tovik::test {

void AgedHome::resetHome()
{
    m_home = freshHome();
}

void AgedHome::file(const QString &relative, qint64 bytes, qint64 secondsAgo) const
{
    writeAged(m_home + QLatin1Char('/') + relative, bytes, fixedNow.addSecs(-secondsAgo));
}

} // namespace tovik::test
