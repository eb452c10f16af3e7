#pragma once

#include <QString>

// A name as shownName() shows it, on one line: more than 58 characters as the user
// counts them (grapheme clusters, each escape one) become the first 24, "…" and the
// last 31.
QString middleTruncated(const QString &shown);

// "1 item", "2 items": the noun takes an "s" unless the count is exactly 1. A phrase
// gets its "s" at the very end: "2 disk image or packages".
QString countedNoun(qint64 count, const QString &noun);
// For nouns whose plural is not the singular plus "s": "1 category", "2 categories".
QString countedNoun(qint64 count, const QString &singular, const QString &plural);

// A figure that a walk could not count whole (a folder it could not open for lack of
// descriptors or memory, or could not read) is at least what it says: its number
// carries this mark ("1.2 GB+", "48,210+ files"), empty for a whole figure.
QString partialMark(bool complete);
// formatBytes() with that mark.
QString bytesText(qint64 bytes, bool complete);

// The notice of a run stopped between items: "Stopped. 2 items already removed, 3 left alone."
QString stoppedText(qint64 removed, qint64 leftAlone);
