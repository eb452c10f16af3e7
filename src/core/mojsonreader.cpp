#include "core/mojsonreader.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {
QString kindOf(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a Boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

// A JSON number that is a whole number within qint64; 12.0 counts, 12.5 does not.
std::optional<qint64> wholeNumber(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // Qt keeps integers that fit in qint64 exactly; toInteger() refuses fractions.
    constexpr qint64 sentinel = std::numeric_limits<qint64>::min();
    const qint64 i = v.toInteger(sentinel);
    if (i == sentinel && d != static_cast<double>(sentinel))
        return std::nullopt;
    return i;
}

// Qt's reader drops a raw U+FEFF that starts a string, as if it marked the byte order:
// "\xEF\xBB\xBFFoo" would read as "Foo", another application's name. Written as its
// escape, which the reader keeps, it stays the name's first character. One at the very
// start of the document is a byte order mark and stays as it is; anywhere else outside
// a string it is as invalid escaped as raw.
QByteArray withMarksEscaped(const QByteArray &json)
{
    static const QByteArray mark("\xEF\xBB\xBF");
    const qsizetype skip = json.startsWith(mark) ? mark.size() : 0;
    if (json.indexOf(mark, skip) < 0)
        return json;
    return json.left(skip) + json.mid(skip).replace(mark, "\\ufeff");
}
} // namespace

MoJsonReader::MoJsonReader(QJsonObject object, QString *error, QString place)
    : m_object(std::move(object)), m_error(error), m_place(std::move(place))
{
}

QString MoJsonReader::placeOf(const char *key) const
{
    const QString k = QString::fromLatin1(key);
    return m_place.isEmpty() ? k : m_place + QLatin1Char('.') + k;
}

void MoJsonReader::fail(const char *key, const QString &expected, const QJsonValue &found)
{
    if (failed())
        return;
    if (found.isUndefined())
        *m_error = QStringLiteral("No value for key \"%1\"").arg(placeOf(key));
    else
        *m_error = QStringLiteral("Expected %1 for key \"%2\" but found %3")
                       .arg(expected, placeOf(key), kindOf(found));
}

QJsonValue MoJsonReader::required(const char *key)
{
    if (failed())
        return {};
    return m_object.value(QLatin1StringView(key));
}

QString MoJsonReader::text(const char *key)
{
    const QJsonValue v = required(key);
    if (!v.isString()) {
        fail(key, QStringLiteral("a string"), v);
        return {};
    }
    return v.toString();
}

qint64 MoJsonReader::integer(const char *key)
{
    const QJsonValue v = required(key);
    const std::optional<qint64> i = wholeNumber(v);
    if (!i) {
        fail(key, QStringLiteral("a whole number"), v);
        return 0;
    }
    return *i;
}

double MoJsonReader::real(const char *key)
{
    const QJsonValue v = required(key);
    if (!v.isDouble()) {
        fail(key, QStringLiteral("a number"), v);
        return 0;
    }
    return v.toDouble();
}

bool MoJsonReader::boolean(const char *key)
{
    const QJsonValue v = required(key);
    if (!v.isBool()) {
        fail(key, QStringLiteral("a Boolean"), v);
        return false;
    }
    return v.toBool();
}

QDateTime MoJsonReader::date(const char *key)
{
    const QString raw = text(key);
    if (failed())
        return {};
    const std::optional<QDateTime> when = decodeDate(raw);
    if (!when) {
        *m_error = QStringLiteral("Cannot parse date: ") + raw;
        return {};
    }
    return *when;
}

QList<double> MoJsonReader::reals(const char *key)
{
    const QJsonValue v = required(key);
    QList<double> out;
    if (!v.isArray()) {
        fail(key, QStringLiteral("an array"), v);
        return out;
    }
    const QJsonArray array = v.toArray();
    out.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (!array.at(i).isDouble()) {
            *m_error = QStringLiteral("Expected a number at %1[%2] but found %3")
                           .arg(placeOf(key)).arg(i).arg(kindOf(array.at(i)));
            return {};
        }
        out.append(array.at(i).toDouble());
    }
    return out;
}

std::optional<QString> MoJsonReader::optionalText(const char *key)
{
    const QJsonValue v = m_object.value(QLatin1StringView(key));
    if (failed() || v.isUndefined() || v.isNull())
        return std::nullopt;
    return text(key);
}

std::optional<qint64> MoJsonReader::optionalInteger(const char *key)
{
    const QJsonValue v = m_object.value(QLatin1StringView(key));
    if (failed() || v.isUndefined() || v.isNull())
        return std::nullopt;
    return integer(key);
}

QJsonValue MoJsonReader::parse(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(withMarksEscaped(json), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("The data isn't valid JSON (%1 at offset %2)")
                     .arg(parseError.errorString()).arg(parseError.offset);
        return {};
    }
    if (doc.isArray())
        return doc.array();
    if (doc.isObject())
        return doc.object();
    *error = QStringLiteral("The data isn't valid JSON (no object or array)");
    return {};
}

std::optional<QDateTime> decodeDate(const QString &text)
{
    // Full date, "T", full time, optional fraction, and a zone that must be there:
    // a time without a zone is ambiguous and is refused rather than guessed.
    // Anchored on the whole text: "$" alone would also let a final line feed through.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral(
        "(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d+))?(?:(Z)|([+-])(\\d{2}):(\\d{2}))")));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const int ms = m.captured(7).isEmpty() ? 0 : (m.captured(7) + QStringLiteral("00")).left(3).toInt();
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    int offset = 0;
    if (m.captured(8).isEmpty()) {
        const int hours = m.captured(10).toInt();
        const int minutes = m.captured(11).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offset = (hours * 3600 + minutes * 60) * (m.captured(9) == QLatin1String("-") ? -1 : 1);
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, offset).toUTC();
}
