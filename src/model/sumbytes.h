#pragma once

#include <QList>

// The bytes of every record of a list, each record's `b` field added up.
template <typename T>
qint64 sumBytes(const QList<T> &items)
{
    qint64 sum = 0;
    for (const T &item : items)
        sum += item.b;
    return sum;
}
