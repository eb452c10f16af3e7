#pragma once

#include "shell/modelview.h"

#include <QVariant>

#include <optional>


// The Settings screen's view of the model: the texts that follow the settings, the
// exclusion editor's state, the sliders' writes, the Updates card and the notice of
// the shipped tool with its two links.
class SettingsView : public ModelView
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString trashExplanation READ trashExplanation NOTIFY changed)
    Q_PROPERTY(QString trashAccessibilityValue READ trashAccessibilityValue NOTIFY changed)
    Q_PROPERTY(QString exclusionError READ exclusionError NOTIFY changed)
    Q_PROPERTY(bool addBlocked READ addBlocked NOTIFY changed)
    Q_PROPERTY(QString thresholdText READ thresholdText NOTIFY changed)
    // Whether the administrator-access card is shown: only where its switch chooses how
    // the prompt asks. Here the system's own password prompt asks whatever it says, so
    // the card would offer a switch that does nothing; its setting is still kept.
    Q_PROPERTY(bool adminAccessShown READ adminAccessShown CONSTANT)

    Q_PROPERTY(QString versionTitle READ versionTitle CONSTANT)
    Q_PROPERTY(bool updatesConfigured READ updatesConfigured NOTIFY modelChanged)
    Q_PROPERTY(QString updateStatusText READ updateStatusText NOTIFY changed)
    Q_PROPERTY(QString updateButtonTitle READ updateButtonTitle NOTIFY changed)
    Q_PROPERTY(bool updateButtonDownload READ updateButtonDownload NOTIFY changed)
    Q_PROPERTY(bool updateButtonEnabled READ updateButtonEnabled NOTIFY changed)

    Q_PROPERTY(QString toolNotice READ toolNotice NOTIFY modelChanged)
    Q_PROPERTY(QString toolSourceNotice READ toolSourceNotice NOTIFY modelChanged)
    Q_PROPERTY(QString toolLine READ toolLine NOTIFY modelChanged)

public:
    explicit SettingsView(QObject *parent = nullptr);

    QString subtitle() const;
    QString trashExplanation() const;
    QString trashAccessibilityValue() const;
    QString exclusionError() const;
    bool addBlocked() const;
    QString thresholdText() const;
    bool adminAccessShown() const;

    QString versionTitle() const;
    bool updatesConfigured() const;
    QString updateStatusText() const;
    QString updateButtonTitle() const;
    bool updateButtonDownload() const;
    bool updateButtonEnabled() const;

    QString toolNotice() const;
    QString toolSourceNotice() const;
    QString toolLine() const;

    // Each value a slider reports while it moves, written to its setting at once.
    Q_INVOKABLE void movePollSlider(double position);
    Q_INVOKABLE void moveThresholdSlider(double position);
    Q_INVOKABLE void flipTouchid();
    // "Download" or "Check now", whichever the button shows.
    Q_INVOKABLE void pressUpdateButton();
    Q_INVOKABLE void openToolSource();
    Q_INVOKABLE void openToolLicense();

protected:
    void connectModel(AppModel &model) override;

private:
    std::optional<QString> moVersion() const;

};
