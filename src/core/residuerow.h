#pragma once

#include "core/scannedpath.h"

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
    ScannedPath found; // the item, home as "~", as the scan found it
    bool shared = false;
    std::optional<QString> sharedWith; // the other application's name when shared
    // Further items removed with this one, home as "~", as the scan found them: the rest
    // of a launcher entry's files, or another folder of the same kind under another
    // spelling of the name.
    QList<ScannedPath> moreFound;
    bool complete = true; // false when `n` and `b` are at least what the items hold (see Measured)

    // The full path, home as "~".
    const QString &p() const { return found.shown(); }
    QStringList more() const;

    bool operator==(const ResidueRow &) const = default;
};
