#pragma once

#include "platform/runrecords.h"

#include <QList>
#include <QString>

#include <optional>

// The interrupted-run marker: "in-progress.txt" in logsDir() exists exactly while a
// removal run is under way, so that a run cut short by a crash or a power loss is
// reported at the next start. All failures are silent.

// Writes "<UTC stamp>\t<kind>\t<count> paths\tpid <pid>\n" atomically, replacing any
// earlier marker.
void markRunStarted(const QString &kind, qint64 count);

// Removes the marker and the list of the run's Trash records; nothing happens when
// there is none.
void markRunFinished();

// The Trash records an interrupted run noted (RunRecords), its list removed; read at
// the start, before the marker is cleared.
QList<OwnRecord> takeInterruptedRecords();

// Removes what a write of the marker cut short leaves beside it: plain files named
// like its temporary copies, and nothing else (no link, no folder, no other name).
void tidyMarkerLeftovers();

// The marker's line without surrounding blanks, or nothing when there is no marker
// or it holds only blanks.
std::optional<QString> readInterruptedRun();
