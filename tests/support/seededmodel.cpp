/*
 * Makes a real AppModel whose scans answer from a Seeds block the test fills. The clean and
 * project scanners read it through Seeds::read on pool threads, and SeededRunner answers the
 * application list from it on the event loop; the block is held by shared pointer, so each of them
 * keeps it alive. holdScans(true) makes read() block until it is released, and the destructor
 * releases it so no pool thread stays waiting.
 */
#include "seededmodel.h"

#include "core/morunner.h"
#include "core/statusstream.h"
#include "platform/pathtext.h"

#include <QMutex>
#include <QTimer>
#include <QWaitCondition>

namespace tovik::test {

// Read on pool threads, written by the test.
struct SeededModel::Seeds
{
    // Guards every field below: the setters take it on the test thread, the scanners on pool
    // threads.
    QMutex mutex;
    QWaitCondition released;
    bool held = false;
    QList<Category> categories;
    QList<Project> projects;
    QList<UninstallApp> apps;

    // Returns a copy of one field, chosen by member pointer, under the lock and only once no hold
    // is in place, e.g. read(&Seeds::projects).
    template <typename T>
    T read(T Seeds::*field)
    {
        QMutexLocker lock(&mutex);
        // A loop rather than one wait, so a spurious wake-up, or a hold set again before this
        // thread runs, sends it back to waiting.
        while (held)
            released.wait(&mutex);
        return this->*field;
    }
};

namespace {

class SeededRunner : public MoRunner
{
public:
    explicit SeededRunner(std::shared_ptr<SeededModel::Seeds> seeds) : m_seeds(std::move(seeds)) {}

    void uninstallList(QObject *context, AppsDone done) override
    {
        // Copied under the lock but without checking held, so the application list loads even
        // while the other scans are held.
        QList<UninstallApp> apps;
        {
            QMutexLocker lock(&m_seeds->mutex);
            apps = m_seeds->apps;
        }
        // Answers on a later turn of context's event loop rather than inside the call, and always
        // with no error.
        QTimer::singleShot(0, context, [done = std::move(done), apps] {
            done(MoOutcome<QList<UninstallApp>>{apps, std::nullopt});
        });
    }
    // A stream that stays silent, for views that hold it (the Status screen).
    StatusStream *statusStream(int, QObject *parent) override { return new StatusStream(parent); }

private:
    std::shared_ptr<SeededModel::Seeds> m_seeds;
};

} // namespace

SeededModel::SeededModel(const std::function<void(AppModelSeams &)> &adjust) : m_seeds(std::make_shared<Seeds>())
{
    // Stored as already seen, so the model starts past the access introduction.
    m_rig.store.values.insert(Prefs::seenAccessIntroKey, true);
    AppModelSeams seams = m_rig.seams();
    const std::shared_ptr<Seeds> seeds = m_seeds;
    seams.live.runner = std::make_shared<SeededRunner>(seeds);
    seams.live.binary = MoBinary{};
    seams.live.moVersion = std::optional<QString>();
    seams.live.scanners.clean = [seeds] { return seeds->read(&Seeds::categories); };
    seams.live.scanners.projects = [seeds](bool *) { return seeds->read(&Seeds::projects); };
    // Enrichment hands the applications back unchanged.
    seams.live.scanners.enrich = [](const QList<UninstallApp> &apps) { return apps; };
    // adjust runs last, so it can replace any seam set above.
    if (adjust)
        adjust(seams);
    m_model = std::make_unique<AppModel>(Prefs(m_rig.store), seams);
}

SeededModel::~SeededModel()
{
    // Releases any hold first, so a scan blocked in read() returns instead of waiting on.
    holdScans(false);
}

void SeededModel::setCategories(const QList<Category> &categories)
{
    QMutexLocker lock(&m_seeds->mutex);
    m_seeds->categories = categories;
}

void SeededModel::setProjects(const QList<Project> &projects)
{
    QMutexLocker lock(&m_seeds->mutex);
    m_seeds->projects = projects;
}

// Replaces the applications with count made-up entries: setAppCount(2) gives "App 0" and "App 1",
// with bundle ids ending in app0 and app1 and size "1 MB"; a count of 0 or less gives none.
void SeededModel::setAppCount(int count)
{
    QList<UninstallApp> apps;
    for (int i = 0; i < count; ++i) {
        UninstallApp app;
        app.name = QStringLiteral("App %1").arg(i);
        app.bundleID = QStringLiteral("org.example.app%1").arg(i);
        app.found = ScannedPath(pathBytesOf(QStringLiteral("/Applications/App %1.app").arg(i)));
        app.size = QStringLiteral("1 MB");
        apps.append(app);
    }
    // The list is built outside the lock and only assigned under it.
    QMutexLocker lock(&m_seeds->mutex);
    m_seeds->apps = apps;
}

void SeededModel::holdScans(bool held)
{
    QMutexLocker lock(&m_seeds->mutex);
    m_seeds->held = held;
    // Wakes every waiter on either change: after a release each read proceeds, after a new hold
    // each one waits again.
    m_seeds->released.wakeAll();
}

} // namespace tovik::test
