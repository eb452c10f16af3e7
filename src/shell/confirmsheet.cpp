/*
 * Turns the model's pending-action fields, copied into Inputs, into the confirmation card's
 * wording. spec picks a builder by the kind string. Each builder fills a Spec with a title, body,
 * button and symbol, and adds one Row per listed item. Each builder reads only the Inputs fields
 * that concern its kind. keepInTrash chooses between the Trash wording and the permanent wording
 * in every card except the one that empties the Trash. Sizes go through bytesText with a
 * completeness flag, and item labels go through shownName and then middleTruncated.
 */
#include "confirmsheet.h"

#include "core/formatbytes.h"
#include "core/pathsafety.h"
#include "model/displaytext.h"
#include "model/sumbytes.h"
#include "platform/pathtext.h"
#include "platform/platformwords.h"
#include "shelltext.h"

namespace ConfirmSheet {

namespace {

QString counted(qint64 count, const QString &noun)
{
    return ShellText::countedNoun(count, noun);
}

QString trashSentence(bool keep)
{
    return keep ? QStringLiteral("They go to the Trash, so you can put them back.")
                : QStringLiteral("This cannot be undone.");
}

// One line of the card: the path shown as a name is, shortened in the middle.
Row row(const QString &path, std::optional<qint64> bytes, bool complete = true)
{
    return {middleTruncated(shownName(path)), bytes ? bytesText(*bytes, complete) : QString()};
}

Spec erase(const Inputs &in)
{
    // The headline size is cleanBytes as given, not a sum of the rows. Its completeness flag comes
    // from allComplete over the same paths that the rows list.
    const QString b = bytesText(in.cleanBytes, allComplete(in.categoryPaths));
    Spec s;
    s.title = in.keepInTrash ? QStringLiteral("Move ") + b + QStringLiteral(" to the Trash?")
                             : QStringLiteral("Delete ") + b + QStringLiteral(" permanently?");
    // Paths and categories are counted separately, so three paths in two categories pass counts of
    // 3 and 2 to ShellText::countedNoun.
    s.body = QStringLiteral("Removing ") + counted(in.categoryPaths.size(), QStringLiteral("path"))
        + QStringLiteral(" across ") + counted(in.categoryCount, QStringLiteral("category"))
        + QStringLiteral(". ") + trashSentence(in.keepInTrash)
        + QStringLiteral(" Your ") + platformWords().machine
        + QStringLiteral(" rebuilds these caches on its own. Anything already in your Trash is left alone.");
    for (const CatPath &p : in.categoryPaths)
        s.rows << row(p.p(), p.b, p.complete);
    s.button = QStringLiteral("Clean");
    s.symbol = QStringLiteral("sparkles");
    return s;
}

Spec purge(const Inputs &in)
{
    // As with erase, projectBytes sizes the title, while each project row carries its own size and
    // completeness flag.
    const QString b = bytesText(in.projectBytes, allComplete(in.projects));
    Spec s;
    s.title = in.keepInTrash ? QStringLiteral("Move ") + b + QStringLiteral(" of build artifacts to the Trash?")
                             : QStringLiteral("Delete ") + b + QStringLiteral(" of build artifacts permanently?");
    s.body = QStringLiteral("Removing ") + counted(in.projects.size(), QStringLiteral("build folder"))
        + QStringLiteral(". ") + trashSentence(in.keepInTrash)
        + QStringLiteral(" Your next build recreates them. Anything already in your Trash is left alone.");
    for (const Project &p : in.projects)
        s.rows << row(p.key(), p.b, p.complete);
    s.button = QStringLiteral("Purge");
    s.symbol = QStringLiteral("folder.badge.minus");
    return s;
}

Spec uninstall(const Inputs &in)
{
    const qsizetype n = in.appPaths.size();
    Spec s;
    // Only a count of exactly one gets the singular wording. Any other count, zero included, is
    // written as a number, so three apps give "Uninstall 3 apps?" and a button reading "Uninstall
    // 3".
    s.title = n == 1 ? QStringLiteral("Uninstall this app?")
                     : QStringLiteral("Uninstall ") + QString::number(n) + QStringLiteral(" apps?");
    // The sentence about installing the app again is added only when removal is permanent.
    s.body = platformWords().uninstallRemoves + u' ' + trashSentence(in.keepInTrash)
        + (in.keepInTrash ? QString() : QStringLiteral(" You would need to install the app again."))
        + QStringLiteral(" Leftovers shared with another installed app are left alone.");
    // The tool lists applications by their whole path; the card writes "~" as the others do.
    for (const QString &path : in.appPaths)
        s.rows << row(pathShown(abbreviatingHome(pathBytesOf(path))), std::nullopt);
    s.button = n == 1 ? QStringLiteral("Uninstall") : QStringLiteral("Uninstall ") + QString::number(n);
    s.symbol = QStringLiteral("trash.fill");
    return s;
}

Spec emptyTrash(const Inputs &in)
{
    Spec s;
    s.title = QStringLiteral("Empty the Trash?");
    // This card ignores keepInTrash and lists no rows. It formats trashBytes with formatBytes,
    // which takes no completeness flag.
    s.body = counted(in.trashCount, QStringLiteral("item")) + QStringLiteral(" (") + formatBytes(in.trashBytes)
        + QStringLiteral(") will be permanently deleted. This cannot be undone.");
    s.button = QStringLiteral("Empty Trash");
    s.symbol = QStringLiteral("trash.fill");
    return s;
}

Spec installer(const Inputs &in)
{
    // The installer title gives a count, not a size. The rows use row's default complete flag, and
    // the button wording follows keepInTrash.
    const QString n = counted(in.installers.size(), QStringLiteral("installer"));
    Spec s;
    s.title = in.keepInTrash ? QStringLiteral("Move ") + n + QStringLiteral(" to the Trash?")
                             : QStringLiteral("Delete ") + n + QStringLiteral(" permanently?");
    s.body = (in.keepInTrash
                  ? QStringLiteral("They go to the Trash, so you can put them back. The space comes back when you empty it.")
                  : QStringLiteral("This cannot be undone. The space comes back straight away."))
        + QStringLiteral(" You can download them again from their source.");
    for (const InstallerItem &item : in.installers)
        s.rows << row(item.p(), item.b);
    s.button = in.keepInTrash ? QStringLiteral("Move to Trash") : QStringLiteral("Delete");
    s.symbol = QStringLiteral("shippingbox.fill");
    return s;
}

} // namespace

Spec spec(const Inputs &in)
{
    // A missing kind becomes an empty string, which matches none of the builders.
    const QString kind = in.kind.value_or(QString());
    if (kind == QLatin1String("erase"))
        return erase(in);
    if (kind == QLatin1String("purge"))
        return purge(in);
    if (kind == QLatin1String("uninstall"))
        return uninstall(in);
    if (kind == QLatin1String("emptytrash"))
        return emptyTrash(in);
    if (kind == QLatin1String("installer"))
        return installer(in);
    // An unknown or missing kind yields a default Spec: empty texts, no rows and the default
    // sparkles symbol.
    return {};
}

} // namespace ConfirmSheet
