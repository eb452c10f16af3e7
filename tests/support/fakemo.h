#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tovik::test {

// Drives the fake tools of tests/support/fakemo through the environment they read
// (a child inherits it): what to print, what to write as errors, the exit status,
// and a folder where each records its arguments, PATH, standard input and pid.
// Construct one per test function; the destructor clears the settings again.
class FakeMo
{
public:
    FakeMo();
    ~FakeMo();

    // print, hang, stubborn, closeoutput, hugeline
    static QString tool(const QString &name);

    // One valid status line (no line break) from the checked-in sample.
    static QByteArray sampleLine();

    void setStdout(const QByteArray &bytes);
    void setStderr(const QByteArray &text);
    void setExit(int status);

    QStringList argumentLines() const;
    QString path() const;
    QString stdinTarget() const;
    QList<int> pids() const;

    // Whether a process with this pid still exists.
    static bool alive(int pid);

private:
    QString readRecord(const QString &name) const;

    QTemporaryDir m_dir;
};

} // namespace tovik::test
