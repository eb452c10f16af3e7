#pragma once

#include "core/analyzeresult.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <vector>

// One breadcrumb segment: its label and the folder it opens ("" is the overview).
struct Crumb
{
    QString name;
    QString path;
    bool operator==(const Crumb &) const = default;
};

// What the Analyze screen shows, worked out from the model's values alone.
class AnalyzeRules
{
public:
    static constexpr double kBarWidth = 120;
    static constexpr int kShownLargeFiles = 6;

    // The path with the home folder written "~", only when it is the home folder or
    // lies inside it: a sibling such as /home/anna beside /home/ann stays whole.
    static QString shownPath(const QString &path, const QString &home);
    // "Computer", then one crumb per folder down to the analysed one; every crumb
    // opens a real ancestor of the analysed folder.
    static QList<Crumb> crumbs(const QString &analyzePath, const QString &home);
    static QString loadingText(const QString &analyzePath, const QString &home);
    static QString statsText(const QString &analyzePath, const AnalyzeResult &result, qint64 freeSpace,
                             const QLocale &locale = QLocale());
    static QList<AnalyzeEntry> sortedEntries(const QList<AnalyzeEntry> &entries, const QString &sortKey);
    // The same order as indices into `entries`, each name made once for the name order.
    static std::vector<qsizetype> sortedOrder(const QList<AnalyzeEntry> &entries, const QString &sortKey);
    static double barWidth(qint64 size, const QList<AnalyzeEntry> &entries);
    // With the greatest size worked out once for all the rows (largestSize()).
    static double barWidth(qint64 size, qint64 largest);
    static qint64 largestSize(const QList<AnalyzeEntry> &entries); // 1 when there are none
    static QString shareText(qint64 size, qint64 totalSize);
    static QString sortLabel(const QString &storedKey);
    static QList<LargeFile> shownLargeFiles(const QList<LargeFile> &files);
    static QString largeFileAccessibleName(const LargeFile &file, bool trashed);
    static QString largeFileAccessibleHint(bool trashed);
};
