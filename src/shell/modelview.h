#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AppModel;

// What the view models of the shell and of the screens share: the model they read, set
// from QML, and one `changed()` for the values derived from it. A new model drops every
// connection to the old one (and to the objects it owns) before the subclass connects
// what it reads, so that a view never hears a model it no longer shows.
class ModelView : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

    Q_PROPERTY(AppModel *model READ model WRITE setModel NOTIFY modelChanged)

public:
    explicit ModelView(QObject *parent = nullptr);

    AppModel *model() const { return m_model; }
    void setModel(AppModel *model);

signals:
    void modelChanged();
    void changed();

protected:
    // Connects the signals of the model (and of what it owns) that this view reads.
    virtual void connectModel(AppModel &model) = 0;
    // Before the current model is let go (it may already be gone).
    virtual void modelLeaving() {}
    // After the switch, with or without a model, before the change is announced.
    virtual void modelSwitched() {}

    QPointer<AppModel> m_model;
};
