#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// Which of the folders that privacy protection may withhold exist but cannot be read.
struct DiskAccess
{
    struct Location
    {
        QString id;    // short lower-case key
        QString label; // shown to the user
        QByteArray url; // absolute path of the folder

        bool operator==(const Location &) const = default;
    };

    // Lists a folder's entries; false when the listing fails.
    using Lister = std::function<bool(const QByteArray &path)>;

    // The five locations, built from the current home folder.
    static QList<Location> locations();
    // Those that exist as folders but cannot be listed, in table order.
    static QList<Location> blockedLocations(const Lister &canList = listable);
    static bool listable(const QByteArray &path);
};
