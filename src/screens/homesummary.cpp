#include "screens/homesummary.h"

#include "core/formatbytes.h"
#include "screens/reclaimtexts.h"

namespace {

const QString scanning = QStringLiteral("Scanning…");

HomeCard card(const QString &name, const QString &go, QString sub, QString size, bool muted)
{
    return HomeCard{go, name, std::move(sub), std::move(size), muted, navSymbol(go), go};
}

// "2 disk image or packages": the plural "s" follows the whole phrase.
QString phraseCount(int n, const QString &phrase)
{
    return QString::number(n) + u' ' + phrase + (n == 1 ? QString() : QStringLiteral("s"));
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
    return installerBytes + (cleanLoaded ? cleanTotals : 0) + purgeTotal().value_or(0);
}

bool HomeSummary::isCounting() const
{
    if (!cleanLoaded || !purgeLoaded)
        return true;
    return installersLoading;
}

QString HomeSummary::heroTitle() const
{
    if (isCounting())
        return QStringLiteral("Counting what you\ncan reclaim…");
    return QStringLiteral("You can reclaim\n") + formatBytes(reclaimTotal()) + QStringLiteral(" today");
}

QList<HomeCard> HomeSummary::cards() const
{
    const std::optional<qint64> purge = purgeTotal();
    return {
        card(QStringLiteral("Clean"), QStringLiteral("clean"),
             cleanLoaded ? countedNoun(cleanCount, QStringLiteral("category"), QStringLiteral("categories"))
                     + QStringLiteral(" of rebuildable files")
                         : QStringLiteral("Rebuildable caches and logs"),
             cleanLoaded ? formatBytes(cleanTotals) : scanning, !cleanLoaded),
        card(QStringLiteral("Purge"), QStringLiteral("purge"),
             purgeLoaded ? phraseCount(purgeCount, QStringLiteral("project build folder"))
                         : QStringLiteral("Project build artifacts"),
             purge ? formatBytes(*purge) : scanning, !purge),
        card(QStringLiteral("Installers"), QStringLiteral("installer"),
             phraseCount(installerCount, QStringLiteral("disk image or package")),
             formatBytes(installerBytes), false),
        card(QStringLiteral("Uninstall"), QStringLiteral("uninstall"),
             appsLoaded ? phraseCount(appCount, QStringLiteral("app")) + QStringLiteral(" installed")
                        : QStringLiteral("Installed applications"),
             QStringLiteral("—"), true),
    };
}

QString navSymbol(const QString &screen)
{
    if (screen == u"clean")
        return QStringLiteral("sparkles");
    if (screen == u"purge")
        return QStringLiteral("folder.badge.minus");
    if (screen == u"installer")
        return QStringLiteral("square.and.arrow.down");
    if (screen == u"uninstall")
        return QStringLiteral("trash");
    return QStringLiteral("circle");
}
