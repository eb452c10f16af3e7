#pragma once

#include "core/moerror.h"
#include "platform/timings.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <optional>

// One child process of the outside tool, driven entirely by signals so that the
// GUI thread never waits for it. It belongs to the application, not to whoever
// started it: a running QProcess must not be deleted (its destructor blocks), so
// the object outlives its user and deletes itself once the child is gone.
class MoProcess : public QObject
{
    Q_OBJECT

public:
    // The search path every child gets, whatever the application's own is.
    static const QString &searchPath();

    // The error output kept for the user: the newest part when there is more.
    static constexpr qsizetype kMaxErrorBytes = 64 * 1024;

    explicit MoProcess(const Timings &timings);
    ~MoProcess() override;

    // Starts the tool. A path that is no executable file ends the run at once
    // (binaryNotFound); a refusal of the system arrives later as failedToStart().
    std::optional<MoError> start(const QString &program, const QStringList &arguments);

    // Asks the child to end (SIGTERM) and kills it if it is still there after the
    // grace. Does nothing once it has exited.
    void end();

    bool isRunning() const;

    QByteArray readOutput();
    QString errorText() const;

    // Ends every child still running. The first MoProcess hooks it to the
    // application's aboutToQuit; public so that a test, which never quits, calls it.
    static void endAll();

signals:
    void outputReady();
    void exited(int status);
    void failedToStart(const QString &description);

private:
    void onFinished(int exitCode);

    Timings m_timings;
    QProcess m_process;
    QTimer m_killTimer;
    QByteArray m_errors;
    bool m_done = false;
};
