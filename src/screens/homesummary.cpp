/*
 * Derives the Home screen's text from a HomeSummary snapshot: the reclaimable total, whether
 * counting is still going on, the hero title and the four cards in fixed order. Clean and purge
 * bytes count only once their scans have loaded. A card still waiting on its scan shows Scanning…
 * and is muted.
 */
#include "screens/homesummary.h"

#include "core/formatbytes.h"
#include "model/displaytext.h"
#include "shell/navitem.h"

namespace {

const QString scanning = QStringLiteral("Scanning…");

HomeCard card(const QString &name, const QString &go, QString sub, QString size, bool muted)
{
    // The go key serves as the card's id, its target and the key for its nav symbol.
    return HomeCard{go, name, std::move(sub), std::move(size), muted, NavItem::navSymbol(go), go};
}

} // namespace

std::optional<qint64> HomeSummary::purgeTotal() const
{
    if (!purgeLoaded)
        return std::nullopt;
    return purgeBytes;
}

qint64 HomeSummary::reclaimTotal() const
{
    // Example: 2 GB of installers, a loaded clean scan of 1 GB and an unloaded purge scan give 3
    // GB; installer bytes count even while they are still loading.
    return installerBytes + (cleanLoaded ? cleanTotals : 0) + purgeTotal().value_or(0);
}

bool HomeSummary::isCounting() const
{
    if (!cleanLoaded || !purgeLoaded)
        return true;
    // Once both scans have loaded, only the installers' loading state decides.
    return installersLoading;
}

QString HomeSummary::heroTitle() const
{
    if (isCounting())
        return QStringLiteral("Counting what you\ncan reclaim…");
    return QStringLiteral("You can reclaim\n") + bytesText(reclaimTotal(), cleanComplete && purgeComplete)
        + QStringLiteral(" today");
}

QList<HomeCard> HomeSummary::cards() const
{
    const std::optional<qint64> purge = purgeTotal();
    return {
        card(QStringLiteral("Clean"), QStringLiteral("clean"),
             cleanLoaded ? countedNoun(cleanCount, QStringLiteral("category"), QStringLiteral("categories"))
                     + QStringLiteral(" of rebuildable files")
                         : QStringLiteral("Rebuildable caches and logs"),
             cleanLoaded ? bytesText(cleanTotals, cleanComplete) : scanning, !cleanLoaded),
        card(QStringLiteral("Purge"), QStringLiteral("purge"),
             purgeLoaded ? countedNoun(purgeCount, QStringLiteral("project build folder"))
                         : QStringLiteral("Project build artifacts"),
             purge ? bytesText(*purge, purgeComplete) : scanning, !purge),
        card(QStringLiteral("Installers"), QStringLiteral("installer"),
             countedNoun(installerCount, QStringLiteral("disk image or package")),
             formatBytes(installerBytes), false),
        card(QStringLiteral("Uninstall"), QStringLiteral("uninstall"),
             appsLoaded ? countedNoun(appCount, QStringLiteral("app")) + QStringLiteral(" installed")
                        : QStringLiteral("Installed applications"),
             QStringLiteral("—"), true),
    };
}
