/*
 * Turns a FileId into text and back. Both sides use the same field order (device, inode, birth,
 * generation, change), and birth and change are parsed as signed.
 */
#include "platform/fileidtext.h"

#include <QList>

QByteArray fileIdText(const FileId &id)
{
    return QByteArray::number(id.device) + ' ' + QByteArray::number(id.inode) + ' ' + QByteArray::number(id.birth)
           + ' ' + QByteArray::number(id.generation) + ' ' + QByteArray::number(id.change);
}

std::optional<FileId> fileIdFrom(const QByteArray &text)
{
    const QList<QByteArray> fields = text.split(' ');
    if (fields.size() != 5)
        return std::nullopt;
    // Every field must parse: "1 2 3 4 " splits into five fields with an empty last one, and that
    // field fails.
    bool ok[5] = {};
    const FileId id{fields.at(0).toULongLong(&ok[0]), fields.at(1).toULongLong(&ok[1]),
                    fields.at(2).toLongLong(&ok[2]), fields.at(3).toULongLong(&ok[3]),
                    fields.at(4).toLongLong(&ok[4])};
    for (const bool each : ok) {
        if (!each)
            return std::nullopt;
    }
    return id;
}
