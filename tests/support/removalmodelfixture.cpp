#include "removalmodelfixture.h"

#include "core/prefs.h"
#include "platform/trashbin.h"
#include "support/loglines.h"

namespace tovik::test {

void RemovalModelFixture::resetFixture()
{
    resetHome();
    m_rig = std::make_unique<ModelRig>();
    m_rig->store.values.insert(Prefs::seenAccessIntroKey, true);
    m_ops = std::make_shared<FaultyFileOps>();
    m_log.clear();
}

std::unique_ptr<AppModel> RemovalModelFixture::makeModel()
{
    AppModelSeams seams = m_rig->seams();
    seams.trash = std::make_shared<TrashBin>(QString(), m_ops);
    tuneSeams(seams);
    return std::make_unique<AppModel>(Prefs(m_rig->store), std::move(seams));
}

QStringList RemovalModelFixture::texts(const AppModel &model)
{
    QStringList all;
    for (const Toast &toast : model.toasts())
        all.append(toast.text);
    return all;
}

bool RemovalModelFixture::logged(const QString &line) const
{
    return tovik::test::logged(m_log, line);
}

} // namespace tovik::test
