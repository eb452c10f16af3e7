/*
 * Holds the behaviour the Clean, Purge and Installers pages share: model signals that rebuild
 * rows, sort and select-all commands, and the action button's title. Subclasses supply the screen
 * key, verb, selection figures and buildRows. refresh clears the order, asks for rows, hands them
 * to m_rows and emits changed.
 */
#include "screens/reclaimpage.h"

#include "model/appmodel.h"
#include "screens/reclaimsort.h"
#include "screens/reclaimtexts.h"

ReclaimPage::ReclaimPage(QObject *parent) : ModelView(parent) {}

void ReclaimPage::connectModel(AppModel &model)
{
    for (auto signal : {&AppModel::derivedChanged, &AppModel::bulkChanged, &AppModel::keepInTrashChanged,
                        &AppModel::whitelistChanged})
        connect(&model, signal, this, &ReclaimPage::refresh);
    // A sort change must drop the cached order before rebuilding, so it goes to invalidateOrder
    // rather than refresh.
    connect(&model, &AppModel::sortChanged, this, &ReclaimPage::invalidateOrder);
    connectInputs();
}

bool ReclaimPage::running() const
{
    return m_model && m_model->bulk().has_value();
}

QString ReclaimPage::sortLabel() const
{
    if (!m_model)
        return ::sortLabel({});
    const auto stored = m_model->sort().constFind(screenKey());
    return ::sortLabel(stored == m_model->sort().cend() ? QString() : AppModel::sortKeyName(*stored));
}

QString ReclaimPage::selectAllTitle() const
{
    return ::selectAllTitle(allSelected());
}

QString ReclaimPage::actionTitle() const
{
    return ::actionTitle(verb(), selectedBytes(), selectedComplete());
}

void ReclaimPage::chooseSort(const QString &key)
{
    if (m_model)
        m_model->setSortKey(screenKey(), key);
}

void ReclaimPage::toggleAll()
{
    if (m_model)
        setAllSelected(!allSelected());
}

void ReclaimPage::invalidateOrder()
{
    dropSorted();
    refresh();
}

void ReclaimPage::refresh()
{
    QStringList ids;
    QVariantList rows;
    m_order.clear();
    if (m_model)
        buildRows(ids, rows, m_order);
    m_rows.setRows(ids, rows);
    emit changed();
}
