#include "appmodel.h"

namespace {
QVariant optionalText(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

// null and undefined mean none; anything else is taken as its text.
std::optional<QString> textOrNone(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    return value.toString();
}

QStringList sortedList(const QSet<QString> &set)
{
    QStringList list(set.cbegin(), set.cend());
    list.sort();
    return list;
}

template <typename Map>
QVariantMap toVariantMap(const Map &map)
{
    QVariantMap out;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        out.insert(it.key(), it.value());
    return out;
}
} // namespace

QVariantMap AppModel::selVariant() const { return toVariantMap(sel()); }
QVariant AppModel::openCatVariant() const { return optionalText(m_openCat); }
void AppModel::setOpenCatVariant(const QVariant &value) { setOpenCat(textOrNone(value)); }
QStringList AppModel::projPickedList() const { return m_projectSel->keyList(); }
QStringList AppModel::instPickedList() const { return m_installerSel->keyList(); }
QVariantList AppModel::installerListVariant() const { return gadgetList(m_installerList); }
QVariant AppModel::resOpenVariant() const { return optionalText(m_resOpen); }
void AppModel::setResOpenVariant(const QVariant &value) { setResOpen(textOrNone(value)); }
QStringList AppModel::trashedList() const { return sortedList(m_trashed); }
QVariant AppModel::sheetVariant() const { return m_navigation->sheetVariant(); }
void AppModel::setSheetVariant(const QVariant &value) { m_navigation->setSheetVariant(value); }
QVariantMap AppModel::queryVariant() const { return toVariantMap(m_query); }
QVariantMap AppModel::pickAnchorVariant() const { return toVariantMap(pickAnchor()); }
QVariant AppModel::exclusionErrorVariant() const { return optionalText(exclusionError()); }
QVariantList AppModel::cleanCategoriesVariant() const { return gadgetList(cleanCategories()); }
QVariantList AppModel::selectedCategoryPathsVariant() const { return gadgetList(selectedCategoryPaths()); }
QVariantList AppModel::pickedInstallersVariant() const { return gadgetList(pickedInstallers()); }
QVariantList AppModel::visibleProjectsVariant() const { return gadgetList(visibleProjects()); }
QVariantList AppModel::pickedProjectsVariant() const { return gadgetList(pickedProjects()); }
QVariantList AppModel::purgeProjectsVariant() const { return gadgetList(purgeProjects()); }
QVariantList AppModel::reclaimRowsVariant() const { return gadgetList(reclaimRows()); }

QVariantMap AppModel::installerStateVariant() const
{
    return loadableToVariant(m_installerState, [](std::monostate) { return QVariant(); });
}

QVariantList AppModel::blockedLocationsVariant() const
{
    return m_navigation->blockedLocationsVariant();
}

QVariantMap AppModel::sortVariant() const
{
    QVariantMap out;
    for (auto it = m_sort.cbegin(); it != m_sort.cend(); ++it)
        out.insert(it.key(), sortKeyName(it.value()));
    return out;
}

QVariant AppModel::liveCatsVariant() const
{
    const QList<Category> *listed = listedCategories();
    return listed ? QVariant(gadgetList(*listed)) : QVariant();
}

QVariant AppModel::bulkVariant() const
{
    return m_runs->bulkVariant();
}

QVariant AppModel::liveProjectsVariant() const
{
    return m_liveProjects ? QVariant(gadgetList(*m_liveProjects)) : QVariant();
}
