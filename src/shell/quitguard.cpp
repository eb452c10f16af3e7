#include "quitguard.h"

QuitGuard::QuitGuard(QObject *parent)
    : QObject(parent)
{
    m_poll.setInterval(int(Timings{}.quitPoll.count()));
    connect(&m_poll, &QTimer::timeout, this, &QuitGuard::pollRun);
}

void QuitGuard::setModel(AppModel *model)
{
    if (m_model == model)
        return;
    m_model = model;
    emit modelChanged();
}

void QuitGuard::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

bool QuitGuard::runActive() const
{
    return m_model && m_model->anyRunActive();
}

void QuitGuard::requestQuit()
{
    // A second request while asking or waiting changes nothing.
    if (m_state == State::Asking || m_state == State::Waiting)
        return;
    if (!runActive()) {
        setState(State::Quitting);
        emit quitNow();
        return;
    }
    setState(State::Asking);
    emit askRequested();
}

void QuitGuard::keepGoing()
{
    if (m_state == State::Asking)
        setState(State::Idle);
}

void QuitGuard::stopAndQuit()
{
    if (m_state != State::Asking)
        return;
    // The model stops the run between items (and tells the user it is stopping); the
    // wait below ends once the run has really let go.
    if (m_model)
        m_model->stopAllRuns();
    setState(State::Waiting);
    m_poll.start();
}

void QuitGuard::pollRun()
{
    if (runActive())
        return;
    m_poll.stop();
    setState(State::Quitting);
    emit quitNow();
}
