#pragma once

#include "core/analyzeresult.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

// The rows of the Analyze screen's entries card. A folder may hold hundreds of
// thousands of children, so a row's texts are made only when the view asks for that
// row, which a list view does for the rows on screen; the entries themselves stay
// shared with the result, never copied.
class AnalyzeEntryList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The rows of an AnalyzeView")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1, PathRole, IsDirRole, BarWidthRole, ShareTextRole, SizeTextRole };

    using QAbstractListModel::QAbstractListModel;

    // The result's entries in the order of the sort key; nothing changes when both are
    // what is shown already.
    void show(const AnalyzeResult &result, const QString &sortKey);

    int count() const { return int(m_order.size()); }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // One row as its delegate sees it, by role name (as a QML ListModel's get()).
    Q_INVOKABLE QVariantMap get(int row) const;

signals:
    void countChanged();

private:
    QList<AnalyzeEntry> m_entries;
    QString m_sortKey;
    std::vector<qsizetype> m_order;
    qint64 m_largest = 1;
    qint64 m_totalSize = 0;
};
