#include "appmodel.h"

namespace {
template <typename Map>
QVariantMap toVariantMap(const Map &map)
{
    QVariantMap out;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        out.insert(it.key(), it.value());
    return out;
}
} // namespace

QVariant AppModel::sheetVariant() const { return m_navigation->sheetVariant(); }
void AppModel::setSheetVariant(const QVariant &value) { m_navigation->setSheetVariant(value); }
QVariantMap AppModel::queryVariant() const { return toVariantMap(m_query); }
QVariantList AppModel::cleanCategoriesVariant() const { return gadgetList(cleanCategories()); }
QVariantList AppModel::selectedCategoryPathsVariant() const { return gadgetList(selectedCategoryPaths()); }
QVariantList AppModel::pickedInstallersVariant() const { return gadgetList(pickedInstallers()); }
QVariantList AppModel::visibleProjectsVariant() const { return gadgetList(visibleProjects()); }
QVariantList AppModel::pickedProjectsVariant() const { return gadgetList(pickedProjects()); }
QVariantList AppModel::reclaimRowsVariant() const { return gadgetList(reclaimRows()); }

QVariantList AppModel::blockedLocationsVariant() const
{
    return m_navigation->blockedLocationsVariant();
}

QVariant AppModel::bulkVariant() const
{
    return m_runs->bulkVariant();
}

