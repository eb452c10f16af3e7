#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Text made of a path's bytes, only to show it and to key the rows that show it; the
// bytes themselves travel beside it to the removal step.
//
// Valid UTF-8 reads as QFile::decodeName() reads it, but for a byte order mark at the
// start, which is kept: "\xef\xbb\xbfsetup.deb" and "setup.deb" are two names. Each
// byte that is not part of a valid UTF-8 sequence becomes the lone low surrogate
// U+DC80..U+DCFF (shown as the replacement character), which no valid name decodes
// to: two names never share one text, so "caf\xe9" and "caf\xef\xbf\xbd" (U+FFFD) are
// two rows, never one.
QString pathShown(QByteArrayView bytes);

// The bytes a pathShown() text stands for. Only for a path that had to travel as text,
// which keeps no bytes: the JSON of our own tool, where the escapes are written as
// "\udcXX" and read back as they were.
QByteArray pathBytesOf(const QString &shown);

// The text as QFile::decodeName() would have made it: the escapes of pathShown() as
// U+FFFD. For comparing with texts stored elsewhere (the "Never touch these" list),
// which keep no lone surrogate; two names that differ only there compare equal, the
// safe side for an exclusion.
QString storedPathText(const QString &text);
