#pragma once

#include <QByteArray>
#include <QString>

// Replaces the file at `path` with one holding `data`: written to a new name beside it
// (created exclusively, so nothing there is followed) and renamed over it, so a reader
// never sees half of it and a link at `path` is replaced rather than written through.
// False when it could not be written; `path` is then as it was.
bool replaceOwnFile(const QString &path, const QByteArray &data);

// Removes a symbolic link standing at `path` (the link, never its target), so that
// whatever writes `path` next makes a file of its own there.
void dropLinkAt(const QString &path);
