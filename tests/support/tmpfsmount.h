#pragma once

#include "platform/trashes.h"

#include <QFile>
#include <QString>

namespace tovik::test {

// A small tmpfs mounted on a folder for as long as this lives: a second file system
// for the removal tests. Mounting needs root (tests run as root in CI); where the
// machine does not allow it, mounted() is false and why() says so, for a QSKIP.
// Unmounted on destruction, so a failing test leaves no mount behind.
class TmpfsMount
{
public:
    // `folder` is made when missing and must be empty.
    explicit TmpfsMount(const QString &folder, const QByteArray &options = QByteArrayLiteral("size=4m,mode=0755"));
    // The same at a folder named by the bytes the system uses (a name that is not UTF-8);
    // the folder above it must exist.
    explicit TmpfsMount(const QByteArray &folder, const QByteArray &options = QByteArrayLiteral("size=4m,mode=0755"));
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount &) = delete;
    TmpfsMount &operator=(const TmpfsMount &) = delete;

    bool mounted() const { return m_mounted; }
    QString why() const { return m_why; }
    QString path() const { return QFile::decodeName(m_path); }

private:
    QByteArray m_path;
    QString m_why;
    bool m_mounted = false;
};

// The mounts as this process sees them, of those only the ones inside the home folder
// (read at each call): a test's Trashes count, tidy and empty the Trashes of the file
// systems it mounted itself, never those of the machine's own disks.
Trashes::MountList mountsInHome();

} // namespace tovik::test
