#pragma once

#include "model/trashattempt.h"

#include <QString>
#include <QUuid>

// One file the Analyze screen moved to the Trash, kept so that it can be put back.
struct AnalyzeUndoRecord
{
    QUuid id;
    QString name;      // shown in notices
    QString path;      // where it came from, as the screen gave it
    qint64 bytes = 0;  // the size the screen reported
    TrashLanding trashedTo; // where it landed in the Trash, and which item it was
    QByteArray pathBytes;   // where it came from, as the bytes the analysis read

    bool operator==(const AnalyzeUndoRecord &) const = default;
};
