/*
 * Holds each screen's sort order and search text, and the picks on the three removal lists. Each
 * list has a Selection object, keyed by category id, project key or installer path. Picks are
 * stored as raw keys and filtered on read against what is listed now and against the whitelist, so
 * a stale or excluded key can stay picked without reaching a run, a count or a byte total. The
 * click methods that take strings ignore an unlisted key and drop unlisted order keys before
 * calling Selection. Each Selection's signals are forwarded, with derivedChanged for all three.
 */
#include "appmodel.h"

#include "core/pathsafety.h"
#include "model/sumbytes.h"
#include "platform/platformwords.h"

QString AppModel::sortKeyName(SortKey key)
{
    switch (key) {
    case SortKey::sizeDesc: return QStringLiteral("Largest first");
    case SortKey::sizeAsc: return QStringLiteral("Smallest first");
    case SortKey::nameAsc: return QStringLiteral("Name");
    case SortKey::ageDesc: return QStringLiteral("Oldest first");
    case SortKey::ageAsc: return QStringLiteral("Newest first");
    }
    // Reached only for a value outside the five named keys.
    return QStringLiteral("Largest first");
}

std::optional<AppModel::SortKey> AppModel::sortKeyFromName(const QString &raw)
{
    // Compares the shown names exactly, case included; any other text gives nullopt, and the
    // string setSortKey then does nothing.
    for (SortKey key : {SortKey::sizeDesc, SortKey::sizeAsc, SortKey::nameAsc, SortKey::ageDesc, SortKey::ageAsc}) {
        if (sortKeyName(key) == raw)
            return key;
    }
    return std::nullopt;
}

QStringList AppModel::allSortKeyNames()
{
    QStringList names;
    for (SortKey key : {SortKey::sizeDesc, SortKey::sizeAsc, SortKey::nameAsc, SortKey::ageDesc, SortKey::ageAsc})
        names.append(sortKeyName(key));
    return names;
}

AppModel::SortKey AppModel::sortKey(const QString &screen) const
{
    // A screen never sorted uses Largest first.
    return m_sort.value(screen, SortKey::sizeDesc);
}

QString AppModel::sortKeyText(const QString &screen) const
{
    return sortKeyName(sortKey(screen));
}

void AppModel::setSortKey(const QString &screen, SortKey key)
{
    // No comparison, so setting the same key again still emits sortChanged.
    m_sort.insert(screen, key);
    emit sortChanged();
}

void AppModel::setSortKey(const QString &screen, const QString &raw)
{
    if (const auto key = sortKeyFromName(raw))
        setSortKey(screen, *key);
}

QString AppModel::queryText(const QString &screen) const
{
    return m_query.value(screen);
}

void AppModel::setQuery(const QString &screen, const QString &text)
{
    // The contains check matters: QHash::value gives an empty string for a missing screen, so
    // without it the first empty query for a screen would return early and never be stored.
    if (m_query.contains(screen) && m_query.value(screen) == text)
        return;
    m_query.insert(screen, text);
    emit queryChanged();
}

void AppModel::createSelections()
{
    m_categorySel = new Selection(this);
    m_projectSel = new Selection(this);
    m_installerSel = new Selection(this);
    // Each list drives its own pick signal: categories selChanged, projects projPickedChanged,
    // installers instPickedChanged.
    connect(m_categorySel, &Selection::keysChanged, this, &AppModel::selChanged);
    connect(m_projectSel, &Selection::keysChanged, this, &AppModel::projPickedChanged);
    connect(m_installerSel, &Selection::keysChanged, this, &AppModel::instPickedChanged);
    for (Selection *selection : {m_categorySel, m_projectSel, m_installerSel}) {
        connect(selection, &Selection::keysChanged, this, &AppModel::derivedChanged);
        connect(selection, &Selection::anchorChanged, this, &AppModel::pickAnchorChanged);
    }
}

QHash<QString, bool> AppModel::sel() const
{
    QHash<QString, bool> sel;
    // Exposes the category picks as id to true; setSel is the reverse and drops false entries, so
    // {a: true, b: false} picks only a.
    for (const QString &id : m_categorySel->keys())
        sel.insert(id, true);
    return sel;
}

QHash<QString, QString> AppModel::pickAnchor() const
{
    QHash<QString, QString> anchors;
    const std::pair<QString, Selection *> lists[] = {
        {QStringLiteral("clean"), m_categorySel},
        {QStringLiteral("purge"), m_projectSel},
        {QStringLiteral("installer"), m_installerSel},
    };
    // A list without an anchor is left out of the map rather than mapped to empty text.
    for (const auto &[screen, selection] : lists) {
        if (selection->anchor())
            anchors.insert(screen, *selection->anchor());
    }
    return anchors;
}

bool AppModel::isExcludedItem(const ScannedPath &found) const
{
    return isExcluded(found.bytes(), whitelist());
}

bool AppModel::isRemovable(const CatPath &path) const
{
    // Removable means neither protected nor matched by the whitelist.
    return !path.prot && !isExcludedItem(path.found);
}

void AppModel::setSel(const QHash<QString, bool> &sel)
{
    QSet<QString> ids;
    for (auto it = sel.cbegin(); it != sel.cend(); ++it) {
        if (it.value())
            ids.insert(it.key());
    }
    m_categorySel->setKeys(ids);
}

void AppModel::setOpenCat(const std::optional<QString> &id)
{
    if (m_openCat == id)
        return;
    m_openCat = id;
    emit openCatChanged();
}

void AppModel::setResOpen(const std::optional<QString> &label)
{
    if (m_resOpen == label)
        return;
    m_resOpen = label;
    emit resOpenChanged();
}

void AppModel::setInstPicked(const QSet<QString> &picked)
{
    m_installerSel->setKeys(picked);
}

// Clean categories

void AppModel::clickCategory(const QString &id, const QStringList &order, bool shift)
{
    m_categorySel->click(id, order, shift);
}

void AppModel::toggleCategory(const QString &id)
{
    m_categorySel->toggle(id);
}

void AppModel::setAllCategoriesSelected(bool on)
{
    QStringList ids;
    // Only the cleanable listed categories are handed over, so categories held back entirely are
    // not included.
    for (const Category &category : cleanCategories())
        ids.append(category.id);
    m_categorySel->setPicked(ids, on);
}

// Only listed categories count: a key left from an earlier scan is no category the
// user can see, and the confirmation must say what the Clean page says.
int AppModel::selectedCategoryCount() const
{
    const QList<Category> *listed = listedCategories();
    // Nothing listed yet counts as no selection, even if keys remain.
    if (!listed)
        return 0;
    return int(std::count_if(listed->cbegin(), listed->cend(),
                             [this](const Category &category) { return isCategorySelected(category.id); }));
}

QList<Category> AppModel::cleanCategories() const
{
    QList<Category> kept;
    const QList<Category> *listed = listedCategories();
    if (!listed)
        return kept;
    for (const Category &category : *listed) {
        if (isCleanable(category))
            kept.append(category);
    }
    return kept;
}

bool AppModel::isCleanable(const Category &category) const
{
    qint64 all = 0;
    qint64 removable = 0;
    for (const CatPath &path : category.paths) {
        // Paths of 50 and 30 bytes, both protected, give all 80 and removable 0, so the category
        // is hidden. An empty category, or one whose paths total 0 bytes, stays listed.
        all += path.b;
        removable += isRemovable(path) ? path.b : 0;
    }
    // Only a category that holds bytes of which none may be removed is left out.
    return category.paths.isEmpty() || all < 1 || removable > 0;
}

QList<CatPath> AppModel::selectedCategoryPaths() const
{
    QList<CatPath> paths;
    const QList<Category> *listed = listedCategories();
    if (!listed)
        return paths;
    for (const Category &category : *listed) {
        if (!isCategorySelected(category.id))
            continue;
        for (const CatPath &path : category.paths) {
            // Protected or excluded paths of a selected category are dropped, so they are never
            // sent to a run or counted.
            if (isRemovable(path))
                paths.append(path);
        }
    }
    return paths;
}

qint64 AppModel::selectedCleanBytes() const
{
    return sumBytes(selectedCategoryPaths());
}

bool AppModel::selectedCleanComplete() const
{
    return allComplete(selectedCategoryPaths());
}

QString AppModel::cleanFootnote() const
{
    int skipped = 0;
    if (const QList<Category> *listed = listedCategories()) {
        for (const Category &category : *listed) {
            // Counts held-back paths in every listed category, picked or not; one such path gives
            // "1 path protected and skipped.", and none gives the wording that follows
            // keepInTrash.
            for (const CatPath &path : category.paths)
                skipped += isRemovable(path) ? 0 : 1;
        }
    }
    if (skipped == 0) {
        return (keepInTrash() ? QStringLiteral("Everything selected goes to the Trash. Your ")
                              : QStringLiteral("Everything selected is deleted for good. Your "))
            + platformWords().machine + QStringLiteral(" rebuilds these on its own.");
    }
    return QStringLiteral("%1 %2 protected and skipped.")
        .arg(skipped)
        .arg(skipped == 1 ? QStringLiteral("path") : QStringLiteral("paths"));
}

// Installers

void AppModel::clickInstaller(const InstallerItem &item, const QList<InstallerItem> &order, bool shift)
{
    QStringList paths;
    for (const InstallerItem &row : order)
        paths.append(row.p());
    m_installerSel->click(item.p(), paths, shift);
}

void AppModel::clickInstaller(const QString &path, const QStringList &orderPaths, bool shift)
{
    // Checked against the installer list itself: clicking listed b with order [a, x, b], where x
    // is gone, passes [a, b]; an unlisted path is ignored.
    auto listed = [this](const QString &p) {
        return std::any_of(m_installerList.cbegin(), m_installerList.cend(),
                           [&p](const InstallerItem &item) { return item.p() == p; });
    };
    if (!listed(path))
        return;
    QStringList order;
    for (const QString &p : orderPaths) {
        if (listed(p))
            order.append(p);
    }
    m_installerSel->click(path, order, shift);
}

void AppModel::toggleInstallerPick(const InstallerItem &item)
{
    toggleInstallerPick(item.p());
}

void AppModel::toggleInstallerPick(const QString &path)
{
    m_installerSel->toggle(path);
}

// An excluded pick stays picked but is left out, as with build folders: the run would
// set it aside, so it must not be confirmed, counted or taken out of the list.
QList<InstallerItem> AppModel::pickedInstallers() const
{
    QList<InstallerItem> picked;
    for (const InstallerItem &item : m_installerList) {
        // A pick must be both listed and not excluded, so a stale path left in the picks is never
        // returned.
        if (instPicked().contains(item.p()) && !isExcludedItem(item.found))
            picked.append(item);
    }
    return picked;
}

qint64 AppModel::pickedInstallerBytes() const
{
    return sumBytes(pickedInstallers());
}

bool AppModel::allInstallersPicked() const
{
    // An empty list is never "all picked". Unlike pickedInstallers, excluded items count here, and
    // they must be picked too.
    if (m_installerList.isEmpty())
        return false;
    return std::all_of(m_installerList.cbegin(), m_installerList.cend(),
                       [this](const InstallerItem &item) { return instPicked().contains(item.p()); });
}

// Unlike the other lists, all or nothing: picks of items no longer listed go too.
void AppModel::setAllInstallersPicked(bool on)
{
    QSet<QString> picked;
    if (on) {
        for (const InstallerItem &item : m_installerList)
            picked.insert(item.p());
    }
    m_installerSel->setKeys(picked);
}

// Build folders

void AppModel::clickProject(const Project &project, const QList<Project> &order, bool shift)
{
    QStringList keys;
    for (const Project &row : order)
        keys.append(row.key());
    m_projectSel->click(project.key(), keys, shift);
}

void AppModel::clickProject(const QString &key, const QStringList &orderKeys, bool shift)
{
    // Keys are checked against m_liveProjects, not LiveData's loaded result, and while it is unset
    // every click is ignored.
    const QList<Project> listed = m_liveProjects.value_or(QList<Project>());
    auto isListed = [&listed](const QString &k) {
        return std::any_of(listed.cbegin(), listed.cend(), [&k](const Project &project) { return project.key() == k; });
    };
    if (!isListed(key))
        return;
    QStringList order;
    for (const QString &k : orderKeys) {
        if (isListed(k))
            order.append(k);
    }
    m_projectSel->click(key, order, shift);
}

void AppModel::setProjectPicked(const Project &project, bool on)
{
    setProjectPicked(project.key(), on);
}

void AppModel::setProjectPicked(const QString &key, bool on)
{
    m_projectSel->setPicked({key}, on);
}

QList<Project> AppModel::visibleProjects() const
{
    QList<Project> visible;
    for (const Project &project : m_liveProjects.value_or(QList<Project>())) {
        // Excluded projects are hidden from the list.
        if (!isExcludedItem(project.found))
            visible.append(project);
    }
    return visible;
}

QList<Project> AppModel::pickedProjects() const
{
    QList<Project> picked;
    for (const Project &project : m_liveProjects.value_or(QList<Project>())) {
        if (projPicked().contains(project.key()) && !isExcludedItem(project.found))
            picked.append(project);
    }
    return picked;
}

qint64 AppModel::pickedProjectBytes() const
{
    return sumBytes(pickedProjects());
}

bool AppModel::pickedProjectsComplete() const
{
    return allComplete(pickedProjects());
}

bool AppModel::allProjectsPicked() const
{
    const QList<Project> visible = visibleProjects();
    // With no visible project this is false. Excluded projects need not be picked.
    if (visible.isEmpty())
        return false;
    return std::all_of(visible.cbegin(), visible.cend(),
                       [this](const Project &project) { return projPicked().contains(project.key()); });
}

void AppModel::setAllProjectsPicked(bool on)
{
    QStringList keys;
    // Only visible project keys are handed over, so excluded projects are left out.
    for (const Project &project : visibleProjects())
        keys.append(project.key());
    m_projectSel->setPicked(keys, on);
}
