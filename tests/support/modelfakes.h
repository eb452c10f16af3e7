#pragma once

#include "core/category.h"
#include "core/installeritem.h"
#include "core/prefs.h"
#include "core/project.h"
#include "model/appmodelseams.h"
#include "platform/desktopservices.h"
#include "platform/pathtext.h"
#include "platform/settingsstore.h"
#include "platform/systemappearance.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <memory>

namespace tovik::test {

// An appearance the test sets; themeChanged() is emitted by changeTo().
class FakeAppearance : public SystemAppearance
{
public:
    bool dark = false;
    bool isDark() override { return dark; }
    void changeTo(bool isDark)
    {
        dark = isDark;
        reportThemeChange();
    }
};

// Records what would have been opened or shown instead of doing it.
class FakeDesktop : public DesktopServices
{
public:
    QList<QUrl> openedUrls;
    // pathShown() of each path, which tells any two paths apart.
    QStringList revealed;
    QStringList openedFolders;
    void openUrl(const QUrl &url) override { openedUrls.append(url); }
    void revealItem(const QByteArray &path) override { revealed.append(pathShown(path)); }
    void openFolder(const QByteArray &path) override { openedFolders.append(pathShown(path)); }
};

// A settings store that keeps values in memory and counts every write by key.
class RecordingStore : public SettingsStore
{
public:
    QHash<QString, QVariant> values;
    QStringList writes; // keys, in the order written

    QVariant value(const QString &key) const override { return values.value(key); }
    void setValue(const QString &key, const QVariant &value) override
    {
        writes.append(key);
        if (value.isValid())
            values.insert(key, value);
        else
            values.remove(key);
    }
    void remove(const QString &key) override
    {
        writes.append(key);
        values.remove(key);
    }
};

// Records as the scanners would report them.
CatPath catPath(const QString &p, qint64 b, bool prot = false);
Category category(const QString &id, QList<CatPath> paths);
Project project(const QString &p, const QString &artifact, qint64 b);
InstallerItem installer(const QString &folder, const QString &name, qint64 b);

// Seams for an AppModel that touches neither the desktop nor the real disk scans:
// scans answer what the test puts in, notices and quiet periods are short, no crash
// handlers. The Trash is the test home's own freedesktop Trash; its entries count
// their plain file size.
struct ModelRig
{
    RecordingStore store;
    FakeAppearance appearance;
    FakeDesktop desktop;
    QList<InstallerItem> installers;
    QList<DiskAccess::Location> blocked;
    AnalyzeScanner::Capacity capacity{1000, 5000};
    std::shared_ptr<std::atomic<int>> probes = std::make_shared<std::atomic<int>>(0);

    ModelRig() = default;
    ModelRig(const ModelRig &) = delete;
    ModelRig &operator=(const ModelRig &) = delete;
    // The seams read the rig from the background pools: a task a model started may still
    // run after the model has gone, so the rig waits for them before it goes.
    ~ModelRig();

    AppModelSeams seams();
};

} // namespace tovik::test
