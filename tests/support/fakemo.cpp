/*
 * Controls the fake tools through environment variables and reads back what they record in a
 * temporary folder. The constructor points FAKE_MO_RECORD at that folder and clears any output,
 * error or exit setting an earlier test left. The setters write files there and export their
 * paths, so a child started afterwards inherits them. The readers parse the record files, and the
 * destructor unsets all four variables.
 */
#include "fakemo.h"

#include "testhome.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace tovik::test {

namespace {
void writeOutputFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}
} // namespace

FakeMo::FakeMo()
{
    qputenv("FAKE_MO_RECORD", QFile::encodeName(m_dir.path()));
    qunsetenv("FAKE_MO_STDOUT");
    qunsetenv("FAKE_MO_STDERR");
    qunsetenv("FAKE_MO_EXIT");
}

FakeMo::~FakeMo()
{
    qunsetenv("FAKE_MO_RECORD");
    qunsetenv("FAKE_MO_STDOUT");
    qunsetenv("FAKE_MO_STDERR");
    qunsetenv("FAKE_MO_EXIT");
}

QString FakeMo::tool(const QString &name)
{
    return supportDir() + QStringLiteral("/fakemo/") + name;
}

QByteArray FakeMo::sampleLine()
{
    QFile file(supportDir() + QStringLiteral("/status-sample.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Trimmed so the line carries no trailing break; an unreadable sample gives empty bytes.
    return file.readAll().trimmed();
}

void FakeMo::setStdout(const QByteArray &bytes)
{
    const QString path = m_dir.path() + QStringLiteral("/stdout");
    writeOutputFile(path, bytes);
    qputenv("FAKE_MO_STDOUT", QFile::encodeName(path));
}

void FakeMo::setStderr(const QByteArray &text)
{
    const QString path = m_dir.path() + QStringLiteral("/stderr");
    writeOutputFile(path, text);
    qputenv("FAKE_MO_STDERR", QFile::encodeName(path));
}

void FakeMo::setExit(int status)
{
    qputenv("FAKE_MO_EXIT", QByteArray::number(status));
}

QString FakeMo::readRecord(const QString &name) const
{
    QFile file(m_dir.path() + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QStringList FakeMo::argumentLines() const
{
    // One entry per non-empty line; a missing record gives an empty list.
    return readRecord(QStringLiteral("args")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString FakeMo::path() const
{
    return readRecord(QStringLiteral("path")).trimmed();
}

QString FakeMo::stdinTarget() const
{
    return readRecord(QStringLiteral("stdin")).trimmed();
}

QList<int> FakeMo::pids() const
{
    QList<int> out;
    for (const QString &line : readRecord(QStringLiteral("pids")).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        out.append(line.toInt());
    return out;
}

bool FakeMo::alive(int pid)
{
    // Signal 0 only tests for existence, and EPERM means the process exists under another user.
    // Pids of zero or below are refused because kill would address a process group.
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

} // namespace tovik::test
