#pragma once

#include <QDateTime>
#include <QString>

#include "sentinel.h" // makeLink

namespace tovik::test {

// Writes a file of exactly `bytes` bytes, making its folders first.
void writeSized(const QString &path, qint64 bytes);
// Makes a folder and its parents.
void makeDir(const QString &path);
// writeSized, then setModified.
void writeAged(const QString &path, qint64 bytes, const QDateTime &modified);
// Makes `levels` folders named `name`, each inside the one before, under `root`,
// with a file "f" of `fileBytes` bytes in each. Made through descriptors, so the
// deepest paths may pass the system's path limit. Returns the deepest folder's path.
QString makeDeepTree(const QString &root, int levels, const QString &name, qint64 fileBytes);
// Sets the modification time of the path itself (a link is not followed).
void setModified(const QString &path, const QDateTime &when);

} // namespace tovik::test
