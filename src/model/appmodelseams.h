#pragma once

#include "core/analyzeresult.h"
#include "core/diskaccess.h"
#include "core/installeritem.h"
#include "core/livedata.h"
#include "core/residuerow.h"
#include "core/uninstallapp.h"
#include "core/storageanalysis.h"
#include "platform/clock.h"
#include "platform/fileops.h"
#include "platform/timings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class DesktopServices;
class SystemAppearance;
class Trashes;

// Everything AppModel reaches outside itself, so that tests (and the screens' tests)
// can run it without touching the disk, the desktop or the tool. Empty functions and
// null objects mean the real thing; the model fills them in when it is made.
struct AppModelSeams
{
    // Run on a pool thread.
    std::function<QList<InstallerItem>()> installerScan;
    std::function<QList<DiskAccess::Location>()> accessProbe;
    // The absolute paths of the Trash's entries, hidden ones included; none when the
    // folder exists but cannot be listed. A Trash that does not exist yet is empty.
    std::function<std::optional<QStringList>()> listTrash;
    // Run on the GUI thread.
    std::function<AnalyzeScanner::Capacity()> volumeCapacity;
    // The bytes of one Trash entry; run on a pool thread.
    std::function<qint64(const QString &)> entryBytes;
    std::function<void()> installCrashHandlers;

    // Owned by the caller when given, else made by (and owned by) the model.
    SystemAppearance *appearance = nullptr;
    DesktopServices *desktop = nullptr;

    // LiveData's own seams: its tool runner and scanners.
    LiveData::Seams live;

    // The uninstall's file operations (tests make them fail); null means the real ones.
    std::shared_ptr<const FileOps> fileOps;
    // An application's leftovers among the others, on a pool thread; empty means the
    // real leftovers scan.
    std::function<QList<ResidueRow>(const UninstallApp &, const QList<UninstallApp> &)> residueRows;
    // Moves one approved path into the Trash with administrator rights while it is still
    // the item the scan found, on a pool thread; empty means pkexec through PrivilegedMover.
    std::function<bool(const QByteArray &source, const ScanId &scanned)> privilegedMove;

    // Where UpdateConfig is read from; empty means the shipped resources folder.
    QString resourcesDir;

    // Every move to the Trash, deletion for good and put-back of the removal runs.
    std::shared_ptr<const Trashes> trash;

    Timings timings{};
    Clock clock;
    // What notices and the quiet period count on; tests jump it to stand for a sleep.
    BootClock bootClock;
};
