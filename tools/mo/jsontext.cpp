/*
 * Writes a QJsonValue as compact JSON by walking it recursively. Strings are written by hand, with
 * escapes chosen by Unicode category. Numbers, Booleans and null are formatted by QJsonDocument.
 * Object members follow QJsonObject's iteration order.
 */
#include "jsontext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

bool isNoncharacter(char32_t c)
{
    // Covers U+FDD0 to U+FDEF and any code point whose low 16 bits are FFFE or FFFF, such as
    // U+1FFFF.
    return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

bool needsEscape(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return isNoncharacter(c);
    }
}

void appendEscape(QByteArray &out, char16_t unit)
{
    out += "\\u";
    out += QByteArray::number(unit, 16).rightJustified(4, '0');
}

void appendString(QByteArray &out, const QString &text)
{
    out += '"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A valid pair decodes to one code point. A lone surrogate keeps its own value, which has
        // the category Other_Surrogate and so is escaped.
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(c, text.at(i + 1)) : c.unicode();
        if (c == u'"' || c == u'\\') {
            out += '\\';
            out += char(c.unicode());
        } else if (needsEscape(code)) {
            appendEscape(out, c.unicode());
            if (pair)
                appendEscape(out, text.at(i + 1).unicode());
        } else {
            out += QStringView(text).sliced(i, pair ? 2 : 1).toUtf8();
        }
        if (pair)
            ++i;
    }
    out += '"';
}

void append(QByteArray &out, const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        appendString(out, value.toString());
        return;
    case QJsonValue::Array: {
        out += '[';
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (i > 0)
                out += ',';
            append(out, array.at(i));
        }
        out += ']';
        return;
    }
    case QJsonValue::Object: {
        out += '{';
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it != object.begin())
                out += ',';
            appendString(out, it.key());
            out += ':';
            append(out, it.value());
        }
        out += '}';
        return;
    }
    default: {
        // Numbers, Booleans and null as Qt writes them.
        const QByteArray one = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        out += one.mid(1, one.size() - 2);
        return;
    }
    }
}

} // namespace

QByteArray jsonText(const QJsonValue &value)
{
    QByteArray out;
    append(out, value);
    return out;
}
