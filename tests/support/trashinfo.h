#pragma once

#include <QByteArray>

#include <optional>

class TrashBin;
struct TrashEntry;

namespace tovik::test {

// The Path= value of the .trashinfo of `entry` as written, not decoded; empty without
// a readable one.
QByteArray recordedPathValue(const TrashBin &trash, const TrashEntry &entry);

// Where the .trashinfo of `entry` says the item came from, its Path= percent-decoded to
// bytes as another Trash client reads it back; empty without a readable one.
QByteArray recordedOrigin(const TrashBin &trash, const TrashEntry &entry);

// A Path= value decoded as a strict reader of the freedesktop Trash records does: every
// byte is a character a URI may hold (RFC 2396) or a "%" with two hex digits, which
// stand for one byte. None for any other value: a bare "%", a space, a control
// character or a byte past ASCII, which no such reader can take back exactly.
std::optional<QByteArray> strictlyDecoded(const QByteArray &value);

} // namespace tovik::test
