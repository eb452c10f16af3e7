#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// Reads the tool's JSON strictly: a required key that is absent or null, or any
// value of the wrong JSON type, fails the whole document. Readers of nested objects
// share one error, so the first failure (with the place it happened) is what is
// reported and every later read just returns a default.
class MoJsonReader
{
public:
    MoJsonReader(QJsonObject object, QString *error, QString place = {});

    bool failed() const { return !m_error->isEmpty(); }

    QString text(const char *key);
    qint64 integer(const char *key);
    double real(const char *key);
    bool boolean(const char *key);
    QDateTime date(const char *key);
    QList<double> reals(const char *key);

    // Absent and null both give no value; anything else must have the right type.
    std::optional<QString> optionalText(const char *key);
    std::optional<qint64> optionalInteger(const char *key);

    template <typename Decode>
    auto record(const char *key, Decode decode)
    {
        using T = decltype(decode(std::declval<MoJsonReader &>()));
        const QJsonValue v = required(key);
        if (!v.isObject()) {
            if (!failed())
                fail(key, QStringLiteral("an object"), v);
            return T{};
        }
        MoJsonReader nested(v.toObject(), m_error, placeOf(key));
        return decode(nested);
    }

    template <typename Decode>
    auto records(const char *key, Decode decode)
    {
        using T = decltype(decode(std::declval<MoJsonReader &>()));
        return recordsOf<T>(key, required(key), decode);
    }

    template <typename Decode>
    auto optionalRecords(const char *key, Decode decode)
    {
        using T = decltype(decode(std::declval<MoJsonReader &>()));
        const QJsonValue v = m_object.value(QLatin1StringView(key));
        if (v.isUndefined() || v.isNull())
            return std::optional<QList<T>>();
        return std::optional<QList<T>>(recordsOf<T>(key, v, decode));
    }

    // The same rules for a top-level array of objects.
    template <typename Decode>
    static auto arrayOf(const QJsonArray &array, QString *error, Decode decode)
    {
        using T = decltype(decode(std::declval<MoJsonReader &>()));
        QList<T> out;
        for (qsizetype i = 0; i < array.size() && error->isEmpty(); ++i) {
            const QString place = QStringLiteral("[%1]").arg(i);
            if (!array.at(i).isObject()) {
                *error = QStringLiteral("Expected an object at %1").arg(place);
                break;
            }
            MoJsonReader item(array.at(i).toObject(), error, place);
            out.append(decode(item));
        }
        return out;
    }

    // Parses the whole of `json` as one value; a syntax error is described in `error`.
    static QJsonValue parse(const QByteArray &json, QString *error);

    // Parses the whole of `json`, whose top level must be of `kind` (else `wrongKind`
    // is the error), and hands it to `decode(root, error)`. Nothing comes back if any
    // of that failed. `error` may be null when the caller wants no message.
    template <typename Decode>
    static auto decodeDocument(const QByteArray &json, QString *error, QJsonValue::Type kind,
                               const QString &wrongKind, Decode decode)
    {
        using T = decltype(decode(QJsonValue(), error));
        // The readers report through the pointer, so they need somewhere to write.
        QString unwanted;
        if (!error)
            error = &unwanted;
        error->clear();
        const QJsonValue root = parse(json, error);
        if (!error->isEmpty())
            return std::optional<T>();
        if (root.type() != kind) {
            *error = wrongKind;
            return std::optional<T>();
        }
        T result = decode(root, error);
        if (!error->isEmpty())
            return std::optional<T>();
        return std::optional<T>(std::move(result));
    }

private:
    QJsonValue required(const char *key);
    QString placeOf(const char *key) const;
    void fail(const char *key, const QString &expected, const QJsonValue &found);

    template <typename T, typename Decode>
    QList<T> recordsOf(const char *key, const QJsonValue &v, Decode decode)
    {
        QList<T> out;
        if (failed())
            return out;
        if (!v.isArray()) {
            fail(key, QStringLiteral("an array"), v);
            return out;
        }
        const QJsonArray array = v.toArray();
        for (qsizetype i = 0; i < array.size() && !failed(); ++i) {
            const QString place = placeOf(key) + QStringLiteral("[%1]").arg(i);
            if (!array.at(i).isObject()) {
                *m_error = QStringLiteral("Expected an object at %1").arg(place);
                break;
            }
            MoJsonReader item(array.at(i).toObject(), m_error, place);
            out.append(decode(item));
        }
        return out;
    }

    QJsonObject m_object;
    QString *m_error;
    QString m_place;
};

// The one date rule of the tool's output: an ISO 8601 internet date-time with a
// zone ("Z" or "+01:00"), with or without fractional seconds. Returned in UTC.
std::optional<QDateTime> decodeDate(const QString &text);
