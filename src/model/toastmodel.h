#pragma once

#include "model/toast.h"

#include <QAbstractListModel>
#include <QList>

// The notices on screen, oldest first, as rows a view can animate in and out.
class ToastModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, KindRole, TextRole, ActionTitleRole, HasActionRole };

    explicit ToastModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_toasts.size()); }
    const QList<Toast> &toasts() const { return m_toasts; }
    const Toast *find(const QUuid &id) const;

    void append(Toast toast);
    // Every notice with that id; an id that is not present changes nothing.
    void remove(const QUuid &id);

signals:
    void countChanged();

private:
    QList<Toast> m_toasts;
};
