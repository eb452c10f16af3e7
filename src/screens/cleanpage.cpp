/*
 * Builds the Clean screen's texts and category rows from the AppModel on top of ReclaimPage.
 * buildRows() sorts the live categories once, keeps the sort in m_sorted while it is set, and
 * emits one figures row per category. click() and toggleOpen() map a view row to a category id
 * through order(). Changes to selection, the open row and the clean state call refresh, while a
 * change of the live categories calls invalidateOrder instead.
 */
#include "screens/cleanpage.h"

#include "model/displaytext.h"
#include "core/livedata.h"
#include "model/appmodel.h"
#include "screens/cleanrowfigures.h"
#include "screens/reclaimsort.h"
#include "screens/reclaimtexts.h"

CleanPage::CleanPage(QObject *parent) : ReclaimPage(parent) {}

QString CleanPage::loadState() const
{
    const LiveData *live = m_model ? m_model->live() : nullptr;
    // "idle" covers both no model and a model without live data.
    return live ? loadStateName(live->clean().state()) : QStringLiteral("idle");
}

QStringList CleanPage::sortKeys() const
{
    return {QStringLiteral("Largest first"), QStringLiteral("Name")};
}

qint64 CleanPage::selectedBytes() const
{
    return m_model ? m_model->selectedCleanBytes() : 0;
}

bool CleanPage::selectedComplete() const
{
    // No model counts as complete.
    return !m_model || m_model->selectedCleanComplete();
}

bool CleanPage::allSelected() const
{
    if (!m_model)
        return false;
    const QList<Category> selectable = m_model->cleanCategories();
    // An empty list reports not all selected, although all_of would be true for none.
    return !selectable.isEmpty()
        && std::all_of(selectable.cbegin(), selectable.cend(),
                       [this](const Category &c) { return m_model->isCategorySelected(c.id); });
}

QString CleanPage::subtitle() const
{
    return cleanSubtitle(!m_model || m_model->keepInTrash());
}

QString CleanPage::selectedSize() const
{
    return bytesText(selectedBytes(), selectedComplete());
}

QString CleanPage::selectionCount() const
{
    if (!m_model)
        return cleanSelectionCount(0, 0);
    // The count is against every live category, and 0 while none are loaded.
    return cleanSelectionCount(m_model->selectedCategoryCount(),
                               int(m_model->liveCats().value_or(QList<Category>()).size()));
}

QString CleanPage::footnote() const
{
    return m_model ? m_model->cleanFootnote() : QString();
}

void CleanPage::click(int index, bool shift)
{
    // The index is a view row; out-of-range rows are ignored. The whole order goes along with
    // shift.
    if (m_model && index >= 0 && index < order().size())
        m_model->clickCategory(order().at(index), order(), shift);
}

void CleanPage::toggleOpen(int index)
{
    if (!m_model || index < 0 || index >= order().size())
        return;
    const QString id = order().at(index);
    // Clicking the open row closes it; any other row becomes the open one.
    m_model->setOpenCat(m_model->openCat() == id ? std::nullopt : std::optional<QString>(id));
}

void CleanPage::setAllSelected(bool on)
{
    m_model->setAllCategoriesSelected(on);
}

void CleanPage::connectInputs()
{
    connect(m_model, &AppModel::selChanged, this, &CleanPage::refresh);
    connect(m_model, &AppModel::openCatChanged, this, &CleanPage::refresh);
    connect(m_model, &AppModel::liveCatsChanged, this, &CleanPage::invalidateOrder);
    if (LiveData *live = m_model->live())
        connect(live, &LiveData::cleanChanged, this, &CleanPage::refresh);
}

void CleanPage::buildRows(QStringList &ids, QVariantList &rows, QStringList &order)
{
    // The sort, by this screen's stored key, runs only while m_sorted is empty; later rebuilds
    // reuse it.
    if (!m_sorted)
        m_sorted = sortedCategories(m_model->liveCats().value_or(QList<Category>()),
                                    m_model->sortKeyText(screenKey()));
    const QStringList whitelist = m_model->whitelist();
    const std::optional<QString> open = m_model->openCat();
    const qsizetype count = m_sorted->size();
    for (qsizetype i = 0; i < count; ++i) {
        const Category &category = m_sorted->at(i);
        ids.append(category.id);
        order.append(category.id);
        // A nullopt open never equals an id, so no row is open. Only the final row gets the last
        // flag.
        rows.append(QVariant::fromValue(cleanRowFigures(category, whitelist,
                                                        m_model->isCategorySelected(category.id),
                                                        open == category.id, i == count - 1)));
    }
}
