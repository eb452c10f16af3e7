/*
 * Fills in the dependency seams the model runs on, giving each one left unset a default that
 * reaches the real system, and holds the setters for the trashed-path set and the Analyze undo
 * records. The installerScan and listTrash defaults capture the clock and trash object chosen just
 * before them, so the order of these checks matters.
 */
#include "appmodel.h"

#include "core/crashlog.h"
#include "core/installerscan.h"
#include "core/sizes.h"
#include "platform/desktopservices.h"
#include "platform/paths.h"
#include "platform/pathtext.h"
#include "platform/systemappearance.h"
#include "platform/trashes.h"

#include <QFile>

void AppModel::fillDefaultSeams()
{
    if (!m_seams.clock)
        m_seams.clock = systemClock();
    if (!m_seams.bootClock)
        m_seams.bootClock = ::bootClock();
    // The clock is captured by value after it is settled above, so the scan uses the injected
    // clock if there is one, otherwise the system one.
    if (!m_seams.installerScan)
        m_seams.installerScan = [clock = m_seams.clock] { return InstallerScanner::scan(clock); };
    if (!m_seams.accessProbe)
        m_seams.accessProbe = [] { return DiskAccess::blockedLocations(); };
    if (!m_seams.volumeCapacity)
        m_seams.volumeCapacity = [] { return AnalyzeScanner::volumeCapacity(); };
    if (!m_seams.trash)
        m_seams.trash = std::make_shared<Trashes>();
    // Shares the trash object from the step above; when list() gives nullopt, meaning the Trash
    // could not be read, nullopt is passed on rather than an empty list.
    if (!m_seams.listTrash)
        m_seams.listTrash = [trash = m_seams.trash] () -> std::optional<QStringList> {
            const std::optional<QList<TrashEntry>> entries = trash->list();
            if (!entries)
                return std::nullopt;
            QStringList paths;
            for (const TrashEntry &entry : *entries)
                paths.append(pathShown(entry.path));
            return paths;
        };
    if (!m_seams.entryBytes)
        m_seams.entryBytes = [](const QString &path) { return measure(pathBytesOf(path)).bytes; };
    if (!m_seams.installCrashHandlers)
        m_seams.installCrashHandlers = installCrashHandlers;
    // Both objects are parented to this model, so Qt deletes them with it.
    if (!m_seams.appearance)
        m_seams.appearance = new SystemAppearance(this);
    if (!m_seams.desktop)
        m_seams.desktop = new DesktopServices(this);
    if (m_seams.resourcesDir.isEmpty())
        m_seams.resourcesDir = resourcesDir();
}

void AppModel::setTrashed(const QSet<QString> &paths)
{
    // An equal set returns early, so trashedChanged fires only on a real change.
    if (m_trashed == paths)
        return;
    m_trashed = paths;
    emit trashedChanged();
}

void AppModel::setAnalyzeUndos(const QHash<QUuid, AnalyzeUndoRecord> &undos)
{
    // Replaced without any change signal.
    m_analyzeUndos = undos;
}

