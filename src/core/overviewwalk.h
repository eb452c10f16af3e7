#pragma once

#include "core/storageanalysis.h"
#include "core/storagewalk.h"

#include <QDateTime>
#include <QList>

#include <vector>

namespace StorageDetail {

// The tag bit of the folders inside Downloads during the overview's walk of the home
// folder; below it, each place's own bit is its index in the table of places.
constexpr int downloadsBit = 31;

// What each of `places` holds, in their order, each its own measure with its largest
// files sorted; `now` tells which downloads are old. At most downloadsBit places.
std::vector<WalkTotals> walkOverview(const QList<AnalyzeScanner::Location> &places, const QDateTime &now);

} // namespace StorageDetail
