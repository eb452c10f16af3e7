/*
 * Holds the displayed rows as two parallel lists, ids and figure values, and serves them to QML
 * under the roles "row" and "rowId". setRows picks between a full reset and per-row updates,
 * depending only on whether the id list changed.
 */
#include "screens/reclaimrowlist.h"

ReclaimRowList::ReclaimRowList(QObject *parent) : QAbstractListModel(parent) {}

int ReclaimRowList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ReclaimRowList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case RowRole:
        return m_rows.at(index.row());
    case RowIdRole:
        return m_ids.at(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> ReclaimRowList::roleNames() const
{
    return {{RowRole, "row"}, {RowIdRole, "rowId"}};
}

void ReclaimRowList::setRows(const QStringList &ids, const QVariantList &rows)
{
    Q_ASSERT(ids.size() == rows.size());
    // Any difference in the ids resets the whole model, including the same ids in a new order or a
    // different count.
    if (ids != m_ids) {
        const qsizetype before = m_rows.size();
        beginResetModel();
        m_ids = ids;
        m_rows = rows;
        endResetModel();
        // count can only change on this path, because equal ids mean equal sizes.
        if (before != m_rows.size())
            emit countChanged();
        return;
    }
    // The ids match here, so the asserted equal sizes keep every at(i) in range.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i) == m_rows.at(i))
            continue;
        m_rows[i] = rows.at(i);
        // Only RowRole is named, since a row's id cannot differ on this path.
        emit dataChanged(index(int(i)), index(int(i)), {RowRole});
    }
}
