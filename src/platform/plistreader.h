#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

// Reads XML property lists (application Info.plist files, our own UpdateConfig).
// Values map onto QVariant: dict -> QVariantMap, array -> QVariantList,
// string -> QString, integer -> qint64, real -> double, true/false -> bool,
// data -> QByteArray, date -> QDateTime (UTC). Callers tell "text" from other
// types by the variant's type, so a number where a string belongs is not text.
// Binary property lists are not read: nothing we ship or look at uses them here.
class PlistReader
{
public:
    // No value for a missing or unreadable file, anything but a regular file (a FIFO
    // or a device, also through a link), content that is not a well-formed XML
    // property list, or a file larger than maxFileBytes. The path is bytes: a
    // bundle's name need not be UTF-8.
    static std::optional<QVariant> readFile(const QByteArray &path);
    static std::optional<QVariant> parse(const QByteArray &xml);

    // The top-level dictionary of a file, or an empty map for anything else.
    static QVariantMap readDictionary(const QByteArray &path);

    // A text value of a dictionary; no value when the key is missing or not text.
    static std::optional<QString> text(const QVariantMap &dictionary, const QString &key);

    // Property lists are small; this keeps a hostile or corrupt file from being
    // read whole into memory.
    static constexpr qint64 maxFileBytes = 8 * 1024 * 1024;
    // Nesting deeper than this is refused instead of recursing without bound.
    static constexpr int maxDepth = 128;
};
