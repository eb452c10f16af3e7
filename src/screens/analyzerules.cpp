/*
 * Stateless functions that turn analyze model values into the screen's texts, breadcrumbs, orders
 * and bar widths. Ordering is worked out as indices into the entries (sortedOrder);
 * sortedEntries() and the entry list build on it. Bars scale against the largest size, so the
 * largest entry is kBarWidth wide.
 */
#include "screens/analyzerules.h"

#include "core/formatbytes.h"
#include "model/displaytext.h"
#include "platform/pathtext.h"
#include "platform/platformwords.h"
#include "screens/namecompare.h"

#include <algorithm>
#include <numeric>

namespace {

bool isUnderHome(const QString &path, const QString &home)
{
    // Without this, an empty home would match every absolute path ("/etc" shown as "~/etc"), and a
    // home of "/" would show the root itself as "~".
    if (home.isEmpty() || home == u'/')
        return false;
    return path == home || path.startsWith(home + u'/');
}

} // namespace

QString AnalyzeRules::shownPath(const QString &path, const QString &home)
{
    // With home "/home/ann", "/home/ann/Music" becomes "~/Music" and "/home/ann" becomes "~".
    return isUnderHome(path, home) ? u'~' + path.mid(home.size()) : path;
}

QList<Crumb> AnalyzeRules::crumbs(const QString &analyzePath, const QString &home)
{
    // The first crumb's empty path is the overview.
    QList<Crumb> out{{QStringLiteral("Computer"), QString()}};
    if (analyzePath.isEmpty())
        return out;
    const bool underHome = isUnderHome(analyzePath, home);
    // For home "/home/ann" and "/home/ann/Music/Rock", the crumbs are Computer, "~" (/home/ann),
    // Music (/home/ann/Music) and Rock. Outside home, acc starts empty, so "/var/log" gives var
    // (/var) and log (/var/log).
    const QString rest = underHome ? analyzePath.mid(home.size()) : analyzePath;
    QString acc;
    if (underHome) {
        acc = home;
        out.append({QStringLiteral("~"), home});
    }
    for (const QString &part : rest.split(u'/', Qt::SkipEmptyParts)) {
        acc += u'/' + part;
        out.append({shownName(part), acc});
    }
    return out;
}

QString AnalyzeRules::loadingText(const QString &analyzePath, const QString &home)
{
    const QString place = analyzePath.isEmpty() ? QStringLiteral("your ") + platformWords().machine
                                                : shownName(shownPath(analyzePath, home));
    return QStringLiteral("Scanning ") + place + QStringLiteral("… this can take a moment.");
}

QString AnalyzeRules::statsText(const QString &analyzePath, const AnalyzeResult &result, qint64 freeSpace,
                                const QLocale &locale)
{
    if (analyzePath.isEmpty())
        return formatBytes(freeSpace) + QStringLiteral(" free");
    QLocale grouped = locale;
    // Clears OmitGroupSeparator so the file count is always grouped (12,345 in English), whatever
    // the passed locale says.
    grouped.setNumberOptions(grouped.numberOptions() & ~QLocale::OmitGroupSeparator);
    return bytesText(result.totalSize, result.complete) + QStringLiteral(" · ") + grouped.toString(result.totalFiles)
        + partialMark(result.complete) + QStringLiteral(" files");
}

QList<AnalyzeEntry> AnalyzeRules::sortedEntries(const QList<AnalyzeEntry> &entries, const QString &sortKey)
{
    QList<AnalyzeEntry> out;
    out.reserve(entries.size());
    for (qsizetype i : sortedOrder(entries, sortKey))
        out.append(entries.at(i));
    return out;
}

std::vector<qsizetype> AnalyzeRules::sortedOrder(const QList<AnalyzeEntry> &entries, const QString &sortKey)
{
    std::vector<qsizetype> order(size_t(entries.size()));
    std::iota(order.begin(), order.end(), 0);
    // All three sorts are stable, so equal keys keep the result's order. Any key other than the
    // two named, including an unknown one, sorts largest first.
    if (sortKey == QLatin1String("Smallest first")) {
        std::stable_sort(order.begin(), order.end(),
                         [&](qsizetype a, qsizetype b) { return entries.at(a).size < entries.at(b).size; });
    } else if (sortKey == QLatin1String("Name")) {
        // Each name is made once per entry rather than once per comparison.
        QStringList names;
        names.reserve(entries.size());
        for (const AnalyzeEntry &entry : entries)
            names.append(entry.name());
        const NameCompare byName;
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return byName(names.at(a), names.at(b)); });
    } else {
        std::stable_sort(order.begin(), order.end(),
                         [&](qsizetype a, qsizetype b) { return entries.at(a).size > entries.at(b).size; });
    }
    return order;
}

double AnalyzeRules::barWidth(qint64 size, const QList<AnalyzeEntry> &entries)
{
    return barWidth(size, largestSize(entries));
}

double AnalyzeRules::barWidth(qint64 size, qint64 largest)
{
    // For example, size 30 against a largest of 60 gives 60.0. A largest of 0 or less is clamped
    // to 1 to avoid dividing by zero.
    return double(size) * kBarWidth / double(std::max<qint64>(largest, 1));
}

qint64 AnalyzeRules::largestSize(const QList<AnalyzeEntry> &entries)
{
    // The 1 applies only to an empty list; a non-empty list returns its true maximum, even 0,
    // which barWidth then clamps.
    qint64 largest = 1;
    if (!entries.isEmpty()) {
        largest = std::max_element(entries.begin(), entries.end(), [](const AnalyzeEntry &a, const AnalyzeEntry &b) {
                      return a.size < b.size;
                  })->size;
    }
    return largest;
}

QString AnalyzeRules::shareText(qint64 size, qint64 totalSize)
{
    // A total below 1 shows "0.0%". For example, 250 of 1000 gives "25.0%".
    const double share = totalSize >= 1 ? double(size) / double(totalSize) * 100 : 0;
    return formatFixed(share, "%.1f%%");
}

QString AnalyzeRules::sortLabel(const QString &storedKey)
{
    return storedKey.isEmpty() ? QStringLiteral("Largest first") : storedKey;
}

QList<LargeFile> AnalyzeRules::shownLargeFiles(const QList<LargeFile> &files)
{
    // This is at most the first six files; a shorter list comes back whole.
    return files.mid(0, kShownLargeFiles);
}

QString AnalyzeRules::largeFileAccessibleName(const LargeFile &file, bool trashed)
{
    const QString name = shownName(file.name);
    if (trashed)
        return name + QStringLiteral(" is in the Trash");
    return QStringLiteral("Move ") + name + QStringLiteral(" to the Trash, ") + formatBytes(file.size);
}

QString AnalyzeRules::largeFileAccessibleHint(bool trashed)
{
    // A trashed file gets no hint.
    return trashed ? QString() : QStringLiteral("You can put it back from the Trash");
}
