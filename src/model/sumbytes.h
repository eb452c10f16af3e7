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

// Whether every record's `b` is whole: false when a walk could not count all of one
// (its `complete` field). A record without that field (an installer is one file) is
// always whole.
template <typename T>
bool allComplete(const QList<T> &items)
{
    if constexpr (requires(const T &item) { item.complete; }) {
        for (const T &item : items)
            if (!item.complete)
                return false;
    }
    return true;
}
