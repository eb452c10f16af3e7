#include "pathtext.h"

#include <QList>
#include <QStringDecoder>

namespace {

// A valid run as text. QString::fromUtf8() drops a byte order mark at the start of what
// it decodes, and each run after a stray byte is decoded on its own, so "\xe9\xef\xbb\xbfa"
// would read as "\xe9a" does; the mark is a character of the name like any other.
QString decodedRun(QByteArrayView run)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(run);
}

constexpr char16_t firstStrongIsolate = 0x2068;
constexpr char16_t popDirectionalIsolate = 0x2069;
constexpr char16_t escapeOpen = 0x27EA;  // ⟪
constexpr char16_t escapeClose = 0x27EB; // ⟫
constexpr char32_t zeroWidthNonJoiner = 0x200C;
constexpr char32_t zeroWidthJoiner = 0x200D;
constexpr char32_t blackFlag = 0x1F3F4;

bool isTag(char32_t c)
{
    return c >= 0xE0020 && c <= 0xE007F;
}

bool isMark(char32_t c)
{
    return QChar::isMark(c);
}

bool isNoncharacter(char32_t c)
{
    return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

// Unassigned code points that a renderer draws as nothing, as it does the assigned
// format characters around them.
bool isIgnoredUnassigned(char32_t c)
{
    return QChar::category(c) == QChar::Other_NotAssigned
        && ((c >= 0x2060 && c <= 0x206F) || (c >= 0xFFF0 && c <= 0xFFF8) || (c >= 0xE0000 && c <= 0xE0FFF));
}

bool isEmojiModifier(char32_t c)
{
    return c >= 0x1F3FB && c <= 0x1F3FF;
}

// The code points of a text, a lone surrogate standing as itself.
QList<char32_t> codePoints(QStringView text)
{
    QList<char32_t> out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else {
            out.append(c.unicode());
        }
    }
    return out;
}

// The nearest code point before `at` that is not skipped, or 0.
template <typename Skip>
char32_t before(const QList<char32_t> &points, qsizetype at, Skip skip)
{
    while (--at >= 0) {
        if (!skip(points[at]))
            return points[at];
    }
    return 0;
}

bool isJoiningLetter(char32_t c)
{
    if (!QChar::isLetter(c))
        return false;
    switch (QChar::script(c)) {
    case QChar::Script_Latin:
    case QChar::Script_Common:
    case QChar::Script_Inherited:
    case QChar::Script_Unknown:
        return false;
    default:
        return true;
    }
}

// A format character that does its work where it stands, seen as what it builds: an
// emoji sequence, letters that join or stay apart, a flag.
bool isKeptFormat(const QList<char32_t> &points, qsizetype at)
{
    const char32_t c = points[at];
    const char32_t next = at + 1 < points.size() ? points[at + 1] : 0;
    if (c == zeroWidthJoiner) {
        const char32_t base = before(points, at, [](char32_t p) { return isMark(p) || isEmojiModifier(p); });
        if (QChar::category(base) == QChar::Symbol_Other && QChar::category(next) == QChar::Symbol_Other)
            return true;
    }
    if (c == zeroWidthJoiner || c == zeroWidthNonJoiner) {
        const char32_t letter = before(points, at, isMark);
        return isJoiningLetter(letter) && (isJoiningLetter(next) || isMark(next))
            && QChar::script(letter) == QChar::script(next);
    }
    if (isTag(c))
        return before(points, at, isTag) == blackFlag;
    return false;
}

bool isShownAsCode(const QList<char32_t> &points, qsizetype at)
{
    const char32_t c = points[at];
    if (c == escapeOpen)
        return true;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Surrogate:
        return true;
    case QChar::Other_Format:
        return !isKeptFormat(points, at);
    default:
        return isNoncharacter(c) || isIgnoredUnassigned(c);
    }
}

bool readsRightToLeft(char32_t c)
{
    switch (QChar::direction(c)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
        return true;
    default:
        return false;
    }
}

QString hex(uint value, int digits)
{
    return QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}

} // namespace

qsizetype utf8SequenceLength(QByteArrayView bytes, qsizetype i)
{
    const auto at = [&](qsizetype k) { return k < bytes.size() ? uchar(bytes[k]) : uchar(0); };
    const uchar c = at(i);
    if (c < 0x80)
        return 1;
    // The second byte's range is what rules out overlong forms (after 0xE0 and 0xF0),
    // surrogates (after 0xED) and values past U+10FFFF (after 0xF4).
    qsizetype length = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0)
            low = 0xA0;
        else if (c == 0xED)
            high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0)
            low = 0x90;
        else if (c == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > bytes.size() || at(i + 1) < low || at(i + 1) > high)
        return 0;
    for (qsizetype k = 2; k < length; ++k) {
        if ((at(i + k) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

QString pathShown(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    qsizetype start = 0; // of the valid run not yet decoded
    qsizetype i = 0;
    while (i < bytes.size()) {
        const qsizetype length = utf8SequenceLength(bytes, i);
        if (length > 0) {
            i += length;
            continue;
        }
        text += decodedRun(bytes.sliced(start, i - start));
        text += QChar(char16_t(0xDC00 + uchar(bytes[i])));
        start = ++i;
    }
    text += decodedRun(bytes.sliced(start));
    return text;
}

QByteArray pathBytesOf(const QString &shown)
{
    QByteArray bytes;
    bytes.reserve(shown.size());
    qsizetype start = 0; // of the run not yet encoded
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar c = shown.at(i);
        if (c.isHighSurrogate() && i + 1 < shown.size() && shown.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF) {
            bytes += QStringView(shown).sliced(start, i - start).toUtf8();
            bytes += char(c.unicode() - 0xDC00);
            start = i + 1;
        }
    }
    bytes += QStringView(shown).sliced(start).toUtf8();
    return bytes;
}

QString storedPathText(const QString &text)
{
    QString stored = text;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored.at(i);
        if (c.isHighSurrogate() && i + 1 < stored.size() && stored.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            stored[i] = QChar::ReplacementCharacter;
    }
    return stored;
}

QString shownName(QStringView text)
{
    const QList<char32_t> points = codePoints(text);
    QString shown;
    shown.reserve(text.size() + 2);
    bool isolate = false;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const char32_t c = points[i];
        if (c >= 0xDC80 && c <= 0xDCFF) {
            shown += QChar(escapeOpen) + QStringLiteral("\\x") + hex(c - 0xDC00, 2) + QChar(escapeClose);
        } else if (isShownAsCode(points, i)) {
            shown += QChar(escapeOpen) + QStringLiteral("U+") + hex(c, 4) + QChar(escapeClose);
        } else {
            isolate = isolate || readsRightToLeft(c);
            shown += QChar::fromUcs4(c);
        }
    }
    if (isolate)
        return QChar(firstStrongIsolate) + shown + QChar(popDirectionalIsolate);
    return shown;
}

QString shownPath(const QByteArray &bytes)
{
    return shownName(pathShown(bytes));
}
