#pragma once

#include "platform/fileops.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// One place where an application keeps files.
struct ResidueRow
{
    QUuid id;
    QString loc;   // the place's label, such as "Caches"
    qint64 n = 0;  // files, as measure() counts them
    qint64 b = 0;  // bytes, as measure() counts them
    QString p;     // full path, home as "~"
    bool shared = false;
    std::optional<QString> sharedWith; // the other application's name when shared
    // Further items removed with this one, home as "~": the rest of a launcher entry's
    // files, or another folder of the same kind under another spelling of the name.
    QStringList more;
    ScanId scanned;                    // the item at p as the scan found it
    QList<ScanId> moreScanned;         // the items at more, in order, as the scan found them
    QByteArray pathBytes;              // p as the bytes the scan read (see pathBytesFor())
    QList<QByteArray> moreBytes;       // the items at more, in order, likewise

    bool operator==(const ResidueRow &) const = default;
};
