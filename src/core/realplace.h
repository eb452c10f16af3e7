#pragma once

#include <QString>

#include <optional>

// Where a path really leads, with every symbolic link on the way resolved; nothing
// when it leads nowhere (or its real path cannot be written as text). A place inside
// the home folder is written below the home folder as the user names it, even when
// the home folder itself is reached through a link (a moved /home): removals anchor
// at the home folder, so that is the path they can act on.
std::optional<QString> realPlace(const QString &path);
