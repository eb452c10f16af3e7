#pragma once

#include "core/scannedpath.h"
#include "model/trashattempt.h"

#include <QString>
#include <QUuid>

// One file the Analyze screen moved to the Trash, kept so that it can be put back.
struct AnalyzeUndoRecord
{
    QUuid id;
    QString name;      // shown in notices
    ScannedPath from;  // where it came from, as the analysis found it
    qint64 bytes = 0;  // the size the screen reported
    TrashLanding trashedTo; // where it landed in the Trash, and which item it was

    const QString &path() const { return from.shown(); }

    bool operator==(const AnalyzeUndoRecord &) const = default;
};
