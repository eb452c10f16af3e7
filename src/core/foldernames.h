#pragma once

#include <QByteArray>
#include <QList>

// The names in a folder as the bytes the folder holds, "." and ".." left out, in byte
// order; empty when the folder cannot be read. A name travels on as these bytes: a
// text made of it would give another file's name for one that is not UTF-8.
QList<QByteArray> namesIn(const QByteArray &folder);

// The path without a link anywhere on the way: what realpath() makes of it is the path itself.
bool atItsRealPlace(const QByteArray &path);
