#pragma once

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "model/appmodel.h"
#include "modelview.h"

// The view model of the tray panel: how full the volume is, what can be reclaimed and
// where, and what each summary row does.
class MenuBarPanel : public ModelView
{
    Q_OBJECT
    QML_ELEMENT

    // Set by the host: the volume's name.
    Q_PROPERTY(QString volumeName READ volumeName WRITE setVolumeName NOTIFY volumeNameChanged)
    Q_PROPERTY(QString volumeSummary READ volumeSummary NOTIFY changed)
    Q_PROPERTY(double usedFraction READ usedFraction NOTIFY changed)
    Q_PROPERTY(QString percentFull READ percentFull NOTIFY changed)
    Q_PROPERTY(QString freeText READ freeText NOTIFY changed)
    Q_PROPERTY(QString freeOfText READ freeOfText NOTIFY changed)
    Q_PROPERTY(bool totalsLoaded READ totalsLoaded NOTIFY changed)
    Q_PROPERTY(QString reclaimableText READ reclaimableText NOTIFY changed)
    Q_PROPERTY(QString protectedLine READ protectedLine NOTIFY changed)
    // The summary rows, each {id, label, symbol, countText, bytesText, hasBytes,
    // enabled, summary, hint}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // No quitting while a removal run is under way.
    Q_PROPERTY(bool quitEnabled READ quitEnabled NOTIFY changed)

public:
    explicit MenuBarPanel(QObject *parent = nullptr);

    QString volumeName() const { return m_volumeName; }
    void setVolumeName(const QString &name);

    QString volumeSummary() const;
    double usedFraction() const;
    QString percentFull() const;
    QString freeText() const;
    QString freeOfText() const;
    bool totalsLoaded() const;
    QString reclaimableText() const;
    QString protectedLine() const;
    QVariantList rows() const;
    bool quitEnabled() const;

    // A click on a summary row: the Trash's opens the window and asks to empty the
    // Trash when it holds anything; the others open their screen.
    Q_INVOKABLE void activate(int row);

signals:
    void volumeNameChanged();
    // The window should come forward on this screen (empty: as it is).
    void openWindow(const QString &screen);

protected:
    void connectModel(AppModel &model) override;

private:
    qint64 freeSpace() const;
    qint64 volumeTotal() const;

    QString m_volumeName;
};
