#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The rows of a list page, each a figures gadget under the role "row". A new list with
// the same ids in the same order only updates the rows that changed, so a click or an
// exclusion keeps the delegates (and a long list's scroll position) as they are; any
// other change rebuilds the rows.
class ReclaimRowList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by a screen's view model")

    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { RowRole = Qt::UserRole + 1, RowIdRole };

    explicit ReclaimRowList(QObject *parent = nullptr);

    int count() const { return int(m_rows.size()); }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // ids[i] identifies rows[i].
    void setRows(const QStringList &ids, const QVariantList &rows);
    const QStringList &ids() const { return m_ids; }
    Q_INVOKABLE QVariant rowAt(int index) const { return m_rows.value(index); }

signals:
    void countChanged();

private:
    QStringList m_ids;
    QVariantList m_rows;
};
