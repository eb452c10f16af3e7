#pragma once

#include <QByteArray>

#include <optional>

// Where a path really leads, with every symbolic link on the way resolved, as the bytes
// the system gave; nothing when it leads nowhere. A place inside the home folder is
// written below the home folder as the user names it, even when the home folder itself
// is reached through a link (a moved /home): removals anchor at the home folder, so
// that is the path they can act on.
std::optional<QByteArray> realPlace(const QByteArray &path);
