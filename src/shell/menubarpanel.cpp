/*
 * Derives the tray panel's texts and rows from the AppModel it is given. Each model or live-data
 * change is forwarded as the single changed() signal, so QML rereads every derived property.
 * Without a model, each getter falls back to 0, an empty list, or the rules' answer for nothing
 * loaded. The wording comes from ShellRules and ShellText. activate() turns a click on a row into
 * openWindow() and, for the Trash, into the empty-Trash sheet.
 */
#include "menubarpanel.h"

#include "core/livedata.h"
#include "platform/platformwords.h"
#include "shellrules.h"
#include "shelltext.h"

// The platform's fallback volume name stands until the host sets the real one.
MenuBarPanel::MenuBarPanel(QObject *parent)
    : ModelView(parent), m_volumeName(platformWords().startupVolumeFallback)
{
}

void MenuBarPanel::connectModel(AppModel &model)
{
    // All of these fold into changed(), because most derived values read several of them at once.
    for (auto signal : {&AppModel::freeSpaceChanged, &AppModel::volumeTotalChanged, &AppModel::derivedChanged,
                        &AppModel::installerListChanged, &AppModel::trashBytesChanged, &AppModel::trashCountChanged,
                        &AppModel::trashUnreadableChanged, &AppModel::bulkChanged})
        connect(&model, signal, this, &MenuBarPanel::changed);
    connect(model.live(), &LiveData::cleanChanged, this, &MenuBarPanel::changed);
    connect(model.live(), &LiveData::purgeChanged, this, &MenuBarPanel::changed);
}

void MenuBarPanel::setVolumeName(const QString &name)
{
    // Setting the same name again emits nothing.
    if (m_volumeName == name)
        return;
    m_volumeName = name;
    emit volumeNameChanged();
    emit changed();
}

qint64 MenuBarPanel::freeSpace() const
{
    return m_model ? m_model->freeSpace() : 0;
}

qint64 MenuBarPanel::volumeTotal() const
{
    return m_model ? m_model->volumeTotal() : 0;
}

QString MenuBarPanel::volumeSummary() const
{
    return ShellRules::volumeSummary(m_volumeName, freeSpace(), volumeTotal());
}

double MenuBarPanel::usedFraction() const
{
    return ShellRules::usedFraction(freeSpace(), volumeTotal());
}

QString MenuBarPanel::percentFull() const
{
    return ShellText::percentFull(usedFraction());
}

QString MenuBarPanel::freeText() const
{
    return ShellText::bytes(freeSpace());
}

QString MenuBarPanel::freeOfText() const
{
    return ShellRules::freeOfText(volumeTotal());
}

bool MenuBarPanel::totalsLoaded() const
{
    // The totals count as loaded only once both the clean and the purge data have loaded.
    return m_model && m_model->live()->clean().isLoaded() && m_model->live()->purge().isLoaded();
}

QString MenuBarPanel::reclaimableText() const
{
    // Without a model the total counts as complete, so the text is decided by totalsLoaded() being
    // false.
    return ShellRules::reclaimableText(totalsLoaded(), m_model ? m_model->reclaimableBytes() : 0,
                                       !m_model || m_model->reclaimableComplete());
}

QString MenuBarPanel::protectedLine() const
{
    return ShellRules::protectedLine(totalsLoaded(), m_model ? m_model->cleanPurgeTotal() : 0,
                                     !m_model || m_model->cleanPurgeTotalComplete());
}

QVariantList MenuBarPanel::rows() const
{
    QVariantList out;
    if (!m_model)
        return out;
    // The row state is computed once and shared by every row's count, enabled flag, summary and
    // hint.
    const ShellRules::RowState state{m_model->trashUnreadable(), m_model->bulk().has_value()};
    for (const ReclaimRow &row : m_model->reclaimRows()) {
        out.append(QVariantMap{
            {QStringLiteral("id"), row.id},
            {QStringLiteral("label"), row.label},
            {QStringLiteral("symbol"), row.symbol},
            {QStringLiteral("countText"), ShellRules::rowCountText(row, state)},
            {QStringLiteral("bytesText"), ShellText::bytes(row.bytes)},
            {QStringLiteral("hasBytes"), row.bytes > 0},
            {QStringLiteral("enabled"), ShellRules::rowEnabled(row, state)},
            {QStringLiteral("summary"), ShellRules::rowSummary(row, state)},
            {QStringLiteral("hint"), ShellRules::rowHint(row, state)},
        });
    }
    return out;
}

bool MenuBarPanel::quitEnabled() const
{
    return !m_model || !m_model->bulk().has_value();
}

void MenuBarPanel::activate(int index)
{
    if (!m_model)
        return;
    // The index is a position in reclaimRows(), which is the same list, in the same order, that
    // rows() hands to QML.
    const QList<ReclaimRow> rows = m_model->reclaimRows();
    if (index < 0 || index >= rows.size())
        return;
    const ReclaimRow &row = rows.at(index);
    if (row.id == QLatin1String("trash")) {
        emit openWindow(QString());
        // The Trash row brings the window forward as it is, and asks to empty the Trash only when
        // it holds at least one item.
        if (m_model->trashCount() >= 1)
            m_model->setSheet(QStringLiteral("emptytrash"));
    } else if (!row.screenText().isEmpty()) {
        // A row without screen text does nothing when clicked.
        emit openWindow(row.screenText());
    }
}
