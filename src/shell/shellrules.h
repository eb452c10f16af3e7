#pragma once

#include "model/reclaimrow.h"

#include <QString>
#include <QStringList>

// What the shell's views (the tray panel, the sidebar, the access introduction and
// notice) say and allow, worked out from the model's values alone.
class ShellRules
{
public:
    // The access texts, given the labels of the folders that could not be read.
    // "some locations" stands for an empty list.
    static QString withheldLocations(const QStringList &names);
    static QString accessIntroBody(const QStringList &names);
    static QString accessIntroSummary(const QStringList &names);
    static QStringList accessIntroSteps();
    static QString accessNoticeTitle(const QStringList &names);
    static QString accessNoticeBody();
    static QString accessNoticeSummary(const QStringList &names);

    // The tray panel's volume header.
    static double usedFraction(qint64 freeSpace, qint64 volumeTotal);
    static QString volumeSummary(const QString &volumeName, qint64 freeSpace, qint64 volumeTotal);
    static QString freeOfText(qint64 volumeTotal);
    // The tray panel's total, and its line of what was left out (empty: no line).
    // `complete`: whether the figure is whole (see Measured::complete).
    static QString reclaimableText(bool totalsLoaded, qint64 reclaimableBytes, bool complete = true);
    static QString protectedLine(bool totalsLoaded, qint64 cleanPurgeTotal, bool complete = true);

    // One summary row of the tray panel. The Trash row empties the Trash (only with
    // something in it and no run under way); the others open their screen.
    struct RowState
    {
        bool trashUnreadable = false;
        bool running = false;
    };
    static bool rowEnabled(const ReclaimRow &row, RowState state);
    static QString rowCountText(const ReclaimRow &row, RowState state);
    static QString rowSummary(const ReclaimRow &row, RowState state);
    static QString rowHint(const ReclaimRow &row, RowState state);

    // The sidebar's size chip of a screen: empty for none, and for a list whose scan
    // has not loaded.
    struct ChipInputs
    {
        bool cleanLoaded = false;
        qint64 cleanTotals = 0;
        bool purgeLoaded = false;
        qint64 purgeBytes = 0;
        qint64 installerBytes = 0;
        bool cleanComplete = true;
        bool purgeComplete = true;
    };
    static QString chip(const QString &screen, const ChipInputs &inputs);
};
