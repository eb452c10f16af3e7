#include "modelfakes.h"

#include <QFileInfo>

namespace tovik::test {

AppModelSeams ModelRig::seams()
{
    AppModelSeams s;
    s.installerScan = [this] { return installers; };
    s.accessProbe = [this, probes = probes] {
        ++*probes;
        return blocked;
    };
    s.volumeCapacity = [this] { return capacity; };
    s.entryBytes = [](const QString &path) { return QFileInfo(path).size(); };
    s.installCrashHandlers = [] {};
    s.appearance = &appearance;
    s.desktop = &desktop;
    s.timings.noticeLife = std::chrono::milliseconds(300);
    s.timings.trashQuietPeriod = std::chrono::milliseconds(400);
    s.timings.freeSpaceInterval = std::chrono::milliseconds(100);
    return s;
}

} // namespace tovik::test
