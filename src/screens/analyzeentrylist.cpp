/*
 * Serves an analyze result's entries as a list model. show() swaps in the entries with a full
 * reset and works out, once, the sort order and the largest size. data() maps each row through
 * that order to an entry and builds its texts only on request. get() returns one row as a map
 * keyed by role name.
 */
#include "screens/analyzeentrylist.h"

#include "core/formatbytes.h"
#include "model/displaytext.h"
#include "platform/pathtext.h"
#include "screens/analyzerules.h"

void AnalyzeEntryList::show(const AnalyzeResult &result, const QString &sortKey)
{
    // The same shared entry data, sort key and total means nothing changed, so the reset and the
    // views' rebuild are skipped.
    if (result.entries.isSharedWith(m_entries) && sortKey == m_sortKey && result.totalSize == m_totalSize)
        return;
    const int before = count();
    beginResetModel();
    m_entries = result.entries;
    m_sortKey = sortKey;
    m_totalSize = result.totalSize;
    // Row r shows m_entries[m_order[r]]; sorting indices leaves the shared list untouched.
    m_order = AnalyzeRules::sortedOrder(m_entries, sortKey);
    m_largest = AnalyzeRules::largestSize(m_entries);
    endResetModel();
    // countChanged fires only when the size differs: a reset from 5 rows to 5 other rows emits
    // none.
    if (count() != before)
        emit countChanged();
}

int AnalyzeEntryList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant AnalyzeEntryList::data(const QModelIndex &index, int role) const
{
    // checkIndex rejects any row outside 0..count()-1, so the m_order lookup below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AnalyzeEntry &entry = m_entries.at(m_order[size_t(index.row())]);
    switch (role) {
    case NameRole:
        return shownName(entry.name());
    case PathRole:
        return entry.path();
    case IsDirRole:
        return entry.isDir;
    case BarWidthRole:
        return AnalyzeRules::barWidth(entry.size, m_largest);
    case ShareTextRole:
        return AnalyzeRules::shareText(entry.size, m_totalSize);
    case SizeTextRole:
        return bytesText(entry.size, entry.complete);
    default:
        return {};
    }
}

QHash<int, QByteArray> AnalyzeEntryList::roleNames() const
{
    return {
        {NameRole, "name"},
        {PathRole, "path"},
        {IsDirRole, "isDir"},
        {BarWidthRole, "barWidth"},
        {ShareTextRole, "shareText"},
        {SizeTextRole, "sizeText"},
    };
}

QVariantMap AnalyzeEntryList::get(int row) const
{
    QVariantMap out;
    if (row < 0 || row >= count())
        return out;
    const QHash<int, QByteArray> roles = roleNames();
    // Built from roleNames(), so any role added there also appears in get().
    for (auto it = roles.begin(); it != roles.end(); ++it)
        out.insert(QString::fromLatin1(it.value()), data(index(row), it.key()));
    return out;
}
