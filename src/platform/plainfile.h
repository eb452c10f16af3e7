#pragma once

#include <QByteArray>

#include <optional>

// The first `maxBytes` bytes of a regular file, reached through links. Nothing for
// anything else: opening a FIFO would wait until someone opens its other end, and
// opening some devices acts on them.
std::optional<QByteArray> readPlainFile(const QByteArray &path, qint64 maxBytes);
