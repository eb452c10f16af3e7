#pragma once

#include "core/scannedpath.h"
#include "platform/fileops.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What became of one path given to a removal.
struct TrashOutcome
{
    // changed: the item or its folder is not the one the scan found; left alone.
    // deleted: no Trash could take it and the run deletes for good: deleted where it was.
    enum class Kind { moved, refused, failed, alreadyAbsent, changed, deleted };

    Kind kind = Kind::alreadyAbsent;
    qint64 bytes = 0; // with moved and deleted: measured just before the move
    QString text;     // with refused: the guard's reason; with failed: the system's message;
                      // with changed: "<path> changed since the scan"

    static TrashOutcome moved(qint64 bytes) { return {Kind::moved, bytes, {}}; }
    static TrashOutcome refused(const QString &reason) { return {Kind::refused, 0, reason}; }
    static TrashOutcome failed(const QString &message) { return {Kind::failed, 0, message}; }
    static TrashOutcome alreadyAbsent() { return {}; }
    static TrashOutcome changed(const QString &text) { return {Kind::changed, 0, text}; }
    static TrashOutcome deleted(qint64 bytes) { return {Kind::deleted, bytes, {}}; }

    bool operator==(const TrashOutcome &) const = default;
};

// One item given to a removal: its path as the scan offered it ("~" allowed), as the
// bytes the scan read, and what the scan found there. The removal acts only on that
// item in that folder.
struct RemovalItem
{
    QByteArray path;
    ScanId scanned;

    static RemovalItem of(const ScannedPath &found) { return {found.bytes(), found.scanned()}; }

    bool operator==(const RemovalItem &) const = default;
};

// Where a moved item landed in the Trash, and which item it was, so that a later
// step deletes or puts back only that item.
struct TrashLanding
{
    QByteArray path;
    FileId id;

    bool operator==(const TrashLanding &) const = default;
};

struct TrashAttempt
{
    TrashOutcome outcome;
    std::optional<TrashLanding> landed; // only with moved

    bool operator==(const TrashAttempt &) const = default;
};
