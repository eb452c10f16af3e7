#pragma once

#include <QString>

// A path or label as one line: more than 58 characters as the user counts them
// (grapheme clusters) become the first 24, "…" and the last 31.
QString middleTruncated(const QString &text);

// "1 item", "2 items": the noun takes an "s" unless the count is exactly 1.
QString countedNoun(qint64 count, const QString &noun);
