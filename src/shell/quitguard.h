#pragma once

#include "model/appmodel.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqml.h>

// Guards quitting while any run is active, an uninstall included. A quit request with
// no run (or no model yet) quits at once; during a run the host asks the user
// (askRequested), and "Stop and Quit" stops every run, then quits once they have
// stopped, looking every Timings::quitPoll. There is no upper bound on that wait.
class QuitGuard : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)

public:
    enum class State { Idle, Asking, Waiting, Quitting };
    Q_ENUM(State)

    explicit QuitGuard(QObject *parent = nullptr);

    AppModel *model() const { return m_model; }
    void setModel(AppModel *model);
    State state() const { return m_state; }

    Q_INVOKABLE void requestQuit();
    // The two answers to the question.
    Q_INVOKABLE void keepGoing();
    Q_INVOKABLE void stopAndQuit();

signals:
    void modelChanged();
    void stateChanged();
    void askRequested();
    // The application may end now.
    void quitNow();

private:
    void setState(State state);
    bool runActive() const;
    void pollRun();

    QPointer<AppModel> m_model;
    State m_state = State::Idle;
    QTimer m_poll;
};
