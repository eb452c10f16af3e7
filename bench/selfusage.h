#pragma once

#include <QByteArray>
#include <QFile>

// Proportional set size of this process in megabytes: its own pages in full and its
// share of those mapped by others as well; -1 when it cannot be read.
inline double pssMegabytes()
{
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    if (!rollup.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}
