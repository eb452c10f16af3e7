/*
 * Adapts the app model's installer list and picks to the shared ReclaimPage row list. buildRows
 * sorts the list once by the screen's stored sort key and keeps that copy until the list or the
 * sort changes. A change of picks only rebuilds rows from the cached copy. Rows are keyed by the
 * installer's path, and order holds those paths in shown order so click can map a row index back
 * to a path.
 */
#include "screens/installerpage.h"

#include "model/appmodel.h"
#include "screens/installerrowfigures.h"
#include "screens/reclaimsort.h"
#include "screens/reclaimtexts.h"

InstallerPage::InstallerPage(QObject *parent) : ReclaimPage(parent) {}

QString InstallerPage::loadState() const
{
    return m_model ? loadStateName(m_model->installerState().state()) : QStringLiteral("idle");
}

QStringList InstallerPage::sortKeys() const
{
    return {QStringLiteral("Largest first"), QStringLiteral("Oldest first"), QStringLiteral("Name")};
}

qint64 InstallerPage::selectedBytes() const
{
    return m_model ? m_model->pickedInstallerBytes() : 0;
}

bool InstallerPage::allSelected() const
{
    return m_model && m_model->allInstallersPicked();
}

QString InstallerPage::countLine() const
{
    return installerCountLine(m_model ? int(m_model->pickedInstallers().size()) : 0, selectedBytes());
}

void InstallerPage::click(int index, bool shift)
{
    // Indices outside the shown order and a missing model are ignored.
    if (m_model && index >= 0 && index < order().size())
        m_model->clickInstaller(order().at(index), order(), shift);
}

void InstallerPage::setAllSelected(bool on)
{
    // Needs a model; toggleAll checks for one before calling this.
    m_model->setAllInstallersPicked(on);
}

void InstallerPage::connectInputs()
{
    connect(m_model, &AppModel::installerStateChanged, this, &InstallerPage::refresh);
    connect(m_model, &AppModel::instPickedChanged, this, &InstallerPage::refresh);
    // A new list drops the cached sort, while state and pick changes only rebuild rows.
    connect(m_model, &AppModel::installerListChanged, this, &InstallerPage::invalidateOrder);
}

void InstallerPage::buildRows(QStringList &ids, QVariantList &rows, QStringList &order)
{
    if (!m_sorted)
        m_sorted = sortedInstallers(m_model->installerList(), m_model->sortKeyText(screenKey()));
    const QSet<QString> &picked = m_model->instPicked();
    const qsizetype count = m_sorted->size();
    for (qsizetype i = 0; i < count; ++i) {
        const InstallerItem &item = m_sorted->at(i);
        ids.append(item.id.toString(QUuid::WithoutBraces));
        order.append(item.p());
        rows.append(QVariant::fromValue(installerRowFigures(item, picked.contains(item.p()), i == count - 1)));
    }
}
