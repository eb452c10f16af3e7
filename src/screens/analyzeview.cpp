/*
 * Exposes the Analyze screen's properties to QML. It reads everything from the model's LiveData
 * and AppModel on each call and leaves the wording to AnalyzeRules. connectModel() folds the
 * model's changes into the single `changed` signal and reloads the entry list when the result or
 * the sort changes. Without a model, the getters return idle or empty values. The actions forward
 * to the model.
 */
#include "screens/analyzeview.h"

#include "core/formatbytes.h"
#include "core/livedata.h"
#include "model/appmodel.h"
#include "platform/paths.h"
#include "platform/pathtext.h"
#include "screens/analyzerules.h"

namespace {

const QString kAnalyzeScreen = QStringLiteral("analyze");

} // namespace

AnalyzeView::AnalyzeView(QObject *parent)
    : ModelView(parent)
{
}

void AnalyzeView::connectModel(AppModel &model)
{
    // A single `changed` signal is the notify for most properties, so any of these signals makes
    // QML re-read all of them.
    for (auto signal : {&LiveData::analyzeChanged, &LiveData::analyzePathChanged})
        connect(model.live(), signal, this, &AnalyzeView::changed);
    for (auto signal : {&AppModel::sortChanged, &AppModel::freeSpaceChanged, &AppModel::trashedChanged})
        connect(&model, signal, this, &AnalyzeView::changed);
    // Only the result and the sort affect the rows; free space and trashed state touch only the
    // texts. The call below fills the list for the result already present.
    connect(model.live(), &LiveData::analyzeChanged, this, &AnalyzeView::showEntries);
    connect(&model, &AppModel::sortChanged, this, &AnalyzeView::showEntries);
    showEntries();
}

QString AnalyzeView::home() const
{
    // An empty m_home falls back to homePath().
    return m_home.isEmpty() ? homePath() : m_home;
}

void AnalyzeView::setHome(const QString &home)
{
    if (home == m_home)
        return;
    m_home = home;
    // The property's own notify is modelChanged. `changed` also fires because the crumbs, the
    // loading text and the shown paths of the large files all depend on home.
    emit modelChanged();
    emit changed();
}

QString AnalyzeView::state() const
{
    return m_model ? loadStateName(m_model->live()->analyzeResult().state()) : QStringLiteral("idle");
}

QString AnalyzeView::failMessage() const
{
    return m_model ? m_model->live()->analyzeResult().message() : QString();
}

QVariantList AnalyzeView::crumbs() const
{
    QVariantList out;
    // An empty analyzePath gives only "Computer". `last` marks the final crumb, which is the
    // folder shown.
    const QList<Crumb> crumbs = AnalyzeRules::crumbs(m_model ? m_model->live()->analyzePath() : QString(), home());
    for (qsizetype i = 0; i < crumbs.size(); ++i) {
        out.append(QVariantMap{
            {QStringLiteral("name"), crumbs[i].name},
            {QStringLiteral("path"), crumbs[i].path},
            {QStringLiteral("last"), i == crumbs.size() - 1},
        });
    }
    return out;
}

QString AnalyzeView::loadingText() const
{
    return AnalyzeRules::loadingText(m_model ? m_model->live()->analyzePath() : QString(), home());
}

bool AnalyzeView::overview() const
{
    return !m_model || m_model->live()->analyzePath().isEmpty();
}

QString AnalyzeView::statsText() const
{
    if (!m_model)
        return {};
    return AnalyzeRules::statsText(m_model->live()->analyzePath(), m_model->live()->analyzeResult().value(),
                                   m_model->freeSpace());
}

QString AnalyzeView::sortLabel() const
{
    // With no model, this gives AnalyzeRules' default label, "Largest first".
    return m_model ? m_model->sortKeyText(kAnalyzeScreen) : AnalyzeRules::sortLabel({});
}

void AnalyzeView::showEntries()
{
    if (!m_model) {
        // With no model, a default result empties the list.
        m_entries.show({}, sortLabel());
        return;
    }
    m_entries.show(m_model->live()->analyzeResult().value(), sortLabel());
}

QVariantList AnalyzeView::largeFiles() const
{
    QVariantList out;
    if (!m_model)
        return out;
    const AnalyzeResult &result = m_model->live()->analyzeResult().value();
    for (const LargeFile &file : AnalyzeRules::shownLargeFiles(result.largeFiles)) {
        // Each shown file is looked up by path in the model's trashed set, which decides its text
        // and hint.
        const bool trashed = m_model->trashed().contains(file.path());
        out.append(QVariantMap{
            {QStringLiteral("name"), shownName(file.name)},
            {QStringLiteral("path"), file.path()},
            {QStringLiteral("shownPath"), shownName(AnalyzeRules::shownPath(file.path(), home()))},
            {QStringLiteral("size"), file.size},
            {QStringLiteral("sizeText"), formatBytes(file.size)},
            {QStringLiteral("trashed"), trashed},
            {QStringLiteral("accessibleName"), AnalyzeRules::largeFileAccessibleName(file, trashed)},
            {QStringLiteral("accessibleHint"), AnalyzeRules::largeFileAccessibleHint(trashed)},
        });
    }
    return out;
}

void AnalyzeView::scan()
{
    // Unlike rescan() and open(), this passes no path, only an empty QVariant.
    if (m_model)
        m_model->live()->analyze(QVariant());
}

void AnalyzeView::rescan()
{
    if (m_model)
        m_model->live()->analyze(m_model->live()->analyzePath());
}

void AnalyzeView::open(const QString &path)
{
    if (m_model)
        m_model->live()->analyze(path);
}

void AnalyzeView::setSort(const QString &raw)
{
    if (m_model)
        m_model->setSortKey(kAnalyzeScreen, raw);
}
