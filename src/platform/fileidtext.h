#pragma once

#include "platform/fileops.h"

#include <QByteArray>

#include <optional>

// An identity as the records our own runs keep write it: "device inode birth generation
// change" in decimal, one space between. Reading is strict, since a record may have been
// cut short by a kill: five whole numbers or nothing.
QByteArray fileIdText(const FileId &id);
std::optional<FileId> fileIdFrom(const QByteArray &text);
