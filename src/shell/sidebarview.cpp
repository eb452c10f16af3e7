/*
 * Supplies the sidebar's derived values from the model and raises one changed() signal whenever
 * any of their inputs may have moved. Every getter copes with a missing model by returning an
 * empty string, empty map or false. connectModel wires six signals to changed(), so any new input
 * read here needs its signal added there.
 */
#include "sidebarview.h"

#include "core/livedata.h"
#include "navitem.h"
#include "shellrules.h"
#include "shelltext.h"

SidebarView::SidebarView(QObject *parent) : ModelView(parent) {}

void SidebarView::connectModel(AppModel &model)
{
    for (auto signal : {&AppModel::derivedChanged, &AppModel::installerListChanged, &AppModel::trashCountChanged,
                        &AppModel::trashBytesChanged})
        connect(&model, signal, this, &SidebarView::changed);
    connect(model.live(), &LiveData::cleanChanged, this, &SidebarView::changed);
    connect(model.live(), &LiveData::purgeChanged, this, &SidebarView::changed);
}

QVariantMap SidebarView::chips() const
{
    QVariantMap out;
    if (!m_model)
        return out;
    const LiveData *live = m_model->live();
    // The braces follow ChipInputs' field order, which puts the two completeness flags last;
    // reordering that struct would silently shift these values.
    const ShellRules::ChipInputs inputs{live->clean().isLoaded(), m_model->cleanTotals(), live->purge().isLoaded(),
                                        m_model->purgeBytes(), m_model->installerBytes(),
                                        m_model->cleanTotalsComplete(), m_model->purgeBytesComplete()};
    // Each navigation row's id is offered to ShellRules::chip. Only non-empty chips are inserted,
    // so QML finds no key for a screen that has none.
    for (const NavItem::Row &row : NavItem::rows()) {
        const QString chip = ShellRules::chip(row.id, inputs);
        if (!chip.isEmpty())
            out.insert(row.id, chip);
    }
    return out;
}

bool SidebarView::showEmptyTrash() const
{
    return m_model && m_model->trashCount() >= 1;
}

QString SidebarView::trashBytesText() const
{
    return m_model ? ShellText::bytes(m_model->trashBytes()) : QString();
}

QString SidebarView::versionLines() const
{
    const LiveData *live = m_model ? m_model->live() : nullptr;
    // moVersion() is checked before it is dereferenced. A missing version, or a missing model,
    // both give a dash through toolVersionLine.
    const QString tool = live ? ShellText::toolVersionLine(live->moVersion() ? QVariant(*live->moVersion()) : QVariant(),
                                                           live->moSourceLabel())
                              : ShellText::toolVersionLine(QVariant(), QString());
    return ShellText::appVersionLine() + QLatin1Char('\n') + tool;
}

void SidebarView::emptyTrash()
{
    // This only asks the model to show the "emptytrash" sheet. With no model, or an empty Trash,
    // nothing happens.
    if (m_model && m_model->trashCount() > 0)
        m_model->setSheet(QStringLiteral("emptytrash"));
}
