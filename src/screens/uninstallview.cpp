/*
 * Presents the Uninstall screen from the current model. m_visible is the only cached value: the
 * filtered, sorted application list rebuilt by refreshRows. Every other property is recomputed
 * from LiveData and AppModel in its getter. connectModel routes list, query and sort changes to
 * refreshRows, residue changes to leftoversChanged and the rest to changed. The invokable methods
 * forward user actions to LiveData or AppModel, and each does nothing without a model.
 */
#include "screens/uninstallview.h"

#include "core/livedata.h"
#include "model/appmodel.h"
#include "model/displaytext.h"
#include "platform/pathtext.h"
#include "screens/reclaimtexts.h"
#include "screens/uninstallrules.h"

namespace {

// The key under which the model stores this screen's query and sort.
const QString kUninstallScreen = QStringLiteral("uninstall");

QStringList shownNames(const QStringList &paths)
{
    QStringList shown;
    for (const QString &path : paths)
        shown.append(shownName(path));
    return shown;
}

} // namespace

UninstallView::UninstallView(QObject *parent)
    : ModelView(parent)
{
}

void UninstallView::connectModel(AppModel &model)
{
    LiveData *live = model.live();
    for (auto signal : {&LiveData::appsChanged, &LiveData::checkedAppsChanged, &LiveData::selectedAppIDChanged})
        connect(live, signal, this, &UninstallView::changed);
    // appsChanged also reaches changed above; refreshRows adds rowsChanged only when the visible
    // list really differs.
    connect(live, &LiveData::appsChanged, this, &UninstallView::refreshRows);
    connect(live, &LiveData::residueChanged, this, &UninstallView::leftoversChanged);
    // Query and sort feed both refreshRows and changed, so query and sortLabel update even when
    // the rows stay the same.
    for (auto signal : {&AppModel::queryChanged, &AppModel::sortChanged})
        connect(&model, signal, this, &UninstallView::refreshRows);
    for (auto signal : {&AppModel::queryChanged, &AppModel::sortChanged, &AppModel::resOpenChanged,
                        &AppModel::keepInTrashChanged})
        connect(&model, signal, this, &UninstallView::changed);
}

void UninstallView::modelSwitched()
{
    // The new model's list and leftovers can differ entirely, so rows are rebuilt and the leftover
    // properties re-read.
    refreshRows();
    emit leftoversChanged();
}

const QList<UninstallApp> *UninstallView::loadedApps() const
{
    // Null while the list is not loaded, so refreshRows then shows no rows.
    if (!m_model || !m_model->live()->apps().isLoaded())
        return nullptr;
    return &m_model->live()->apps().value();
}

void UninstallView::refreshRows()
{
    const QList<UninstallApp> *apps = loadedApps();
    QList<UninstallApp> visible;
    if (apps)
        visible = UninstallRules::visibleApps(*apps, query(), m_model->sortKeyText(kUninstallScreen));
    // An unchanged result emits nothing, so a query or sort that leaves the same rows does not
    // rebuild the list.
    if (visible == m_visible)
        return;
    m_visible = visible;
    emit rowsChanged();
    emit changed();
}

QString UninstallView::state() const
{
    return m_model ? loadStateName(m_model->live()->apps().state()) : QStringLiteral("idle");
}

QString UninstallView::failMessage() const
{
    return m_model ? m_model->live()->apps().message() : QString();
}

QString UninstallView::query() const
{
    return m_model ? m_model->queryText(kUninstallScreen) : QString();
}

void UninstallView::setQuery(const QString &text)
{
    if (m_model)
        m_model->setQuery(kUninstallScreen, text);
}

QString UninstallView::sortLabel() const
{
    // Without a model the label is "Largest first", which matches the size order visibleApps uses
    // for any key other than "Name".
    return m_model ? m_model->sortKeyText(kUninstallScreen) : QStringLiteral("Largest first");
}

void UninstallView::setSort(const QString &raw)
{
    if (m_model)
        m_model->setSortKey(kUninstallScreen, raw);
}

QStringList UninstallView::checkedIds() const
{
    return m_model ? QStringList(m_model->live()->checkedApps().cbegin(), m_model->live()->checkedApps().cend())
                   : QStringList();
}

QString UninstallView::selectedId() const
{
    return m_model ? m_model->live()->selectedAppID().value_or(QString()) : QString();
}

QString UninstallView::selectedText() const
{
    return m_model ? UninstallRules::selectedText(m_model->live()->checkedApps().size()) : QString();
}

QString UninstallView::selectAllText() const
{
    return m_model ? UninstallRules::selectAllText(m_visible, m_model->live()->checkedApps()) : QString();
}

const UninstallApp *UninstallView::selectedVisible() const
{
    // Only visible rows are searched, so an app the query hides shows no detail even while it
    // stays selected.
    if (!m_model || !m_model->live()->selectedAppID())
        return nullptr;
    const QString id = *m_model->live()->selectedAppID();
    for (const UninstallApp &app : m_visible) {
        if (app.id() == id)
            return &app;
    }
    return nullptr;
}

QVariant UninstallView::selectedApp() const
{
    const UninstallApp *app = selectedVisible();
    if (!app)
        return {};
    return QVariantMap{
        {QStringLiteral("id"), app->id()},
        {QStringLiteral("name"), shownName(app->name)},
        {QStringLiteral("detailLine"), UninstallRules::detailLine(*app)},
    };
}

QString UninstallView::footerNote() const
{
    // With no model the note describes moving apps to the Trash.
    return UninstallRules::footerNote(!m_model || m_model->keepInTrash());
}

QString UninstallView::buttonTitle() const
{
    return UninstallRules::buttonTitle(m_model ? m_model->live()->checkedApps().size() : 0);
}

bool UninstallView::canUninstall() const
{
    // True only when a model exists and at least one app is checked, visible or not.
    return m_model && !m_model->live()->checkedApps().isEmpty();
}

QString UninstallView::openLoc() const
{
    return m_model ? m_model->resOpen().value_or(QString()) : QString();
}

QVariantList UninstallView::rows() const
{
    QVariantList out;
    for (const UninstallApp &app : m_visible) {
        out.append(QVariantMap{
            {QStringLiteral("id"), app.id()},
            {QStringLiteral("name"), shownName(app.name)},
            {QStringLiteral("secondLine"), UninstallRules::secondLine(app)},
            {QStringLiteral("sizeText"), UninstallRules::sizeText(app)},
        });
    }
    return out;
}

QStringList UninstallView::visibleIds() const
{
    QStringList ids;
    for (const UninstallApp &app : m_visible)
        ids.append(app.id());
    return ids;
}

QString UninstallView::countText() const
{
    return UninstallRules::countText(m_visible.size());
}

bool UninstallView::residueLoading() const
{
    return m_model && m_model->live()->residue().isLoading();
}

QString UninstallView::summary() const
{
    // With no model the rows are empty, so the summary reads zero files in zero locations unless a
    // scan is running.
    const QList<ResidueRow> rows = m_model ? m_model->live()->residue().value() : QList<ResidueRow>();
    return UninstallRules::summary(rows, residueLoading());
}

bool UninstallView::showEmptyMessage() const
{
    // True when no scan is running and there are no rows, including when there is no model.
    return !residueLoading() && (!m_model || m_model->live()->residue().value().isEmpty());
}

QVariantList UninstallView::leftovers() const
{
    QVariantList out;
    if (!m_model)
        return out;
    // Only a loaded result has rows; the value of any other state is empty.
    const QList<ResidueRow> &rows = m_model->live()->residue().value();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const ResidueRow &row = rows[i];
        out.append(QVariantMap{
            {QStringLiteral("id"), row.id.toString()},
            {QStringLiteral("loc"), row.loc},
            {QStringLiteral("countText"), UninstallRules::leftoverCountText(row)},
            {QStringLiteral("sizeText"), bytesText(row.b, row.complete)},
            {QStringLiteral("path"), shownName(row.p())},
            {QStringLiteral("morePaths"), shownNames(row.more())},
            {QStringLiteral("shared"), row.shared},
            {QStringLiteral("tag"), UninstallRules::sharingTag(row)},
            {QStringLiteral("note"), UninstallRules::sharingNote(row)},
            {QStringLiteral("last"), i == rows.size() - 1},
        });
    }
    return out;
}

QString UninstallView::checkDescription(bool checked) const
{
    return accessibleDescription(UninstallRules::checkAccessibilityValue(checked),
                                 QStringLiteral("Include this app in the next uninstall"));
}

void UninstallView::startLoad()
{
    if (m_model)
        m_model->live()->loadApps();
}

void UninstallView::reload()
{
    if (!m_model)
        return;
    // The reset comes first so that loadApps starts afresh instead of skipping a list that is
    // already loaded.
    m_model->live()->resetApps();
    m_model->live()->loadApps();
}

void UninstallView::selectApp(const QString &id)
{
    if (!m_model)
        return;
    // The selection is set before the residue load for the same id begins.
    m_model->live()->setSelectedAppID(id);
    m_model->live()->loadResidueFor(id);
}

void UninstallView::clickCheck(const QString &id, bool shift)
{
    if (m_model)
        m_model->live()->clickApp(id, visibleIds(), shift);
}

void UninstallView::toggleAll()
{
    if (!m_model)
        return;
    // If every visible app is already checked, the visible ids are unchecked; otherwise they are
    // all checked. Only visible ids are passed.
    m_model->live()->setChecked(visibleIds(), !UninstallRules::allChecked(m_visible, m_model->live()->checkedApps()));
}

void UninstallView::toggleLeftover(const QString &loc)
{
    if (!m_model)
        return;
    // Clicking the open location closes it and any other opens it, so at most one location is
    // open.
    const bool open = m_model->resOpen() == loc;
    m_model->setResOpen(open ? std::nullopt : std::optional<QString>(loc));
}
