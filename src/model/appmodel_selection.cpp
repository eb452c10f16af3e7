#include "appmodel.h"

#include "core/pathsafety.h"
#include "model/sumbytes.h"
#include "platform/platformwords.h"

namespace {
// Every row from the anchor's row to the clicked row, both included, in displayed
// order; nothing when either is not displayed. Rows are matched by their first
// occurrence, so of two rows with one name the first stands for both.
template <typename Row, typename IdOf>
std::optional<QList<Row>> shiftRange(const QList<Row> &order, const std::optional<QString> &anchor,
                                     const QString &clicked, IdOf idOf)
{
    if (!anchor)
        return std::nullopt;
    qsizetype a = -1;
    qsizetype b = -1;
    for (qsizetype i = 0; i < order.size(); ++i) {
        const QString id = idOf(order.at(i));
        if (a < 0 && id == *anchor)
            a = i;
        if (b < 0 && id == clicked)
            b = i;
    }
    if (a < 0 || b < 0)
        return std::nullopt;
    return order.mid(std::min(a, b), std::abs(a - b) + 1);
}

} // namespace

QString AppModel::sortKeyName(SortKey key)
{
    switch (key) {
    case SortKey::sizeDesc: return QStringLiteral("Largest first");
    case SortKey::sizeAsc: return QStringLiteral("Smallest first");
    case SortKey::nameAsc: return QStringLiteral("Name");
    case SortKey::ageDesc: return QStringLiteral("Oldest first");
    case SortKey::ageAsc: return QStringLiteral("Newest first");
    }
    return QStringLiteral("Largest first");
}

std::optional<AppModel::SortKey> AppModel::sortKeyFromName(const QString &raw)
{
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
    return m_sort.value(screen, SortKey::sizeDesc);
}

QString AppModel::sortKeyText(const QString &screen) const
{
    return sortKeyName(sortKey(screen));
}

void AppModel::setSortKey(const QString &screen, SortKey key)
{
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
    if (m_query.contains(screen) && m_query.value(screen) == text)
        return;
    m_query.insert(screen, text);
    emit queryChanged();
}

std::optional<QString> AppModel::anchorFor(const QString &screen) const
{
    const auto found = m_pickAnchor.constFind(screen);
    return found == m_pickAnchor.cend() ? std::nullopt : std::optional(*found);
}

void AppModel::setPickAnchor(const QString &screen, const QString &anchor)
{
    m_pickAnchor.insert(screen, anchor);
    emit pickAnchorChanged();
}

bool AppModel::isExcludedKey(const QString &pathOrKey) const
{
    return isExcluded(pathOrKey, m_whitelist);
}

bool AppModel::isRemovable(const CatPath &path) const
{
    return !path.prot && !isExcludedKey(path.p);
}

void AppModel::setSel(const QHash<QString, bool> &sel)
{
    if (m_sel == sel)
        return;
    m_sel = sel;
    emit selChanged();
    emit derivedChanged();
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

void AppModel::setProjPicked(const QSet<QString> &picked)
{
    if (m_projPicked == picked)
        return;
    m_projPicked = picked;
    emit projPickedChanged();
    emit derivedChanged();
}

void AppModel::setInstPicked(const QSet<QString> &picked)
{
    if (m_instPicked == picked)
        return;
    m_instPicked = picked;
    emit instPickedChanged();
    emit derivedChanged();
}

// Clean categories

void AppModel::clickCategory(const QString &id, const QStringList &order, bool shift)
{
    const QString key = QStringLiteral("clean");
    const auto range = shift ? shiftRange(order, anchorFor(key), id, [](const QString &row) { return row; })
                             : std::nullopt;
    if (range) {
        QHash<QString, bool> sel = m_sel;
        for (const QString &row : *range)
            sel.insert(row, true);
        setSel(sel);
    } else {
        toggleCategory(id);
    }
    setPickAnchor(key, id);
}

void AppModel::toggleCategory(const QString &id)
{
    QHash<QString, bool> sel = m_sel;
    sel.insert(id, !m_sel.value(id, false));
    setSel(sel);
}

void AppModel::setAllCategoriesSelected(bool on)
{
    QHash<QString, bool> sel = m_sel;
    for (const Category &category : cleanCategories())
        sel.insert(category.id, on);
    setSel(sel);
}

// Only listed categories count: a key left from an earlier scan is no category the
// user can see, and the confirmation must say what the Clean page says.
int AppModel::selectedCategoryCount() const
{
    if (!m_liveCats)
        return 0;
    return int(std::count_if(m_liveCats->cbegin(), m_liveCats->cend(),
                             [this](const Category &category) { return m_sel.value(category.id, false); }));
}

QList<Category> AppModel::cleanCategories() const
{
    QList<Category> kept;
    if (!m_liveCats)
        return kept;
    for (const Category &category : *m_liveCats) {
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
        all += path.b;
        removable += isRemovable(path) ? path.b : 0;
    }
    // Only a category that holds bytes of which none may be removed is left out.
    return category.paths.isEmpty() || all < 1 || removable > 0;
}

QList<CatPath> AppModel::selectedCategoryPaths() const
{
    QList<CatPath> paths;
    if (!m_liveCats)
        return paths;
    for (const Category &category : *m_liveCats) {
        if (!m_sel.value(category.id, false))
            continue;
        for (const CatPath &path : category.paths) {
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

QString AppModel::cleanFootnote() const
{
    int skipped = 0;
    if (m_liveCats) {
        for (const Category &category : *m_liveCats) {
            for (const CatPath &path : category.paths)
                skipped += isRemovable(path) ? 0 : 1;
        }
    }
    if (skipped == 0) {
        return (m_keepInTrash ? QStringLiteral("Everything selected goes to the Trash. Your ")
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
    const QString key = QStringLiteral("installer");
    const auto range = shift ? shiftRange(order, anchorFor(key), item.name, [](const InstallerItem &row) { return row.name; })
                             : std::nullopt;
    if (range) {
        QSet<QString> picked = m_instPicked;
        for (const InstallerItem &row : *range)
            picked.insert(row.p);
        setInstPicked(picked);
    } else {
        toggleInstallerPick(item);
    }
    setPickAnchor(key, item.name);
}

void AppModel::clickInstaller(const QString &path, const QStringList &orderPaths, bool shift)
{
    QList<InstallerItem> order;
    std::optional<InstallerItem> clicked;
    for (const QString &p : orderPaths) {
        for (const InstallerItem &item : m_installerList) {
            if (item.p == p) {
                order.append(item);
                break;
            }
        }
    }
    for (const InstallerItem &item : m_installerList) {
        if (item.p == path) {
            clicked = item;
            break;
        }
    }
    if (clicked)
        clickInstaller(*clicked, order, shift);
}

void AppModel::toggleInstallerPick(const InstallerItem &item)
{
    toggleInstallerPick(item.p);
}

void AppModel::toggleInstallerPick(const QString &path)
{
    QSet<QString> picked = m_instPicked;
    if (!picked.remove(path))
        picked.insert(path);
    setInstPicked(picked);
}

// An excluded pick stays picked but is left out, as with build folders: the run would
// set it aside, so it must not be confirmed, counted or taken out of the list.
QList<InstallerItem> AppModel::pickedInstallers() const
{
    QList<InstallerItem> picked;
    for (const InstallerItem &item : m_installerList) {
        if (m_instPicked.contains(item.p) && !isExcludedKey(item.p))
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
    if (m_installerList.isEmpty())
        return false;
    return std::all_of(m_installerList.cbegin(), m_installerList.cend(),
                       [this](const InstallerItem &item) { return m_instPicked.contains(item.p); });
}

void AppModel::setAllInstallersPicked(bool on)
{
    QSet<QString> picked;
    if (on) {
        for (const InstallerItem &item : m_installerList)
            picked.insert(item.p);
    }
    setInstPicked(picked);
}

// Build folders

void AppModel::clickProject(const Project &project, const QList<Project> &order, bool shift)
{
    const QString key = QStringLiteral("purge");
    const auto range = shift ? shiftRange(order, anchorFor(key), project.key(), [](const Project &row) { return row.key(); })
                             : std::nullopt;
    if (range) {
        QSet<QString> picked = m_projPicked;
        for (const Project &row : *range)
            picked.insert(row.key());
        setProjPicked(picked);
    } else {
        setProjectPicked(project, !m_projPicked.contains(project.key()));
    }
    setPickAnchor(key, project.key());
}

void AppModel::clickProject(const QString &key, const QStringList &orderKeys, bool shift)
{
    const QList<Project> listed = m_liveProjects.value_or(QList<Project>());
    auto find = [&listed](const QString &k) -> std::optional<Project> {
        for (const Project &project : listed) {
            if (project.key() == k)
                return project;
        }
        return std::nullopt;
    };
    QList<Project> order;
    for (const QString &k : orderKeys) {
        if (const auto project = find(k))
            order.append(*project);
    }
    if (const auto clicked = find(key))
        clickProject(*clicked, order, shift);
}

void AppModel::setProjectPicked(const Project &project, bool on)
{
    setProjectPicked(project.key(), on);
}

void AppModel::setProjectPicked(const QString &key, bool on)
{
    QSet<QString> picked = m_projPicked;
    if (on)
        picked.insert(key);
    else
        picked.remove(key);
    setProjPicked(picked);
}

QList<Project> AppModel::visibleProjects() const
{
    QList<Project> visible;
    for (const Project &project : m_liveProjects.value_or(QList<Project>())) {
        if (!isExcludedKey(project.key()))
            visible.append(project);
    }
    return visible;
}

QList<Project> AppModel::pickedProjects() const
{
    QList<Project> picked;
    for (const Project &project : m_liveProjects.value_or(QList<Project>())) {
        if (m_projPicked.contains(project.key()) && !isExcludedKey(project.key()))
            picked.append(project);
    }
    return picked;
}

qint64 AppModel::pickedProjectBytes() const
{
    return sumBytes(pickedProjects());
}

bool AppModel::allProjectsPicked() const
{
    const QList<Project> visible = visibleProjects();
    if (visible.isEmpty())
        return false;
    return std::all_of(visible.cbegin(), visible.cend(),
                       [this](const Project &project) { return m_projPicked.contains(project.key()); });
}

void AppModel::setAllProjectsPicked(bool on)
{
    QSet<QString> picked = m_projPicked;
    for (const Project &project : visibleProjects()) {
        if (on)
            picked.insert(project.key());
        else
            picked.remove(project.key());
    }
    setProjPicked(picked);
}
