#pragma once

#include "core/category.h"
#include "core/diskaccess.h"
#include "core/installeritem.h"
#include "core/livedata.h"
#include "core/loadable.h"
#include "core/prefs.h"
#include "core/project.h"
#include "core/selection.h"
#include "core/uninstallapp.h"
#include "core/updatecontroller.h"
#include "model/analyzeundorecord.h"
#include "model/appmodelseams.h"
#include "model/appsettings.h"
#include "model/bulkprogress.h"
#include "model/bulkresult.h"
#include "model/navigation.h"
#include "model/reclaimrow.h"
#include "model/spacestatus.h"
#include "model/runs.h"
#include "model/toast.h"
#include "model/toastmodel.h"
#include "platform/runrecords.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>

#include <functional>
#include <optional>
#include <variant>

class DesktopServices;
class SystemAppearance;

// The one model behind every screen, the shell and the tray panel. Lives on the GUI
// thread for the life of the process. It owns one object for each of several concerns
// and keeps their fields and functions under its own names, forwarding to them:
// AppSettings (the settings, theme and exclusions), SpaceStatus (free space, the
// Trash's figures and what tells the new-items notice) and Navigation (the screen,
// the confirmation card, the folders Tovik may not read). What it holds itself is split
// over several files:
// appmodel_state.cpp (start-up, navigation, access),
// appmodel_selection.cpp (sort keys, search texts, the three lists' selections),
// appmodel_scans.cpp (scans, totals, reclaim summaries),
// appmodel_notices.cpp (notices, the Trash and free-space monitor, interrupted runs),
// and the removal and uninstall files of their own developers.
//
// QML reads as properties the fields and derived values that views bind to (the C++
// view models read the getters); lists of records come as lists of gadgets, an absent
// optional as null. A derived value that
// stays here (totals, summaries, the lists' picks) notifies through derivedChanged()
// whenever one of its inputs changes.
class AppModel : public QObject
{
    Q_OBJECT

    Q_PROPERTY(ToastModel *toasts READ toastModel CONSTANT)

    Q_PROPERTY(QString screen READ screen NOTIFY screenChanged)
    Q_PROPERTY(QString themeMode READ themeModeText NOTIFY themeModeChanged)
    Q_PROPERTY(QString colorScheme READ colorSchemeText NOTIFY colorSchemeChanged)
    Q_PROPERTY(QVariant sheet READ sheetVariant WRITE setSheetVariant NOTIFY sheetChanged)
    Q_PROPERTY(int poll READ poll WRITE setPoll NOTIFY pollChanged)
    Q_PROPERTY(int threshold READ threshold WRITE setThreshold NOTIFY thresholdChanged)
    Q_PROPERTY(bool touchid READ touchid WRITE setTouchid NOTIFY touchidChanged)
    Q_PROPERTY(bool keepInTrash READ keepInTrash WRITE setKeepInTrash NOTIFY keepInTrashChanged)
    Q_PROPERTY(QStringList whitelist READ whitelist WRITE setWhitelist NOTIFY whitelistChanged)
    Q_PROPERTY(QString wlDraft READ wlDraft WRITE setWlDraft NOTIFY wlDraftChanged)
    Q_PROPERTY(QVariantList blockedLocations READ blockedLocationsVariant NOTIFY blockedLocationsChanged)
    Q_PROPERTY(bool showAccessIntro READ showAccessIntro NOTIFY showAccessIntroChanged)
    // QML has no 64-bit integer: it reads a qint64 as a number, and qmllint (Qt 6.4) knows
    // no such type to check a binding with. The byte figures the views read are declared
    // as the numbers QML makes of them.
    Q_PROPERTY(double trashBytes READ trashBytesNumber NOTIFY trashBytesChanged)
    Q_PROPERTY(int trashCount READ trashCount NOTIFY trashCountChanged)
    Q_PROPERTY(QVariant bulk READ bulkVariant NOTIFY bulkChanged)

    // Derived values: recomputed at each read, notified by derivedChanged().
    Q_PROPERTY(QString pollLabel READ pollLabel NOTIFY pollChanged)
    Q_PROPERTY(int selectedCategoryCount READ selectedCategoryCount NOTIFY derivedChanged)
    Q_PROPERTY(QVariantList selectedCategoryPaths READ selectedCategoryPathsVariant NOTIFY derivedChanged)
    Q_PROPERTY(double selectedCleanBytes READ selectedCleanBytesNumber NOTIFY derivedChanged)
    Q_PROPERTY(QVariantList pickedInstallers READ pickedInstallersVariant NOTIFY derivedChanged)
    Q_PROPERTY(QVariantList pickedProjects READ pickedProjectsVariant NOTIFY derivedChanged)
    Q_PROPERTY(double pickedProjectBytes READ pickedProjectBytesNumber NOTIFY derivedChanged)
    Q_PROPERTY(QVariantList selectedApps READ selectedAppsVariant NOTIFY derivedChanged)

public:
    using ThemeMode = AppSettings::ThemeMode;
    using ColorScheme = AppSettings::ColorScheme;
    enum class SortKey { sizeDesc, sizeAsc, nameAsc, ageDesc, ageAsc };
    Q_ENUM(SortKey)

    using Toast = ::Toast;
    using BulkProgress = ::BulkProgress;
    using ReclaimRow = ::ReclaimRow;
    using AnalyzeUndoRecord = ::AnalyzeUndoRecord;
    using TrashAttempt = ::TrashAttempt;
    using TrashOutcome = ::TrashOutcome;
    using BulkResult = ::BulkResult;
    using InstallerState = Loadable<std::monostate>;

    // The store must outlive the model. Runs the whole start-up sequence.
    explicit AppModel(Prefs prefs, AppModelSeams seams = {}, QObject *parent = nullptr);
    ~AppModel() override;

    static QString themeModeName(ThemeMode mode) { return AppSettings::themeModeName(mode); }
    static std::optional<ThemeMode> themeModeFromName(const QString &raw) { return AppSettings::themeModeFromName(raw); }
    static QString sortKeyName(SortKey key);
    static std::optional<SortKey> sortKeyFromName(const QString &raw);
    static QStringList allSortKeyNames();

    // ---- fields ----
    LiveData *live() const { return m_live; }
    UpdateController *updates() const { return m_updates; }
    ToastModel *toastModel() const { return m_toasts; }
    // The persisted settings and what derives from them (appsettings.cpp); the settings'
    // fields and functions below forward to it.
    AppSettings *settings() const { return m_settings; }
    SpaceStatus *status() const { return m_status; }
    Navigation *navigation() const { return m_navigation; }
    const QList<Toast> &toasts() const { return m_toasts->toasts(); }
    Prefs &prefs() { return m_prefs; }
    const AppModelSeams &seams() const { return m_seams; }

    QString screen() const { return m_navigation->screen(); }
    ThemeMode themeMode() const { return m_settings->themeMode(); }
    QString themeModeText() const { return m_settings->themeModeText(); }
    bool systemIsDark() const { return m_settings->systemIsDark(); }
    ColorScheme colorScheme() const { return m_settings->colorScheme(); }
    QString colorSchemeText() const { return m_settings->colorSchemeText(); }
    // The selected category ids, each true: an id missing counts as not selected.
    QHash<QString, bool> sel() const;
    std::optional<QString> openCat() const { return m_openCat; }
    const QSet<QString> &projPicked() const { return m_projectSel->keys(); }
    const QSet<QString> &instPicked() const { return m_installerSel->keys(); }
    const QList<InstallerItem> &installerList() const { return m_installerList; }
    const InstallerState &installerState() const { return m_installerState; }
    std::optional<QString> resOpen() const { return m_resOpen; }
    const QSet<QString> &trashed() const { return m_trashed; }
    std::optional<QString> sheet() const { return m_navigation->sheet(); }
    int poll() const { return m_settings->poll(); }
    int threshold() const { return m_settings->threshold(); }
    bool touchid() const { return m_settings->touchid(); }
    bool keepInTrash() const { return m_settings->keepInTrash(); }
    QStringList whitelist() const { return m_settings->whitelist(); }
    QString wlDraft() const { return m_settings->wlDraft(); }
    bool prefsLoaded() const { return m_settings->prefsLoaded(); }
    const QList<DiskAccess::Location> &blockedLocations() const { return m_navigation->blockedLocations(); }
    bool showAccessIntro() const { return m_navigation->showAccessIntro(); }
    const QHash<QString, SortKey> &sort() const { return m_sort; }
    const QHash<QString, QString> &query() const { return m_query; }
    // The categories the Clean screen lists: those of LiveData's last completed clean load,
    // unless the list was cleared since (a rescan of the page, the end of a clean run).
    std::optional<QList<Category>> liveCats() const;
    // Each list's anchor by its screen: "clean", "purge" and "installer".
    QHash<QString, QString> pickAnchor() const;
    qint64 freeSpace() const { return m_status->freeSpace(); }
    qint64 volumeTotal() const { return m_status->volumeTotal(); }
    qint64 trashBytes() const { return m_status->trashBytes(); }
    int trashCount() const { return m_status->trashCount(); }
    quint64 trashGen() const { return m_status->trashGen(); }
    bool trashUnreadable() const { return m_status->trashUnreadable(); }
    bool didJustTrash() const { return m_status->didJustTrash(); }
    const std::optional<BulkProgress> &bulk() const { return m_runs->bulk(); }
    bool cancelRequested() const { return m_runs->cancelRequested(); }
    // The runs under way and the progress record (removal runs, appmodel_runs.cpp).
    Runs *runs() const { return m_runs; }
    const std::optional<QList<Project>> &liveProjects() const { return m_liveProjects; }
    const QHash<QUuid, AnalyzeUndoRecord> &analyzeUndos() const { return m_analyzeUndos; }

    // Plain setters: notify only on a change.
    void setScreen(const QString &screen) { m_navigation->setScreen(screen); }
    void setSystemIsDark(bool dark) { m_settings->setSystemIsDark(dark); }
    void setOpenCat(const std::optional<QString> &id);
    void setResOpen(const std::optional<QString> &label);
    void setSheet(const std::optional<QString> &kind) { m_navigation->setSheet(kind); }
    void setWlDraft(const QString &draft) { m_settings->setWlDraft(draft); }
    void setSel(const QHash<QString, bool> &sel);
    void setInstPicked(const QSet<QString> &picked);
    void setInstallerList(const QList<InstallerItem> &items);
    void setInstallerState(const InstallerState &state); // notifies at every assignment
    // Only a completed clean load lists categories (rescanClean); anyone may clear the list.
    void setLiveCats(std::nullopt_t);
    void setLiveProjects(const std::optional<QList<Project>> &projects);
    void setTrashed(const QSet<QString> &paths);
    void setAnalyzeUndos(const QHash<QUuid, AnalyzeUndoRecord> &undos);

    // The six settings: their change handlers save (and poll reaches the status
    // stream) at every assignment, also of an equal value; observers hear only changes.
    void setThemeMode(ThemeMode mode) { m_settings->setThemeMode(mode); }
    void setPoll(int seconds) { m_settings->setPoll(seconds); }
    void setThreshold(int percent) { m_settings->setThreshold(percent); }
    void setTouchid(bool on) { m_settings->setTouchid(on); }
    void setKeepInTrash(bool on) { m_settings->setKeepInTrash(on); }
    void setWhitelist(const QStringList &entries) { m_settings->setWhitelist(entries); }

    // ---- state, settings, theme, navigation (appmodel_state.cpp) ----
    void loadPrefs() { m_settings->loadPrefs(); }
    void savePrefs() { m_settings->savePrefs(); }
    void setTheme(ThemeMode mode) { m_settings->setTheme(mode); }
    Q_INVOKABLE void setTheme(const QString &raw); // an unknown text changes nothing
    bool systemAppearanceIsDark() { return m_settings->systemAppearanceIsDark(); }
    void themeChanged() { m_settings->themeChanged(); }
    Q_INVOKABLE void go(const QString &screen);
    QString pollLabel() const { return m_settings->pollLabel(); }
    std::optional<QString> exclusionError() const { return m_settings->exclusionError(); }
    static std::optional<QString> exclusionProblem(const QString &draft, const QStringList &existing)
    {
        return AppSettings::exclusionProblem(draft, existing);
    }
    Q_INVOKABLE void addExclusion() { m_settings->addExclusion(); }
    Q_INVOKABLE void removeExclusion(const QString &entry) { m_settings->removeExclusion(entry); }
    void maybeShowAccessIntro() { m_navigation->maybeShowAccessIntro(); }
    void probeAccess() { m_navigation->probeAccess(); }
    void recheckAccess() { m_navigation->recheckAccess(); }
    Q_INVOKABLE void dismissAccessIntro(bool openSettings) { m_navigation->dismissAccessIntro(openSettings); }
    // Where access to the first blocked folder is granted; the access notices' button.
    Q_INVOKABLE void openAccessSettings() { m_navigation->openAccessSettings(); }
    Q_INVOKABLE void revealInFinder(const QString &path);

    // ---- sort keys, search texts, selections (appmodel_selection.cpp) ----
    SortKey sortKey(const QString &screen) const; // sizeDesc when the screen has none
    QString sortKeyText(const QString &screen) const;
    void setSortKey(const QString &screen, SortKey key);
    void setSortKey(const QString &screen, const QString &raw); // unknown text: nothing
    QString queryText(const QString &screen) const;
    void setQuery(const QString &screen, const QString &text);

    void clickCategory(const QString &id, const QStringList &order, bool shift);
    void toggleCategory(const QString &id);
    void setAllCategoriesSelected(bool on);
    bool isCategorySelected(const QString &id) const { return m_categorySel->contains(id); }
    int selectedCategoryCount() const;
    QList<Category> cleanCategories() const;
    QList<CatPath> selectedCategoryPaths() const;
    qint64 selectedCleanBytes() const;
    // Whether the figure beside it is whole (see Measured::complete); so for each below.
    bool selectedCleanComplete() const;
    QString cleanFootnote() const;

    void clickInstaller(const InstallerItem &item, const QList<InstallerItem> &order, bool shift);
    // The same by path: the rows as their paths, looked up in installerList.
    void clickInstaller(const QString &path, const QStringList &orderPaths, bool shift);
    void toggleInstallerPick(const InstallerItem &item);
    void toggleInstallerPick(const QString &path);
    QList<InstallerItem> pickedInstallers() const;
    qint64 pickedInstallerBytes() const;
    bool allInstallersPicked() const;
    void setAllInstallersPicked(bool on);

    void clickProject(const Project &project, const QList<Project> &order, bool shift);
    // The same by project key: the rows as their keys, looked up in liveProjects.
    void clickProject(const QString &key, const QStringList &orderKeys, bool shift);
    void setProjectPicked(const Project &project, bool on);
    void setProjectPicked(const QString &key, bool on);
    QList<Project> visibleProjects() const;
    QList<Project> pickedProjects() const;
    qint64 pickedProjectBytes() const;
    bool pickedProjectsComplete() const;
    bool allProjectsPicked() const;
    void setAllProjectsPicked(bool on);

    bool isRemovable(const CatPath &path) const;
    bool isCleanable(const Category &category) const;
    bool isExcludedItem(const ScannedPath &found) const;

    // ---- scans, totals, reclaim summaries (appmodel_scans.cpp) ----
    // The done callbacks run on the GUI thread once the result (if still current) is applied.
    void rescanClean(bool force, std::function<void()> done);
    Q_INVOKABLE void rescanClean(bool force) { rescanClean(force, {}); }
    Q_INVOKABLE void startCleanScan();
    void rescanPurge(bool force, std::function<void()> done);
    Q_INVOKABLE void rescanPurge(bool force) { rescanPurge(force, {}); }
    Q_INVOKABLE void scanInstallers();
    void loadInstallers(quint64 gen);
    Q_INVOKABLE void scanAll();
    Q_INVOKABLE void refreshAll();
    Q_INVOKABLE void rescanReclaimable();
    qint64 cleanTotals() const;
    bool cleanTotalsComplete() const;
    QList<Project> purgeProjects() const;
    qint64 purgeBytes() const;
    // False while the loaded project list misses folders the scan could not search.
    bool purgeListWhole() const;
    bool purgeBytesComplete() const;
    qint64 installerBytes() const;
    qint64 reclaimableBytes() const;
    bool reclaimableComplete() const;
    QList<ReclaimRow> reclaimRows() const;
    qint64 cleanPurgeTotal() const;
    bool cleanPurgeTotalComplete() const;

    // ---- notices, Trash and free-space monitor (appmodel_notices.cpp) ----
    // Appends the notice and removes it once its life is over (or earlier by the user).
    QUuid postToast(BannerKind kind, const QString &text, std::optional<QString> actionTitle = {},
                    std::function<void()> action = {});
    void autoDismiss(const QUuid &id);
    // Calls `done` once `duration` has passed on the boot clock, sleep included.
    void startBootWait(std::chrono::milliseconds duration, std::function<void()> done);
    void dismissToast(const QUuid &id);
    Q_INVOKABLE void dismissToast(const QString &id);
    // Runs the notice's action; the view dismisses the notice afterwards.
    Q_INVOKABLE void runToastAction(const QString &id);
    void startMonitors();
    void refreshFreeSpace() { m_status->refreshFreeSpace(); }
    void refreshTrash() { m_status->refreshTrash(); }
    void measureTrash(const QStringList &items, quint64 gen) { m_status->measureTrash(items, gen); }
    void trashChanged() { m_status->trashChanged(); }
    void askEmptyTrash();
    void markJustTrashed() { m_status->markJustTrashed(); }
    void checkInterruptedRun();
    void tidyPhantomInfo();
    void reportAdministratorMoveLeftovers();
    void showLogFolder();

    // ---- confirmation (appmodel_confirm.cpp) ----
    Q_INVOKABLE void ask(const QString &kind);
    Q_INVOKABLE void confirm();
    // Asks the removal run or the emptying of the Trash to stop before its next item.
    Q_INVOKABLE void cancelRun();
    // For quitting: whether any run is under way (a removal run, emptying the Trash, an
    // uninstall or its administrator retry), and a stop for all of them before their
    // next item.
    bool anyRunActive() const;
    void stopAllRuns();

    // ---- removal runs of Clean, Purge and Installers (appmodel_runs.cpp, bulkrun.cpp) ----
    void startErase();
    void startPurge();
    void startInstallerRemoval();
    void removeInstaller(InstallerItem item); // a copy: the caller's may be in installerList
    Q_INVOKABLE void removeInstaller(const QString &path); // by the item's path in installerList
    // Launches one run, shown in bulk before it returns; false (and nothing starts)
    // while another run is active. done gets the result on the GUI thread.
    bool runBulk(const QString &kind, const QString &title, const QList<RemovalItem> &items, qint64 bytes,
                 std::function<void(const BulkResult &)> done);
    void reportBulkResult(const BulkResult &result);
    void openTrash();

    // ---- emptying the Trash (appmodel_emptytrash.cpp, emptytrashrun.cpp) ----
    Q_INVOKABLE void emptyTrash();

    // ---- Analyze removal with undo (appmodel_analyzeundo.cpp) ----
    void trashAnalyzeItem(const LargeFile &file);
    Q_INVOKABLE void trashAnalyzeItem(const QString &path, qint64 size);
    void putBack(const AnalyzeUndoRecord &record);

    // ---- uninstalling applications (appmodel_uninstall.cpp) ----
    // The checked applications of the loaded list, in list order.
    QList<UninstallApp> selectedApps() const;
    // Takes the checked applications out of the list at once and uninstalls them one
    // after another; failed ones come back at the end of the list.
    void startUninstall();
    void uninstall(const QList<UninstallApp> &apps);
    // The action of the "Authenticate…" notice.
    void retryUninstallAsAdmin(const QList<UninstallApp> &apps);

signals:
    void screenChanged();
    void themeModeChanged();
    void systemIsDarkChanged();
    void colorSchemeChanged();
    void selChanged();
    void openCatChanged();
    void projPickedChanged();
    void instPickedChanged();
    void installerListChanged();
    void installerStateChanged();
    void resOpenChanged();
    void trashedChanged();
    void sheetChanged();
    void pollChanged();
    void thresholdChanged();
    void touchidChanged();
    void keepInTrashChanged();
    void whitelistChanged();
    void wlDraftChanged();
    void prefsLoadedChanged();
    void exclusionErrorChanged();
    void blockedLocationsChanged();
    void showAccessIntroChanged();
    void sortChanged();
    void queryChanged();
    void liveCatsChanged();
    void pickAnchorChanged();
    void freeSpaceChanged();
    void volumeTotalChanged();
    void trashBytesChanged();
    void trashCountChanged();
    void trashUnreadableChanged();
    void didJustTrashChanged();
    void bulkChanged();
    void liveProjectsChanged();
    void derivedChanged();

private:
    // A warning that stays until closed, with the log a click away.
    void postLogWarning(const QString &text);
    // QML faces of the fields above.
    double trashBytesNumber() const { return double(trashBytes()); }
    double selectedCleanBytesNumber() const { return double(selectedCleanBytes()); }
    double pickedProjectBytesNumber() const { return double(pickedProjectBytes()); }
    QVariant sheetVariant() const;
    void setSheetVariant(const QVariant &value);
    QVariantList blockedLocationsVariant() const;
    QVariant bulkVariant() const;
    QVariantList selectedCategoryPathsVariant() const;
    QVariantList pickedInstallersVariant() const;
    QVariantList pickedProjectsVariant() const;
    QVariantList selectedAppsVariant() const;

    void fillDefaultSeams();
    // The links to LiveData and UpdateController (appmodel_live.cpp).
    void createLive();
    void createUpdates();
    void handPollToLive();
    void checkUpdatesIfDue();
    // LiveData's loads; done runs on the GUI thread once the request has ended.
    void liveLoadClean(bool force, std::function<void()> done);
    void liveLoadPurge(bool force, std::function<void()> done);
    void liveLoadApps();
    void connectDerived();
    void createSettings();
    void createStatus();
    void createNavigation();
    void createSelections();
    const QList<Category> *loadedClean() const;
    const QList<Category> *listedCategories() const;
    const QList<Project> *loadedPurge() const;

    // Removal runs (appmodel_runs.cpp).
    void takeInstallers(const QSet<QString> &paths);
    void completeInstallerRun(const BulkResult &result);
    Runs *m_runs = nullptr;

    AppModelSeams m_seams;
    LiveData *m_live = nullptr;
    UpdateController *m_updates = nullptr;
    ToastModel *m_toasts = nullptr;
    AppSettings *m_settings = nullptr;
    SpaceStatus *m_status = nullptr;
    Navigation *m_navigation = nullptr;

    Selection *m_categorySel = nullptr;
    std::optional<QString> m_openCat;
    Selection *m_projectSel = nullptr;
    Selection *m_installerSel = nullptr;
    QList<InstallerItem> m_installerList;
    InstallerState m_installerState;
    std::optional<QString> m_resOpen;
    QSet<QString> m_trashed;
    Prefs m_prefs;
    quint64 m_installerGen = 0;
    QHash<QString, SortKey> m_sort;
    QHash<QString, QString> m_query;
    bool m_cleanListed = false; // liveCats holds LiveData's last completed clean list
    std::optional<QList<Project>> m_liveProjects;
    QHash<QUuid, AnalyzeUndoRecord> m_analyzeUndos;
    // The Trash records an interrupted run of ours left, until the first tidy takes them.
    QList<OwnRecord> m_interruptedRecords;
};
