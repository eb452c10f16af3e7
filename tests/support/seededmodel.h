#pragma once

#include "model/appmodel.h"
#include "support/modelfakes.h"

#include <QList>

#include <functional>
#include <memory>

namespace tovik::test {

// A real AppModel whose scans and tool answer what the test seeds: clean categories,
// projects, installers (through the rig) and the installed applications. Nothing
// touches the real disk scans, the desktop or the tool.
class SeededModel
{
public:
    // `adjust` may replace any seam (the tool runner, a scanner, a timing) before the
    // model is made from them.
    explicit SeededModel(const std::function<void(AppModelSeams &)> &adjust = {});
    ~SeededModel();

    AppModel &model() { return *m_model; }
    ModelRig &rig() { return m_rig; }

    // What the next scans find.
    void setCategories(const QList<Category> &categories);
    void setProjects(const QList<Project> &projects);
    void setAppCount(int count);
    // While held, the clean and project scans wait, so a test sees them loading.
    void holdScans(bool held);

    struct Seeds;

private:
    ModelRig m_rig;
    std::shared_ptr<Seeds> m_seeds;
    std::unique_ptr<AppModel> m_model;
};

} // namespace tovik::test
