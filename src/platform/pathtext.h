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
// U+DC80..U+DCFF (drawn by shownName() as "⟪\xE9⟫"), which no valid name decodes
// to: two names never share one text, so "caf\xe9" and "caf\xef\xbf\xbd" (U+FFFD) are
// two rows, never one.
QString pathShown(QByteArrayView bytes);

// The length of the valid UTF-8 sequence that starts at `i` of `bytes`, or 0 where
// none does: a stray byte, a sequence cut short, an overlong form, an encoded surrogate
// or a value past U+10FFFF. pathShown() turns each byte that begins none into an escape.
qsizetype utf8SequenceLength(QByteArrayView bytes, qsizetype i);

// The bytes a pathShown() text stands for. Only for a path that had to travel as text,
// which keeps no bytes: the JSON of our own tool, where the escapes are written as
// "\udcXX" and read back as they were.
QByteArray pathBytesOf(const QString &shown);

// The text as QFile::decodeName() would have made it: the escapes of pathShown() as
// U+FFFD. For comparing with texts stored elsewhere (the "Never touch these" list),
// which keep no lone surrogate; two names that differ only there compare equal, the
// safe side for an exclusion.
QString storedPathText(const QString &text);

// What a name or path from the disk or from our tool (a pathShown() text, or the tool's
// own text) is shown as, on every row, card, notice and tooltip; never a key, never
// turned back into bytes. The text drawn reads in the order of the name's characters:
// - Each character that would be drawn as nothing, or would move or hide the text
//   around it, appears as its code in double angle brackets, "⟪U+202E⟫" (parentheses
//   or single angle brackets would read as a name's own): controls, line and
//   paragraph separators, format characters (the bidirectional controls, the
//   zero-width ones, U+FEFF, tags), noncharacters, unassigned ones that are ignored
//   when drawn, and "⟪" itself, so that no name spells an escape. Kept as they are:
//   a joiner inside an emoji sequence, a joiner or non-joiner between two letters of a
//   script whose letters join (Arabic, Persian, the Indic scripts), and the tags of a
//   flag that follow its black flag.
// - Each byte that is not part of valid UTF-8 (pathShown()'s lone surrogate) appears
//   as "⟪\xE9⟫", never as a replacement character a real name may hold.
// - A name holding a right-to-left letter or an Arabic digit is isolated
//   (U+2068 … U+2069): it reads in its own direction, and cannot reorder the sentence
//   or the row it stands in; the paragraph takes the direction of what is around it.
QString shownName(QStringView text);
// A path's bytes as a sentence shows them: shownName() of pathShown().
QString shownPath(const QByteArray &bytes);
