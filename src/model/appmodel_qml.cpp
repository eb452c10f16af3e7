/*
 * Adapts the model's sheet, lists and run state to QVariant forms for QML, handing the sheet,
 * blocked locations and bulk state to the navigation and run objects and converting the picked
 * lists through gadgetList.
 */
#include "appmodel.h"

QVariant AppModel::sheetVariant() const { return m_navigation->sheetVariant(); }
void AppModel::setSheetVariant(const QVariant &value) { m_navigation->setSheetVariant(value); }
QVariantList AppModel::selectedCategoryPathsVariant() const { return gadgetList(selectedCategoryPaths()); }
QVariantList AppModel::pickedInstallersVariant() const { return gadgetList(pickedInstallers()); }
QVariantList AppModel::pickedProjectsVariant() const { return gadgetList(pickedProjects()); }

QVariantList AppModel::blockedLocationsVariant() const
{
    return m_navigation->blockedLocationsVariant();
}

QVariant AppModel::bulkVariant() const
{
    return m_runs->bulkVariant();
}

