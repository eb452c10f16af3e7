#pragma once

#include <QString>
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

    bool operator==(const ResidueRow &) const = default;
};
