#pragma once

#include "model/trashattempt.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tovik::test {

// What a scan would record of the item at `path` ("~" allowed) if it ran now; an
// all-zero value when there is nothing to identify.
ScanId scannedNow(const QString &path);
ScanId scannedNow(const QByteArray &path);
inline ScanId scannedNow(const char *path) { return scannedNow(QString::fromUtf8(path)); }

// The path ("~" allowed) with what a scan would record of it now, as a list's row holds it.
ScannedPath foundNow(const QString &path);
ScannedPath foundNow(const QByteArray &path);
inline ScannedPath foundNow(const char *path) { return foundNow(QString::fromUtf8(path)); }

// The path as a scan would offer it now.
RemovalItem offeredItem(const QString &path);
RemovalItem offeredItem(const QByteArray &path);
// The paths as a scan would offer them now, in order.
QList<RemovalItem> offeredNow(const QStringList &paths);

} // namespace tovik::test
