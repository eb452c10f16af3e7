#pragma once

#include <QByteArray>
#include <QJsonValue>

// The value as compact JSON, as QJsonDocument writes it but for the strings: each
// character a reader may drop, fold or hide is written as a "\uXXXX" escape. Qt's own
// writer leaves out a U+FEFF or U+FFFE that starts a string (it takes it for a byte
// order mark), and Qt's reader drops a raw U+FEFF there; so "\xEF\xBB\xBFFoo" would come
// back as "Foo", a name of another application. Escaped: controls, format characters
// (U+FEFF, the bidirectional controls, the zero-width ones), line and paragraph
// separators, noncharacters and lone surrogates (a name's stray byte, "\udcXX").
// Other characters stay as UTF-8.
QByteArray jsonText(const QJsonValue &value);
