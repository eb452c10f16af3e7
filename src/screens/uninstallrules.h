#pragma once

#include "core/residuerow.h"
#include "core/uninstallapp.h"

#include <QList>
#include <QSet>
#include <QString>

// What the Uninstall screen and its detail pane show, worked out from the model's
// values alone so that every text and order can be checked without a window.
class UninstallRules
{
public:
    // The applications the list shows: those whose name holds the trimmed query (in
    // any letter case), ordered by name for "Name", else largest first by the tool's
    // size text. Both orders are stable.
    static QList<UninstallApp> visibleApps(const QList<UninstallApp> &apps, const QString &query,
                                           const QString &sortKey);
    static QString countText(qsizetype visible);
    // Empty when nothing is checked.
    static QString selectedText(qsizetype checked);
    static bool allChecked(const QList<UninstallApp> &visible, const QSet<QString> &checked);
    static QString selectAllText(const QList<UninstallApp> &visible, const QSet<QString> &checked);
    static QString secondLine(const UninstallApp &app);
    static QString sizeText(const UninstallApp &app);
    static QString checkAccessibilityValue(bool checked);

    static QString detailLine(const UninstallApp &app);
    static QString installedDateText(const QDateTime &date);
    static QString summary(const QList<ResidueRow> &rows, bool loading);
    static QString footerNote(bool keepInTrash);
    static QString buttonTitle(qsizetype checked);
    static QString leftoverCountText(const ResidueRow &row);
    // Empty for a place no other application uses.
    static QString sharingTag(const ResidueRow &row);
    static QString sharingNote(const ResidueRow &row);
};
