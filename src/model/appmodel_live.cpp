#include "appmodel.h"

#include "platform/desktopservices.h"

// Stand-ins until LiveData and UpdateController are in.
void AppModel::createLive() {}
void AppModel::createUpdates()
{
    UpdateController::Seams seams;
    seams.timings = m_seams.timings;
    seams.clock = m_seams.clock;
    seams.openUrl = [desktop = m_seams.desktop](const QUrl &url) { desktop->openUrl(url); };
    m_updates = new UpdateController(m_seams.resourcesDir, std::move(seams), this);
}
void AppModel::handPollToLive() {}
void AppModel::checkUpdatesIfDue()
{
    m_updates->checkIfDue(m_prefs.d(), m_seams.timings.updateCheckInterval);
}
void AppModel::connectDerived() {}
void AppModel::liveLoadClean(bool, std::function<void()> done) { if (done) done(); }
void AppModel::liveLoadPurge(bool, std::function<void()> done) { if (done) done(); }
void AppModel::liveLoadApps() {}
const QList<Category> *AppModel::loadedClean() const { return nullptr; }
const QList<Project> *AppModel::loadedPurge() const { return nullptr; }
