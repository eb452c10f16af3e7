#pragma once

#include "model/appmodel.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <vector>

namespace tovik::test {
class SeededModel;
}

// Models for the screens' QML tests, reached as the singleton ModelFixture of the
// module TovikTest: each a real AppModel whose scans answer what the test seeds.
class ModelFixture : public QObject
{
    Q_OBJECT

public:
    ModelFixture();
    ~ModelFixture() override;

    // A fresh model; it lives until reset().
    Q_INVOKABLE AppModel *create();
    Q_INVOKABLE void reset();

    // What the next clean and project scans find. Categories are {name, desc, paths:
    // [{p, b, prot, sudo}]}; projects {p, artifact, b, age}.
    Q_INVOKABLE void setCategories(AppModel *model, const QVariantList &categories);
    Q_INVOKABLE void setProjects(AppModel *model, const QVariantList &projects);
    // What the tool lists as installed: that many applications.
    Q_INVOKABLE void setAppCount(AppModel *model, int count);
    // While held, the clean and project scans wait, so a test sees them loading.
    Q_INVOKABLE void holdScans(AppModel *model, bool held);
    // Where the model's clean, project ("purge") or application ("apps") list stands:
    // "idle", "loading", "loaded" or "failed".
    Q_INVOKABLE QString scanState(AppModel *model, const QString &list) const;
    // Lists the installed applications (setAppCount) and checks them all, as the
    // Uninstall screen would leave them.
    Q_INVOKABLE void checkAllApps(AppModel *model);
    // Picks every row of the clean ("clean"), project ("purge") or installer list, as the
    // screens' "Select all" would.
    Q_INVOKABLE void selectAll(AppModel *model, const QString &list);
    // The Uninstall screen's search text as the model keeps it, untrimmed.
    Q_INVOKABLE QString query(AppModel *model, const QString &screen) const;
    // Whether a stop was asked of the running removal.
    Q_INVOKABLE bool cancelRequested(AppModel *model) const;
    // Probes the privacy-protected folders again, so that setBlocked's labels show.
    Q_INVOKABLE void recheckAccess(AppModel *model);
    // Rows are {name, src, b, age}; each lands in "~/Downloads/<name>". The list is
    // loaded as a finished installer scan leaves it, and the next scan finds it again.
    Q_INVOKABLE void setInstallers(AppModel *model, const QVariantList &rows);
    Q_INVOKABLE void setInstallerState(AppModel *model, const QString &state);
    // "idle", "loading", "loaded" or "failed": an installer scan runs on a worker, so a
    // test that started one waits for it as it waits for the other scans.
    Q_INVOKABLE QString installerState(AppModel *model) const;
    // The privacy-protected folders that the next access probe finds unreadable.
    Q_INVOKABLE void setBlocked(AppModel *model, const QStringList &labels);
    Q_INVOKABLE void setBulk(AppModel *model, const QString &title, int total, int done);
    Q_INVOKABLE void clearBulk(AppModel *model);
    // What "Show in Finder" would have revealed.
    Q_INVOKABLE QStringList revealed(AppModel *model) const;
    // Writes a small file at "~/…" in the test's home; returns its full path.
    Q_INVOKABLE QString touch(const QString &path);
    // The addresses the desktop would have opened.
    Q_INVOKABLE QStringList openedUrls(AppModel *model) const;

    // For the shell's views: the home volume as the next read finds it, read now; the
    // test home's Trash holding exactly count files of bytes each, re-read now.
    Q_INVOKABLE void setCapacity(AppModel *model, qint64 available, qint64 total);
    Q_INVOKABLE void setTrash(AppModel *model, int count, int bytes);
    // The access introduction as start-up raises it when these folders are withheld.
    Q_INVOKABLE void offerAccessIntro(AppModel *model, const QStringList &labels);

private:
    tovik::test::SeededModel *seededOf(AppModel *model) const;

    std::vector<std::unique_ptr<tovik::test::SeededModel>> m_models;
};
