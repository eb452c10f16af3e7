#pragma once

#include "core/installeritem.h"
#include "platform/clock.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

// Disk images and packages lying directly in the user's download folders.
struct InstallerScanner
{
    struct Source
    {
        QByteArray path; // absolute
        QString label;

        bool operator==(const Source &) const = default;
    };

    // The four searched folders, from the table of places at each call.
    static QList<Source> sources();
    // Lower-case extensions of installer files.
    static const QSet<QString> &extensions();
    // Every installer file above 0 bytes, largest first.
    static QList<InstallerItem> scan(const Clock &clock = systemClock());
};
