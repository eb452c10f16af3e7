/*
 * Turns one scanned category into the figures its Clean row shows, splitting its bytes into
 * removable and protected using the scan's flag and the exclusion list. cleanRowFigures adds each
 * path once to the total and, through isRemovablePath, to either removable or protected. It then
 * derives palette roles, check state and spoken labels from those sums. While the row is open,
 * pathLine builds the listed path lines, and the rest are reduced to a count.
 */
#include "screens/cleanrowfigures.h"

#include "core/pathsafety.h"
#include "model/displaytext.h"
#include "platform/pathtext.h"
#include "screens/reclaimtexts.h"

namespace {

// Caps the path lines an open row lists; paths beyond it become moreLine.
constexpr int shownPaths = 15;

CleanPathLine pathLine(const CatPath &path)
{
    CleanPathLine line;
    line.id = path.id.toString(QUuid::WithoutBraces);
    line.text = middleTruncated(shownName(path.p()));
    line.textRole = path.prot ? QStringLiteral("label3") : QStringLiteral("label2");
    // When both flags are set, Protected wins over Needs password.
    if (path.prot) {
        line.state = QStringLiteral("Protected");
        line.stateRole = QStringLiteral("green");
    } else if (path.sudo) {
        line.state = QStringLiteral("Needs password");
        line.stateRole = QStringLiteral("label3");
    }
    line.size = bytesText(path.b, path.complete);
    return line;
}

} // namespace

bool isRemovablePath(const CatPath &path, const QStringList &whitelist)
{
    // Exclusion is tested on path.found, not on the display text built from p().
    return !path.prot && !isExcluded(path.found.bytes(), whitelist);
}

CleanRowFigures cleanRowFigures(const Category &category, const QStringList &whitelist,
                                bool selected, bool open, bool isLast)
{
    CleanRowFigures row;
    row.id = category.id;
    row.name = category.name;
    row.desc = category.desc;
    row.sudo = category.sudo;
    row.isSelected = selected;
    row.isOpen = open;
    row.isLast = isLast;
    for (const CatPath &path : category.paths) {
        row.totalBytes += path.b;
        // Completeness is an AND, so one partially measured path makes the sum partial; a category
        // with no paths stays complete.
        row.totalComplete = row.totalComplete && path.complete;
        if (isRemovablePath(path, whitelist)) {
            row.removableBytes += path.b;
            row.removableComplete = row.removableComplete && path.complete;
        } else {
            row.protectedComplete = row.protectedComplete && path.complete;
        }
    }
    // Derived rather than summed, so removable plus protected always equals the total.
    row.protectedBytes = row.totalBytes - row.removableBytes;
    // A zero-byte category is not allProtected, so its checkbox stays enabled.
    row.allProtected = row.totalBytes > 0 && row.removableBytes == 0;

    row.nameRole = selected ? QStringLiteral("label") : QStringLiteral("label2");
    row.sizeText = bytesText(row.removableBytes, row.removableComplete);
    row.sizeRole = row.allProtected ? QStringLiteral("label3")
        : selected                  ? QStringLiteral("label")
                                    : QStringLiteral("label2");
    if (row.protectedBytes >= 1) {
        row.protectedText = row.allProtected
            ? QStringLiteral("All ") + bytesText(row.totalBytes, row.totalComplete) + QStringLiteral(" protected")
            : bytesText(row.protectedBytes, row.protectedComplete) + QStringLiteral(" protected");
    }
    row.checkValue = selectionValue(row.allProtected, selected, row.removableBytes, row.removableComplete);
    row.checkHint = row.allProtected ? QString()
                                     : QStringLiteral("Include this category in the next clean");
    row.summaryLabel = category.name + QStringLiteral(", ") + category.desc + QStringLiteral(", ")
        + bytesText(row.removableBytes, row.removableComplete)
        + (row.protectedBytes < 1 ? QStringLiteral(" removable")
                                  : QStringLiteral(" removable, ") + bytesText(row.protectedBytes, row.protectedComplete)
                                        + QStringLiteral(" protected"));
    row.summaryHint = open ? QStringLiteral("Hides the list of paths")
                           : QStringLiteral("Shows the list of paths");

    if (open) {
        const qsizetype shown = qMin<qsizetype>(category.paths.size(), shownPaths);
        for (qsizetype i = 0; i < shown; ++i)
            row.pathLines.append(pathLine(category.paths.at(i)));
        // Example: 18 paths list 15 lines and "+ 3 smaller paths, also included"; with 15 or
        // fewer, more is zero or below and moreLine stays empty.
        const qsizetype more = category.paths.size() - shownPaths;
        if (more >= 1) {
            row.moreLine = QStringLiteral("+ ") + countedNoun(more, QStringLiteral("smaller path"))
                + QStringLiteral(", also included");
        }
    }
    return row;
}
