#include "screens/homepage.h"

#include "core/livedata.h"
#include "model/appmodel.h"

HomePage::HomePage(QObject *parent) : QObject(parent) {}

void HomePage::setModel(AppModel *model)
{
    if (m_model == model)
        return;
    if (m_model) {
        m_model->disconnect(this);
        if (m_model->live())
            m_model->live()->disconnect(this);
    }
    m_model = model;
    if (m_model) {
        connect(m_model, &AppModel::derivedChanged, this, &HomePage::changed);
        connect(m_model, &AppModel::installerListChanged, this, &HomePage::changed);
        connect(m_model, &AppModel::installerStateChanged, this, &HomePage::changed);
        connect(m_model, &AppModel::blockedLocationsChanged, this, &HomePage::changed);
        if (LiveData *live = m_model->live()) {
            connect(live, &LiveData::cleanChanged, this, &HomePage::changed);
            connect(live, &LiveData::purgeChanged, this, &HomePage::changed);
            connect(live, &LiveData::appsChanged, this, &HomePage::changed);
        }
    }
    emit modelChanged();
    emit changed();
}

bool HomePage::showWelcome() const
{
    return !m_model || !m_model->live() || m_model->live()->clean().isIdle();
}

bool HomePage::showAccessNotice() const
{
    return m_model && !m_model->blockedLocations().isEmpty();
}

HomeSummary HomePage::summary() const
{
    HomeSummary s;
    const LiveData *live = m_model ? m_model->live() : nullptr;
    if (!live)
        return s;
    s.cleanLoaded = live->clean().isLoaded();
    s.cleanCount = int(live->clean().value().size());
    s.cleanTotals = m_model->cleanTotals();
    s.purgeLoaded = live->purge().isLoaded();
    s.purgeCount = int(live->purge().value().size());
    s.purgeBytes = m_model->purgeBytes();
    s.installerCount = int(m_model->installerList().size());
    s.installerBytes = m_model->installerBytes();
    s.installersLoading = m_model->installerState().isLoading();
    s.appsLoaded = live->apps().isLoaded();
    s.appCount = int(live->apps().value().size());
    return s;
}

QVariantList HomePage::cards() const
{
    QVariantList out;
    for (const HomeCard &card : summary().cards())
        out.append(QVariant::fromValue(card));
    return out;
}
