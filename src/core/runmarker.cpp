#include "core/runmarker.h"

#include "platform/ownfile.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString markerPath()
{
    return logsDir() + QStringLiteral("/in-progress.txt");
}

} // namespace

void markRunStarted(const QString &kind, qint64 count)
{
    const QString line = QDateTime::currentDateTimeUtc().toString(Qt::ISODate) + u'\t' + kind + u'\t'
        + QString::number(count) + QStringLiteral(" paths\tpid ") + QString::number(qint64(getpid()))
        + u'\n';
    QDir().mkpath(logsDir());
    replaceOwnFile(markerPath(), line.toUtf8());
}

void markRunFinished()
{
    QFile::remove(markerPath());
}

std::optional<QString> readInterruptedRun()
{
    const int fd = openPlainFileAt(AT_FDCWD, QFile::encodeName(markerPath()).constData(), O_RDONLY);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return std::nullopt;
    }
    const QString text = QString::fromUtf8(file.readAll()).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}
