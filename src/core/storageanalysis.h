#pragma once

#include "core/analyzeresult.h"
#include "core/filewalker.h"
#include "platform/clock.h"

#include <QList>
#include <QString>

// The storage analysis behind the Analyze screen.
struct AnalyzeScanner
{
    struct Location
    {
        QString label;
        QByteArray path; // absolute
        bool oldDownloads = false; // only the items older than 90 days count

        bool operator==(const Location &) const = default;
    };

    struct Capacity
    {
        qint64 available = 0;
        qint64 total = 0;

        bool operator==(const Capacity &) const = default;
    };

    struct Overview
    {
        AnalyzeResult result;
        qint64 free = 0; // bytes available on the home volume

        bool operator==(const Overview &) const = default;
    };

    // The eleven fixed places, built from the current home folder.
    static QList<Location> locations();
    static Overview scanOverview(const Clock &clock = systemClock());
    // `refuse`: folders its walks take as ones the system will not open (see
    // FileWalker::Options).
    static AnalyzeResult scanFolder(const QString &path, const FileWalker::Refusal &refuse = {});
    // Of the home volume; 0 for both when it cannot be read.
    static Capacity volumeCapacity();
};
