/*
 * Answers what a scan would record of a path right now: the path, with "~" expanded, gets its scan
 * id from FileOps, and the result is wrapped as a ScannedPath or a RemovalItem that tests compare
 * with what a list holds.
 */
#include "scanned.h"

#include "core/pathsafety.h"
#include "platform/pathtext.h"

#include <QFile>

namespace tovik::test {

ScanId scannedNow(const QString &path)
{
    return scannedNow(pathBytesOf(path));
}

ScanId scannedNow(const QByteArray &path)
{
    // With no id to read, value_or falls back to a default ScanId.
    return FileOps().scanId(expandingTilde(path)).value_or(ScanId());
}

ScannedPath foundNow(const QString &path)
{
    return foundNow(pathBytesOf(path));
}

ScannedPath foundNow(const QByteArray &path)
{
    return ScannedPath(path, scannedNow(path));
}

RemovalItem offeredItem(const QString &path)
{
    // The path bytes come from QFile::encodeName, while the scan id is looked up through
    // pathBytesOf.
    return {QFile::encodeName(path), scannedNow(path)};
}

RemovalItem offeredItem(const QByteArray &path)
{
    return {path, scannedNow(path)};
}

QList<RemovalItem> offeredNow(const QStringList &paths)
{
    QList<RemovalItem> items;
    for (const QString &path : paths)
        items.append(offeredItem(path));
    return items;
}

} // namespace tovik::test
