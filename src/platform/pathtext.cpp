#include "pathtext.h"

#include <QStringDecoder>

namespace {

bool isContinuation(uchar c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence starting at `i`, or 0 when there is none
// (an overlong form, a surrogate or a value past U+10FFFF is not valid).
qsizetype validSequence(QByteArrayView bytes, qsizetype i)
{
    const auto at = [&](qsizetype k) { return k < bytes.size() ? uchar(bytes[k]) : uchar(0); };
    const uchar c = at(i);
    if (c < 0x80)
        return 1;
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
        if (!isContinuation(at(i + k)))
            return 0;
    }
    return length;
}

// A valid run as text. QString::fromUtf8() drops a byte order mark at the start of what
// it decodes, and each run after a stray byte is decoded on its own, so "\xe9\xef\xbb\xbfa"
// would read as "\xe9a" does; the mark is a character of the name like any other.
QString decodedRun(QByteArrayView run)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(run);
}

} // namespace

QString pathShown(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    qsizetype start = 0; // of the valid run not yet decoded
    qsizetype i = 0;
    while (i < bytes.size()) {
        const qsizetype length = validSequence(bytes, i);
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
