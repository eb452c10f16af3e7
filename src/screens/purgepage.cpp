/*
 * Adapts the live purge scan and the app model's project picks to the shared ReclaimPage row list.
 * The load state follows the live purge scan. Rows come from the model's live projects, sorted
 * once by the stored key and cached until the projects or the sort change. Each row is keyed by
 * project.key(), which both the pick set and click use. A row is marked protected when the model's
 * isExcludedItem reports its project.
 */
#include "screens/purgepage.h"

#include "core/livedata.h"
#include "model/appmodel.h"
#include "screens/purgerowfigures.h"
#include "screens/reclaimsort.h"
#include "screens/reclaimtexts.h"

PurgePage::PurgePage(QObject *parent) : ReclaimPage(parent) {}

QString PurgePage::loadState() const
{
    const LiveData *live = m_model ? m_model->live() : nullptr;
    // No model or no live data reads as idle.
    return live ? loadStateName(live->purge().state()) : QStringLiteral("idle");
}

QStringList PurgePage::sortKeys() const
{
    return {QStringLiteral("Largest first"), QStringLiteral("Oldest first"), QStringLiteral("Name")};
}

qint64 PurgePage::selectedBytes() const
{
    return m_model ? m_model->pickedProjectBytes() : 0;
}

bool PurgePage::selectedComplete() const
{
    // With no model nothing is selected, and that empty selection counts as whole.
    return !m_model || m_model->pickedProjectsComplete();
}

bool PurgePage::allSelected() const
{
    return m_model && m_model->allProjectsPicked();
}

QString PurgePage::footnote() const
{
    // Without a model the footnote is worded as if keep-in-trash were on.
    return purgeFootnote(!m_model || m_model->keepInTrash());
}

QString PurgePage::countLine() const
{
    return purgeCountLine(m_model ? int(m_model->pickedProjects().size()) : 0, selectedBytes());
}

QString PurgePage::emptyText() const
{
    return purgeEmptyText(!m_model || m_model->purgeListWhole());
}

void PurgePage::click(int index, bool shift)
{
    if (m_model && index >= 0 && index < order().size())
        m_model->clickProject(order().at(index), order(), shift);
}

void PurgePage::setAllSelected(bool on)
{
    m_model->setAllProjectsPicked(on);
}

void PurgePage::connectInputs()
{
    connect(m_model, &AppModel::projPickedChanged, this, &PurgePage::refresh);
    connect(m_model, &AppModel::liveProjectsChanged, this, &PurgePage::invalidateOrder);
    if (LiveData *live = m_model->live())
        connect(live, &LiveData::purgeChanged, this, &PurgePage::refresh);
}

void PurgePage::buildRows(QStringList &ids, QVariantList &rows, QStringList &order)
{
    if (!m_sorted)
        m_sorted = sortedProjects(m_model->liveProjects().value_or(QList<Project>()),
                                  m_model->sortKeyText(screenKey()));
    const QSet<QString> &picked = m_model->projPicked();
    const qsizetype count = m_sorted->size();
    for (qsizetype i = 0; i < count; ++i) {
        const Project &project = m_sorted->at(i);
        const QString key = project.key();
        ids.append(project.id.toString(QUuid::WithoutBraces));
        order.append(key);
        rows.append(QVariant::fromValue(purgeRowFigures(project, picked.contains(key),
                                                        m_model->isExcludedItem(project.found), i == count - 1)));
    }
}
