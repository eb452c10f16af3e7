#pragma once

#include "model/appmodel.h"
#include "platform/capturinglogsink.h"
#include "support/faultyfileops.h"
#include "support/modelfakes.h"
#include "support/sentinelhome.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace tovik::test {

// For tests that remove through an AppModel: a sentinel home, a rig that has already
// shown the access introduction, a Trash whose system calls fail on demand through
// m_ops, and m_log to hand to Log::setSink. A test calls resetFixture() in init().
class RemovalModelFixture : public SentinelHome
{
public:
    virtual ~RemovalModelFixture() = default;

protected:
    std::unique_ptr<ModelRig> m_rig;
    std::shared_ptr<FaultyFileOps> m_ops;
    CapturingLogSink m_log;

    void resetFixture();
    // A model on the rig whose Trash goes through m_ops, with tuneSeams() applied.
    std::unique_ptr<AppModel> makeModel();
    virtual void tuneSeams(AppModelSeams &) {}

    // Starts the scan behind a list ("clean", "purge", "installer…", or "analyze" over
    // analyzeRoot) as its screen does and waits until it has loaded; the other lists
    // need none. False when it did not load in time.
    static bool scanAsTheScreenDoes(AppModel &model, const QString &list, const QString &analyzeRoot);
    // Uninstalls the application as the Uninstall screen does, or, for the list "admin
    // retry", retries it with administrator rights as the notice's button does.
    static std::function<void(AppModel &)> uninstallAs(const QString &list, const UninstallApp &app);
    // Runs a removal of `kind` as its launcher does, summary notices included, and
    // waits for its end; an empty result when it did not start or did not end in time.
    static BulkResult runToTheEnd(AppModel &model, const QString &kind, const QList<RemovalItem> &items);
    // The texts of the model's notices, oldest first.
    static QStringList texts(const AppModel &model);
    bool logged(const QString &line) const;
};

} // namespace tovik::test
