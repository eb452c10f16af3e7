#include "appmodel.h"

// Stand-ins until LiveData and UpdateController are in.
void AppModel::createLive() {}
void AppModel::createUpdates() {}
void AppModel::handPollToLive() {}
void AppModel::checkUpdatesIfDue() {}
void AppModel::connectDerived() {}
void AppModel::liveLoadClean(bool, std::function<void()> done) { if (done) done(); }
void AppModel::liveLoadPurge(bool, std::function<void()> done) { if (done) done(); }
void AppModel::liveLoadApps() {}
const QList<Category> *AppModel::loadedClean() const { return nullptr; }
const QList<Project> *AppModel::loadedPurge() const { return nullptr; }
