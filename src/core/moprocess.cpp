#include "core/moprocess.h"

#include "core/mobinary.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QSet>

namespace {
QSet<MoProcess *> &liveProcesses()
{
    static QSet<MoProcess *> set;
    return set;
}
} // namespace

const QString &MoProcess::searchPath()
{
    static const QString path = QStringLiteral(
        "/opt/homebrew/bin:/opt/homebrew/sbin:/usr/local/bin:/usr/local/sbin:/usr/bin:/usr/sbin:/bin:/sbin");
    return path;
}

MoProcess::MoProcess(const Timings &timings)
    : QObject(QCoreApplication::instance()), m_timings(timings)
{
    liveProcesses().insert(this);
    static const bool hooked = [] {
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &MoProcess::endAll);
        return true;
    }();
    Q_UNUSED(hooked);
    m_killTimer.setSingleShot(true);
    connect(&m_killTimer, &QTimer::timeout, &m_process, &QProcess::kill);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &MoProcess::outputReady);
    connect(&m_process, &QProcess::readyReadStandardError, this, [this] {
        m_errors += m_process.readAllStandardError();
        if (m_errors.size() > kMaxErrorBytes)
            m_errors = m_errors.right(kMaxErrorBytes);
    });
    connect(&m_process, &QProcess::finished, this, [this](int exitCode) { onFinished(exitCode); });
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || m_done)
            return;
        m_done = true;
        emit failedToStart(m_process.errorString());
        deleteLater();
    });
}

MoProcess::~MoProcess()
{
    liveProcesses().remove(this);
    // Only reached with a running child when the application itself goes away:
    // QProcess's destructor then kills and reaps it, and reports the end. By then the
    // kill timer and the error text are gone and nobody waits for the news.
    m_process.disconnect(this);
}

std::optional<MoError> MoProcess::start(const QString &program, const QStringList &arguments)
{
    if (!isExecutableFile(program)) {
        m_done = true;
        deleteLater();
        return MoError::binaryNotFound(program);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), searchPath());
    m_process.setProcessEnvironment(env);
    // The tool never reads; an open pipe could keep it waiting for input forever.
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    m_process.start(QIODevice::ReadOnly);
    return std::nullopt;
}

void MoProcess::end()
{
    if (m_done || m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_killTimer.isActive())
        m_killTimer.start(m_timings.terminateGrace);
}

bool MoProcess::isRunning() const
{
    return !m_done && m_process.state() != QProcess::NotRunning;
}

QByteArray MoProcess::readOutput()
{
    return m_process.readAllStandardOutput();
}

QString MoProcess::errorText() const
{
    return QString::fromUtf8(m_errors);
}

void MoProcess::onFinished(int exitCode)
{
    if (m_done)
        return;
    m_done = true;
    m_killTimer.stop();
    m_errors += m_process.readAllStandardError();
    if (m_errors.size() > kMaxErrorBytes)
        m_errors = m_errors.right(kMaxErrorBytes);
    // For a child ended by a signal, QProcess reports the signal's number.
    emit exited(exitCode);
    deleteLater();
}

void MoProcess::endAll()
{
    const QSet<MoProcess *> all = liveProcesses();
    for (MoProcess *p : all)
        p->end();
}
