/*
 * Computes the Uninstall screen's filtering, ordering and texts as static functions of their
 * arguments alone. visibleApps produces the list the view caches. The selection texts combine that
 * list with the set of checked ids. The detail-pane functions turn one app and its leftover rows
 * into lines. Names, sizes and partial marks are rendered through shared helpers.
 */
#include "screens/uninstallrules.h"

#include "model/displaytext.h"
#include "platform/pathtext.h"
#include "screens/namecompare.h"

#include <QLocale>

#include <algorithm>

namespace {

// Spaces and tabs only: a line break typed into the field is part of the query.
QString trimBlanks(const QString &text)
{
    // Example: " \tab\n " trims to "ab\n"; QString::trimmed would also drop the newline.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(start, end - start);
}

} // namespace

QList<UninstallApp> UninstallRules::visibleApps(const QList<UninstallApp> &apps, const QString &query,
                                                const QString &sortKey)
{
    // A query of only blanks trims to empty and shows every app.
    const QString q = trimBlanks(query);
    QList<UninstallApp> shown;
    for (const UninstallApp &app : apps) {
        if (q.isEmpty() || app.name.contains(q, Qt::CaseInsensitive))
            shown.append(app);
    }
    // Any other key, including an unknown one, sorts by size.
    if (sortKey == QLatin1String("Name")) {
        const NameCompare byName;
        std::stable_sort(shown.begin(), shown.end(),
                         [&](const UninstallApp &a, const UninstallApp &b) { return byName(a.name, b.name); });
    } else {
        // Parsed at each comparison, as the tool's text is the key, not the bundle bytes.
        std::stable_sort(shown.begin(), shown.end(), [](const UninstallApp &a, const UninstallApp &b) {
            // Largest first by the parsed text; stable_sort keeps the input order among apps whose
            // sizes parse equal.
            return bytesFromSizeText(a.size) > bytesFromSizeText(b.size);
        });
    }
    return shown;
}

QString UninstallRules::countText(qsizetype visible)
{
    // Only exactly 1 is singular, so 0 reads "0 applications".
    return QString::number(visible) + (visible == 1 ? QStringLiteral(" application") : QStringLiteral(" applications"));
}

QString UninstallRules::selectedText(qsizetype checked)
{
    // Zero, or any count below it, gives the empty string.
    return checked > 0 ? QStringLiteral("· ") + QString::number(checked) + QStringLiteral(" selected") : QString();
}

bool UninstallRules::allChecked(const QList<UninstallApp> &visible, const QSet<QString> &checked)
{
    // all_of is true for an empty list, so with no visible apps this reads "Deselect all"; the
    // view hides the button then through showSelectAll.
    return std::all_of(visible.begin(), visible.end(), [&](const UninstallApp &app) { return checked.contains(app.id()); });
}

QString UninstallRules::selectAllText(const QList<UninstallApp> &visible, const QSet<QString> &checked)
{
    return allChecked(visible, checked) ? QStringLiteral("Deselect all") : QStringLiteral("Select all");
}

QString UninstallRules::secondLine(const UninstallApp &app)
{
    // A version, when present, replaces the source on the row's second line.
    return app.version ? u'v' + shownName(*app.version) : shownName(app.source);
}

QString UninstallRules::sizeText(const UninstallApp &app)
{
    // Measured bundle bytes take precedence over the tool's size text, and the tool's "--" shows
    // as an em dash.
    if (app.bundleBytes)
        return bytesText(*app.bundleBytes, app.bundleBytesComplete);
    if (app.size == QLatin1String("--"))
        return QStringLiteral("—");
    return shownName(app.size);
}

QString UninstallRules::checkAccessibilityValue(bool checked)
{
    return checked ? QStringLiteral("Selected for removal") : QStringLiteral("Not selected");
}

QString UninstallRules::installedDateText(const QDateTime &date)
{
    // A medium date: abbreviated month, day and year, in the user's language.
    return QLocale().toString(date.toLocalTime().date(), QStringLiteral("MMM d, yyyy"));
}

QString UninstallRules::detailLine(const UninstallApp &app)
{
    QStringList parts;
    // Version and date are optional; the source always ends the line, so with neither the line is
    // the source alone.
    if (app.version)
        parts.append(QStringLiteral("Version ") + shownName(*app.version));
    if (app.installedDate)
        parts.append(QStringLiteral("Installed ") + installedDateText(*app.installedDate));
    parts.append(shownName(app.source));
    return parts.join(QStringLiteral(" · "));
}

QString UninstallRules::summary(const QList<ResidueRow> &rows, bool loading)
{
    // While a scan runs, any rows passed in are ignored.
    if (loading)
        return QStringLiteral("Scanning this app’s files…");
    qint64 files = 0;
    qint64 bytes = 0;
    bool complete = true;
    // Counts and bytes are summed over all rows, and one incomplete row marks both totals partial.
    // No rows gives "0 files in 0 locations" with complete totals.
    for (const ResidueRow &row : rows) {
        files += row.n;
        bytes += row.b;
        complete = complete && row.complete;
    }
    return QString::number(files) + partialMark(complete) + QStringLiteral(" files in ") + QString::number(rows.size())
        + QStringLiteral(" locations · ") + bytesText(bytes, complete) + QStringLiteral(" including leftovers");
}

QString UninstallRules::footerNote(bool keepInTrash)
{
    return keepInTrash ? QStringLiteral("Checked apps go to the Trash, along with their leftover files.")
                       : QStringLiteral("Checked apps are removed for good, along with their leftover files.");
}

QString UninstallRules::buttonTitle(qsizetype checked)
{
    // Only 1 is singular; 0 reads "Uninstall 0 apps".
    return checked == 1 ? QStringLiteral("Uninstall 1 app")
                        : QStringLiteral("Uninstall ") + QString::number(checked) + QStringLiteral(" apps");
}

QString UninstallRules::leftoverCountText(const ResidueRow &row)
{
    return QString::number(row.n) + partialMark(row.complete) + QStringLiteral(" files");
}

QString UninstallRules::sharingTag(const ResidueRow &row)
{
    // A shared row with no named owner falls back to "another app" here and "another installed
    // app" in the note.
    if (!row.shared)
        return {};
    return QStringLiteral("shared with ") + (row.sharedWith ? shownName(*row.sharedWith) : QStringLiteral("another app"));
}

QString UninstallRules::sharingNote(const ResidueRow &row)
{
    if (!row.shared)
        return {};
    return QStringLiteral("Kept: ") + (row.sharedWith ? shownName(*row.sharedWith) : QStringLiteral("another installed app"))
        + QStringLiteral(" uses this same path.");
}
