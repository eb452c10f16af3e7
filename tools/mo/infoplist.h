#pragma once

#include <QHash>
#include <QString>

// The text values of the top-level dictionary of an XML property list. Nested
// dictionaries and arrays are skipped, and so is a binary property list: the caller
// then falls back to what the bundle's folder name says.
QHash<QString, QString> readInfoPlistStrings(const QString &path);
