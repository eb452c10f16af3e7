/*
 * Builds the reclaim pages' display strings from plain values: footer titles, accessibility
 * values, subtitles, count lines and per-row detail lines. Most byte figures go through bytesText
 * with a completeness flag. The installer count line uses formatBytes without one. Nothing is
 * stored between calls.
 */
#include "screens/reclaimtexts.h"

#include "core/formatbytes.h"
#include "model/displaytext.h"
#include "platform/pathtext.h"
#include "platform/platformwords.h"

QString actionTitle(const QString &verb, qint64 selectedBytes, bool complete)
{
    // A single space joins the verb to the size, for example verb "Clean" with 0 bytes gives
    // "Clean 0 bytes".
    return verb + u' ' + bytesText(selectedBytes, complete);
}

QString selectAllTitle(bool allSelected)
{
    return allSelected ? QStringLiteral("Deselect all") : QStringLiteral("Select all");
}

QString selectionValue(bool isProtected, bool selected, qint64 bytes, bool complete)
{
    // The protected case is tested first, so a protected row never reports itself as selected,
    // even when the selected flag is true.
    if (isProtected)
        return QStringLiteral("Protected, cannot be selected");
    if (selected)
        return QStringLiteral("Selected, ") + bytesText(bytes, complete) + QStringLiteral(" will be deleted");
    return QStringLiteral("Not selected");
}

QString accessibleDescription(const QString &value, const QString &hint)
{
    // An empty hint leaves the value alone, with no trailing ". ".
    return hint.isEmpty() ? value : value + QStringLiteral(". ") + hint;
}

QString cleanSubtitle(bool keepInTrash)
{
    // The platform's word for the machine sits in the middle. Only the ending changes with the
    // trash setting.
    return QStringLiteral("Caches and build artifacts your ") + platformWords().machine
        + (keepInTrash ? QStringLiteral(" rebuilds on its own. These go to the Trash, so you can put them back.")
                       : QStringLiteral(" rebuilds on its own. Cleaning deletes them for good, so the space comes "
                                        "back straight away."));
}

QString cleanSelectionCount(int selected, int listed)
{
    // The noun follows the listed count, not the selected one: 1 of 7 gives "1 of 7 categories
    // selected", and 0 of 1 gives "0 of 1 category selected".
    return QString::number(selected) + QStringLiteral(" of ")
        + countedNoun(listed, QStringLiteral("category"), QStringLiteral("categories"))
        + QStringLiteral(" selected");
}

QString purgeFootnote(bool keepInTrash)
{
    return keepInTrash ? QStringLiteral("Moved to the Trash, your next build will recreate them.")
                       : QStringLiteral("Removed for good, your next build will recreate them.");
}

QString purgeEmptyText(bool listWhole)
{
    // An incomplete search shows a zero figure with the completeness flag false, not a claim that
    // nothing exists.
    return listWhole ? QStringLiteral("No build artifacts found in your project folders.") : bytesText(0, false);
}

QString purgeCountLine(int picked, qint64 pickedBytes)
{
    // Zero or negative bytes give an empty line, even when picked is above zero.
    if (pickedBytes < 1)
        return {};
    return countedNoun(picked, QStringLiteral("project"))
        + QStringLiteral(" selected");
}

bool isRecent(const Project &project)
{
    // An age of 6 counts as recent, and an age of 7 does not.
    return project.age < 7;
}

QString purgeDetailLine(const Project &project)
{
    const QString age = QString::number(project.age);
    const QString artifact = shownName(project.artifact());
    // A recent project reads "modified 3 days ago", and an older one reads "40 days old".
    return isRecent(project) ? artifact + QStringLiteral(" · modified ") + age + QStringLiteral(" days ago")
                             : artifact + QStringLiteral(" · ") + age + QStringLiteral(" days old");
}

QString installerDetailLine(const InstallerItem &item)
{
    return item.src + QStringLiteral(" · ") + QString::number(item.age) + QStringLiteral(" days old");
}

QString installerCountLine(int picked, qint64 pickedBytes)
{
    // Unlike purgeCountLine, there is no guard here, so zero picks give "0 files selected · "
    // followed by zero formatted.
    return countedNoun(picked, QStringLiteral("file"))
        + QStringLiteral(" selected · ") + formatBytes(pickedBytes);
}
