#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace tovik::test {

// Builds a small tree in `area` from steps, one per line, in order:
//   "dir P"       a folder, with the folders on the way to it
//   "dir P U"     the same, then given to the user `other`
//   "file P"      an empty file
//   "link P T"    a symbolic link at P pointing to T
//   "mode P 1777" the mode of P, in octal
// "A/" at the start of P or T stands for `area`. Giving a folder to another user needs
// root: callers skip where it is not allowed.
enum class Built { All, NeedsRoot, Failed };
Built buildFolders(const QStringList &steps, const QString &area, uid_t other);

// `text` with "A/" standing for `area`.
QString inArea(QString text, const QString &area);

} // namespace tovik::test
