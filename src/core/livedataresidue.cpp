#include "core/livedata.h"

#include "platform/pools.h"
#include "platform/poolwork.h"

#include <utility>

namespace {

// Whether two scans found the same places with the same figures: each scan gives its
// rows fresh ids, which say nothing about the disk.
bool sameRows(QList<ResidueRow> a, QList<ResidueRow> b)
{
    for (ResidueRow &row : a)
        row.id = QUuid();
    for (ResidueRow &row : b)
        row.id = QUuid();
    return a == b;
}

} // namespace

void LiveData::loadResidue(const UninstallApp &app, std::function<void()> done)
{
    setResidue(Loadable<QList<ResidueRow>>::loading());
    // This scan starts after every change seen so far.
    m_residueStale = false;
    scanResidue(app, false, std::move(done));
}

void LiveData::loadResidueFor(const QString &appID)
{
    if (const std::optional<UninstallApp> app = listedApp(appID))
        loadResidue(*app);
}

void LiveData::remeasureResidue()
{
    if (!m_selectedAppID || m_residue.isIdle())
        return;
    // One scan at a time: a change during a scan may come after it measured the place
    // that changed, so one more follows it, however many changes came meanwhile.
    if (m_residueScanning) {
        m_residueStale = true;
        return;
    }
    if (const std::optional<UninstallApp> app = listedApp(*m_selectedAppID))
        scanResidue(*app, true, {});
}

// A quiet scan keeps the rows on show until its own arrive, so that the figures change
// in place rather than the pane falling back to "Scanning…" at every change of the Trash.
void LiveData::scanResidue(const UninstallApp &app, bool quiet, std::function<void()> done)
{
    const QString key = app.id();
    const quint64 generation = ++m_residueGen;
    m_residueScanning = true;
    const QList<UninstallApp> among = m_apps.isLoaded() ? m_apps.value() : QList<UninstallApp>();
    runInPool(defaultPool(), this, [scan = m_scanners.residue, app, among] { return scan(app, among); },
        [this, key, generation, quiet, done](const QList<ResidueRow> &rows) {
            // An older scan may measure what a newer one already saw gone, or back.
            if (generation == m_residueGen) {
                m_residueScanning = false;
                const bool unchanged = quiet && m_residue.isLoaded() && sameRows(m_residue.value(), rows);
                if (m_selectedAppID == key && !unchanged)
                    setResidue(Loadable<QList<ResidueRow>>::loaded(rows));
                if (std::exchange(m_residueStale, false))
                    remeasureResidue();
            }
            if (done)
                done();
        });
}

std::optional<UninstallApp> LiveData::listedApp(const QString &appID) const
{
    for (const UninstallApp &app : m_apps.value()) {
        if (app.id() == appID)
            return app;
    }
    return std::nullopt;
}
