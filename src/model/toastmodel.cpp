/*
 * Presents the on-screen notices as a Qt list model, one row per Toast, with each field readable
 * under the names from roleNames. append and remove wrap every list change in begin/end row calls
 * so a view can animate it, then emit countChanged once.
 */
#include "toastmodel.h"

QString bannerKindName(BannerKind kind)
{
    switch (kind) {
    case BannerKind::info: return QStringLiteral("info");
    case BannerKind::warning: return QStringLiteral("warning");
    case BannerKind::success: return QStringLiteral("success");
    }
    // Reached only for a value outside the enum, such as one cast from an int; it reads as "info".
    return QStringLiteral("info");
}

ToastModel::ToastModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int ToastModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_toasts.size());
}

QVariant ToastModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid indexes and indexes with a parent, so at() below is always in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Toast &toast = m_toasts.at(index.row());
    switch (role) {
    case IdRole: return toast.id.toString(QUuid::WithoutBraces);
    case KindRole: return bannerKindName(toast.kind);
    case Qt::DisplayRole:
    case TextRole: return toast.text;
    case ActionTitleRole: return toast.actionTitle ? QVariant(*toast.actionTitle) : QVariant();
    // True only when both a title and a callable action are set.
    case HasActionRole: return toast.actionTitle.has_value() && bool(toast.action);
    }
    return {};
}

QHash<int, QByteArray> ToastModel::roleNames() const
{
    return {{IdRole, "toastId"}, {KindRole, "kind"}, {TextRole, "text"},
            {ActionTitleRole, "actionTitle"}, {HasActionRole, "hasAction"}};
}

const Toast *ToastModel::find(const QUuid &id) const
{
    for (const Toast &toast : m_toasts) {
        if (toast.id == id)
            return &toast;
    }
    return nullptr;
}

void ToastModel::append(Toast toast)
{
    const int row = int(m_toasts.size());
    beginInsertRows({}, row, row);
    m_toasts.append(std::move(toast));
    endInsertRows();
    emit countChanged();
}

void ToastModel::remove(const QUuid &id)
{
    bool removed = false;
    // Runs from the last row down so that removeAt never shifts a row still to be checked; every
    // row with that id goes.
    for (int row = int(m_toasts.size()) - 1; row >= 0; --row) {
        if (m_toasts.at(row).id != id)
            continue;
        beginRemoveRows({}, row, row);
        m_toasts.removeAt(row);
        endRemoveRows();
        removed = true;
    }
    if (removed)
        emit countChanged();
}
