/*
 * Exposes the Settings screen's properties to QML by reading the current AppModel, its
 * UpdateController and its LiveData, with SettingsRules turning the raw values into texts and
 * states. Every getter checks m_model first and gives a neutral value without one, and every
 * invokable method then does nothing. The model's and update controller's signals all forward to
 * the single changed(), so QML rereads every property that notifies on it. The tool texts notify
 * on modelChanged and are reread only when the model switches.
 */
#include "screens/settingsview.h"

#include "core/appversion.h"
#include "core/livedata.h"
#include "model/appmodel.h"
#include "platform/desktopservices.h"
#include "platform/paths.h"
#include "platform/platformwords.h"
#include "screens/settingsrules.h"

SettingsView::SettingsView(QObject *parent)
    : ModelView(parent)
{
}

void SettingsView::connectModel(AppModel &model)
{
    // Only these signals refresh the view. A setting read here whose signal is not listed would
    // not update the screen.
    for (auto signal : {&AppModel::keepInTrashChanged, &AppModel::wlDraftChanged, &AppModel::whitelistChanged,
                        &AppModel::thresholdChanged, &AppModel::derivedChanged})
        connect(&model, signal, this, &SettingsView::changed);
    for (auto signal : {&UpdateController::isCheckingChanged, &UpdateController::lastResultChanged})
        connect(model.updates(), signal, this, &SettingsView::changed);
}

QString SettingsView::trashExplanation() const
{
    // Without a model, the wording assumes items are kept in the Trash.
    return SettingsRules::trashExplanation(!m_model || m_model->keepInTrash());
}

QString SettingsView::trashAccessibilityValue() const
{
    return SettingsRules::trashAccessibilityValue(!m_model || m_model->keepInTrash());
}

QString SettingsView::exclusionError() const
{
    // No error, or no model, gives an empty string, which QML treats as no message.
    return m_model ? m_model->exclusionError().value_or(QString()) : QString();
}

bool SettingsView::addBlocked() const
{
    // Without a model, "Add" is always blocked.
    return !m_model || SettingsRules::addBlocked(m_model->wlDraft(), m_model->exclusionError());
}

QString SettingsView::thresholdText() const
{
    return m_model ? SettingsRules::thresholdText(m_model->threshold()) : QString();
}

QString SettingsView::versionTitle() const
{
    return QStringLiteral("Tovik ") + appVersionString();
}

bool SettingsView::updatesConfigured() const
{
    return m_model && m_model->updates()->isConfigured();
}

QString SettingsView::updateStatusText() const
{
    if (!m_model)
        return {};
    const UpdateController *updates = m_model->updates();
    return SettingsRules::updateStatusText(updates->isConfigured(), updates->isChecking(), updates->lastResult());
}

QString SettingsView::updateButtonTitle() const
{
    // All three button getters call updateButton on the same two values, so title, look and
    // enabled state always agree.
    return m_model ? SettingsRules::updateButton(m_model->updates()->isChecking(), m_model->updates()->lastResult()).title
                   : QString();
}

bool SettingsView::updateButtonDownload() const
{
    return m_model && SettingsRules::updateButton(m_model->updates()->isChecking(), m_model->updates()->lastResult()).download;
}

bool SettingsView::updateButtonEnabled() const
{
    return m_model && SettingsRules::updateButton(m_model->updates()->isChecking(), m_model->updates()->lastResult()).enabled;
}

std::optional<QString> SettingsView::moVersion() const
{
    // Both the model and its live data are checked, and either missing gives no version.
    return m_model && m_model->live() ? m_model->live()->moVersion() : std::nullopt;
}

QString SettingsView::subtitle() const
{
    return platformWords().settingsSubtitle;
}

QString SettingsView::toolNotice() const
{
    return SettingsRules::toolNotice(moVersion());
}

QString SettingsView::toolSourceNotice() const
{
    return SettingsRules::toolSourceNotice(moVersion());
}

QString SettingsView::toolLine() const
{
    const LiveData *live = m_model ? m_model->live() : nullptr;
    // Without live data, the source label falls back to the one for a default MoBinary.
    return SettingsRules::toolLine(moVersion(), live ? live->moSourceLabel() : sourceLabel(MoBinary{}));
}

bool SettingsView::adminAccessShown() const
{
    // The card shows only where the platform words give a non-empty switch text.
    return !platformWords().adminPromptSwitch.isEmpty();
}

void SettingsView::movePollSlider(double position)
{
    // Poll positions are clamped to 1 through 10, so 0.3 writes 1.
    if (m_model)
        m_model->setPoll(SettingsRules::sliderValue(position, 1, 10));
}

void SettingsView::moveThresholdSlider(double position)
{
    // Threshold positions are clamped to 50 through 99, so 72.8 writes 72.
    if (m_model)
        m_model->setThreshold(SettingsRules::sliderValue(position, 50, 99));
}

void SettingsView::flipTouchid()
{
    if (!m_model)
        return;
    // The flipped value is saved at once, with no separate save step for this switch.
    m_model->setTouchid(!m_model->touchid());
    m_model->savePrefs();
}

void SettingsView::pressUpdateButton()
{
    if (!m_model)
        return;
    // Download takes precedence. While a check runs, the button is disabled and neither branch
    // acts.
    if (updateButtonDownload())
        m_model->updates()->openDownload();
    else if (updateButtonEnabled())
        m_model->updates()->checkNow();
}

void SettingsView::openToolSource()
{
    if (!m_model)
        return;
    // An address rejected by toolSourceUrl opens nothing.
    if (const std::optional<QUrl> url = SettingsRules::toolSourceUrl(moVersion()))
        m_model->seams().desktop->openUrl(*url);
}

void SettingsView::openToolLicense()
{
    if (!m_model)
        return;
    // The seams' resources directory is used when set, and the platform's resourcesDir() only when
    // it is empty.
    const QString resources = m_model->seams().resourcesDir.isEmpty() ? resourcesDir() : m_model->seams().resourcesDir;
    if (const std::optional<QUrl> url = SettingsRules::toolLicenseUrl(resources))
        m_model->seams().desktop->openUrl(*url);
}
