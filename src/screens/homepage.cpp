/*
 * Feeds the Home screen from the app model. Each connected model or live-data signal is forwarded
 * as one changed signal. Every property re-derives its value from a fresh HomeSummary snapshot
 * instead of caching it. summary copies scan states, counts and byte totals into that snapshot,
 * whose own methods produce the hero title and the cards.
 */
#include "screens/homepage.h"

#include "core/livedata.h"
#include "model/appmodel.h"

HomePage::HomePage(QObject *parent) : ModelView(parent) {}

void HomePage::connectModel(AppModel &model)
{
    for (auto signal : {&AppModel::derivedChanged, &AppModel::installerListChanged,
                        &AppModel::installerStateChanged, &AppModel::blockedLocationsChanged})
        connect(&model, signal, this, &HomePage::changed);
    for (auto signal : {&LiveData::cleanChanged, &LiveData::purgeChanged, &LiveData::appsChanged})
        connect(model.live(), signal, this, &HomePage::changed);
}

bool HomePage::showWelcome() const
{
    // A missing model or live-data object also shows the welcome.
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
    // The default summary has nothing loaded, so it reads as counting and its clean and purge
    // cards show Scanning….
    if (!live)
        return s;
    s.cleanLoaded = live->clean().isLoaded();
    s.cleanCount = int(live->clean().value().size());
    s.cleanTotals = m_model->cleanTotals();
    s.cleanComplete = m_model->cleanTotalsComplete();
    s.purgeLoaded = live->purge().isLoaded();
    s.purgeCount = int(live->purge().value().size());
    s.purgeBytes = m_model->purgeBytes();
    s.purgeComplete = m_model->purgeBytesComplete();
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
