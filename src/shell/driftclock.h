#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QtQml/qqml.h>

// The clock of the backdrop's slow swing: an ease-in-out from 0 to 1 over 11 s, back
// over 11 s, for ever. The phase it shows moves in `steps` equal steps each way, each
// at the moment the smooth swing reaches it, rather than at every frame: the swing
// covers a few pixels a second of a heavily blurred symbol, where such steps cannot be
// told from a smooth motion, and each step redraws what lies under the symbol. Time
// counts only while it runs, so a pause resumes the swing where it stood.
class DriftClock : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(int steps READ steps WRITE setSteps NOTIFY stepsChanged)
    Q_PROPERTY(double phase READ phase NOTIFY phaseChanged)

public:
    static constexpr qint64 legMs = 11'000;

    explicit DriftClock(QObject *parent = nullptr);

    // The smooth swing after `ms` of running: 0 at rest, 1 fully drifted.
    static double swingAt(qint64 ms);
    // The step shown after `ms` of running with `steps` steps each way, and the time
    // at which the next step is due.
    static int stepAt(qint64 ms, int steps);
    static qint64 nextStepAt(qint64 ms, int steps);

    bool running() const { return m_running; }
    void setRunning(bool running);
    int steps() const { return m_steps; }
    void setSteps(int steps);
    double phase() const { return double(m_step) / m_steps; }

signals:
    void runningChanged();
    void stepsChanged();
    void phaseChanged();

private:
    qint64 elapsedMs() const;
    void advance();

    bool m_running = false;
    int m_steps = 24;
    int m_step = 0;
    qint64 m_banked = 0; // time run before the current start
    QElapsedTimer m_since;
    QTimer m_timer;
};
