#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AppModel;

// What every Inspect and System screen's view model shares: the model it reads, set
// from QML, and one `changed()` for the values derived from it. A new model drops
// every connection to the old one (and to its LiveData and UpdateController) before
// the subclass connects what it reads.
class ScreenView : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

    Q_PROPERTY(QObject *model READ modelObject WRITE setModelObject NOTIFY modelChanged)

public:
    explicit ScreenView(QObject *parent = nullptr);

    QObject *modelObject() const;
    void setModelObject(QObject *model);

signals:
    void modelChanged();
    void changed();

protected:
    // Connects the model's (and its LiveData's) signals that this view reads.
    virtual void connectModel(AppModel &model) = 0;
    // Before the current model is let go (it may already be gone).
    virtual void modelLeaving() {}
    // After the switch, with or without a model, before the change is announced.
    virtual void modelSwitched() {}

    QPointer<AppModel> m_model;
};
