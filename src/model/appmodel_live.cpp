#include "appmodel.h"

#include "core/livedata.h"
#include "platform/desktopservices.h"

void AppModel::createLive()
{
    m_live = new LiveData(m_seams.live, this);
    // The Uninstall pane's figures are the places as last measured: a run, or anyone
    // taking an item out of the Trash or putting one in, may have removed or restored one.
    connect(m_runs, &Runs::runEnded, m_live, &LiveData::remeasureResidue);
    connect(m_status, &SpaceStatus::trashEntriesChanged, m_live, &LiveData::remeasureResidue);
}

void AppModel::createUpdates()
{
    UpdateController::Seams seams;
    seams.timings = m_seams.timings;
    seams.clock = m_seams.clock;
    seams.openUrl = [desktop = m_seams.desktop](const QUrl &url) { desktop->openUrl(url); };
    m_updates = new UpdateController(m_seams.resourcesDir, std::move(seams), this);
}

void AppModel::handPollToLive()
{
    m_live->setPollInterval(poll());
}

void AppModel::checkUpdatesIfDue()
{
    m_updates->checkIfDue(m_prefs.d(), m_seams.timings.updateCheckInterval);
}

void AppModel::connectDerived()
{
    // The totals read LiveData's results directly, so they follow them too.
    connect(m_live, &LiveData::cleanChanged, this, &AppModel::derivedChanged);
    connect(m_live, &LiveData::purgeChanged, this, &AppModel::derivedChanged);
    // The applications the uninstall confirmation lists.
    connect(m_live, &LiveData::appsChanged, this, &AppModel::derivedChanged);
    connect(m_live, &LiveData::checkedAppsChanged, this, &AppModel::derivedChanged);
}

void AppModel::liveLoadClean(bool force, std::function<void()> done)
{
    m_live->loadClean(force, std::move(done));
}

void AppModel::liveLoadPurge(bool force, std::function<void()> done)
{
    m_live->loadPurge(force, std::move(done));
}

void AppModel::liveLoadApps()
{
    m_live->loadApps();
}

const QList<Category> *AppModel::loadedClean() const
{
    return m_live->clean().isLoaded() ? &m_live->lastClean() : nullptr;
}

const QList<Category> *AppModel::listedCategories() const
{
    return m_cleanListed ? &m_live->lastClean() : nullptr;
}

const QList<Project> *AppModel::loadedPurge() const
{
    return m_live->purge().isLoaded() ? &m_live->purge().value() : nullptr;
}
