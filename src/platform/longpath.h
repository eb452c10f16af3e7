#pragma once

#include <QByteArray>

struct stat;

// Paths below a deep tree can be longer than the system takes in one call
// (PATH_MAX). These take any length: a long path is opened a piece at a time, each
// piece looked up from the folder the one before it opened, so it means exactly
// what the whole path would mean to the system (links on the way are followed as
// the system follows them; `flags` apply to the last component only).

// As open(path, flags), returning the descriptor or -1 with errno set.
int openLong(const QByteArray &path, int flags);

// As lstat(path, st) and stat(path, st): 0, or -1 with errno set.
int lstatLong(const QByteArray &path, struct stat *st);
int statLong(const QByteArray &path, struct stat *st);
