#pragma once

#include <QByteArray>

class TrashBin;
struct TrashEntry;

namespace tovik::test {

// Where the .trashinfo of `entry` says the item came from, its Path= percent-decoded to
// bytes as another Trash client reads it back; empty without a readable one.
QByteArray recordedOrigin(const TrashBin &trash, const TrashEntry &entry);

} // namespace tovik::test
