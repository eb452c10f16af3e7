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
    // Rows are {name, src, b, age}; each lands in "~/Downloads/<name>". The list is
    // loaded as a finished installer scan leaves it, and the next scan finds it again.
    Q_INVOKABLE void setInstallers(AppModel *model, const QVariantList &rows);
    Q_INVOKABLE void setInstallerState(AppModel *model, const QString &state);
    // The privacy-protected folders that the next access probe finds unreadable.
    Q_INVOKABLE void setBlocked(AppModel *model, const QStringList &labels);
    Q_INVOKABLE void setBulk(AppModel *model, const QString &title, int total, int done);
    Q_INVOKABLE void clearBulk(AppModel *model);
    // What "Show in Finder" would have revealed.
    Q_INVOKABLE QStringList revealed(AppModel *model) const;

private:
    tovik::test::SeededModel *seededOf(AppModel *model) const;

    std::vector<std::unique_ptr<tovik::test::SeededModel>> m_models;
};
