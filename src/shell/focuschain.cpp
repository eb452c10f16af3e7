#include "focuschain.h"

#include <QList>
#include <QLineF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>

#include <algorithm>
#include <limits>
#include <tuple>

namespace {

// More stops than any window of ours has; a guard against a chain that never closes.
constexpr int chainLimit = 4000;

bool inside(const QQuickItem *item, const QQuickItem *scope)
{
    for (const QQuickItem *it = item; it; it = it->parentItem()) {
        if (it == scope)
            return true;
    }
    return false;
}

// Every stop of the window, in Tab order.
QList<QQuickItem *> stopsOf(QQuickItem *root)
{
    QList<QQuickItem *> stops;
    QSet<QQuickItem *> seen;
    for (QQuickItem *it = root->nextItemInFocusChain(true); it && !seen.contains(it) && stops.size() < chainLimit;
         it = it->nextItemInFocusChain(true)) {
        seen.insert(it);
        if (FocusChain::isStop(it))
            stops.append(it);
    }
    return stops;
}

// Zero for rectangles that meet; else how far apart their nearest edges are, so that a
// wide neighbour beside the place wins over a small one far off its centre.
qreal gapBetween(const QRectF &a, const QRectF &b)
{
    const qreal dx = std::max({0.0, a.left() - b.right(), b.left() - a.right()});
    const qreal dy = std::max({0.0, a.top() - b.bottom(), b.top() - a.bottom()});
    return QLineF(0, 0, dx, dy).length();
}

} // namespace

bool FocusChain::isStop(const QQuickItem *item)
{
    return item && item->isVisible() && item->isEnabled() && item->activeFocusOnTab();
}

QRectF FocusChain::placeOf(const QQuickItem *item)
{
    return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
}

QQuickItem *FocusChain::firstStopIn(QQuickItem *scope) const
{
    if (!scope)
        return nullptr;
    QQuickItem *next = scope->nextItemInFocusChain(true);
    return next != scope && isStop(next) && inside(next, scope) ? next : nullptr;
}

QList<const QQuickItem *> FocusChain::around(const QQuickItem *item)
{
    QList<const QQuickItem *> items;
    for (const QQuickItem *it = item ? item->parentItem() : nullptr; it; it = it->parentItem())
        items.append(it);
    return items;
}

QQuickItem *FocusChain::nearestStop(QQuickItem *root, const QRectF &place, const QList<const QQuickItem *> &around)
{
    if (!root)
        return nullptr;
    // How far out from the lost control the nearest item lies that holds the stop too.
    const auto kinship = [&around](const QQuickItem *stop) {
        for (qsizetype i = 0; i < around.size(); ++i) {
            if (around[i] && inside(stop, around[i]))
                return i;
        }
        return around.size();
    };
    QQuickItem *best = nullptr;
    std::tuple<qsizetype, qreal, qreal> bestRank{std::numeric_limits<qsizetype>::max(), 0, 0};
    for (QQuickItem *stop : stopsOf(root)) {
        const QRectF at = placeOf(stop);
        const std::tuple<qsizetype, qreal, qreal> rank{kinship(stop), gapBetween(at, place),
                                                       QLineF(at.center(), place.center()).length()};
        if (!best || rank < bestRank) {
            best = stop;
            bestRank = rank;
        }
    }
    return best;
}

bool FocusChain::giveNear(QQuickItem *lost, bool visibly) const
{
    if (!lost || !lost->window())
        return false;
    QQuickItem *target = nearestStop(lost->window()->contentItem(), placeOf(lost), around(lost));
    if (!target)
        return false;
    target->forceActiveFocus(visibly ? Qt::TabFocusReason : Qt::OtherFocusReason);
    return true;
}
