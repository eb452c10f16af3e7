#pragma once

#include "core/analyzeresult.h"
#include "core/filewalker.h"
#include "core/storagewalk.h"

#include <QList>
#include <QString>

#include <vector>

namespace StorageDetail {

// A hit with where it was found, so that among files of one size the order of the
// listing decides, as if each child had been walked alone and the hits laid end to end.
struct RankedHit
{
    Hit hit;
    qsizetype child = 0; // place in the listing
    qsizetype rank = 0;  // order within that child's own largest files
};

// Among files of one size the earlier in the listing ranks first.
bool ranksBefore(const RankedHit &a, const RankedHit &b);

// One folder's entries, in the order they were measured, each with its place in the
// listing (`listedAt`) and its identity; its largest files, unsorted, in `hits`.
// `refuse`: as AnalyzeScanner::scanFolder takes it.
AnalyzeResult analyzeFolder(const QString &path, const FileWalker::Refusal &refuse, std::vector<RankedHit> &hits,
                            std::vector<qsizetype> &listedAt);

// Largest first; among equal sizes the earlier in the listing first. Sorts an order
// of indices and moves each entry once, so that no second list of entries is ever held.
void sortBySize(QList<AnalyzeEntry> &entries, const std::vector<qsizetype> &listedAt);

} // namespace StorageDetail
