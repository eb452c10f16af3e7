#include "core/uninstallapp.h"

#include "core/log.h"
#include "core/mojsonreader.h"
#include "platform/pathtext.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace {
// Blanks, tabs and no-break spaces, but not line breaks.
bool isBlank(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QStringView trimmedBlanks(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s.at(begin)))
        ++begin;
    while (end > begin && isBlank(s.at(end - 1)))
        --end;
    return s.sliced(begin, end - begin);
}

// Only plain ASCII digits with at most one point read as a number.
std::optional<double> plainDecimal(QStringView run)
{
    int points = 0;
    int digits = 0;
    for (QChar c : run) {
        if (c == QLatin1Char('.'))
            ++points;
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else
            return std::nullopt;
    }
    if (points > 1 || digits == 0)
        return std::nullopt;
    bool ok = false;
    const double value = run.toString().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// JSON reads every "\u" escape as one UTF-16 unit, so a text may hold lone
// surrogates our tool never writes: "\ud800", or "\udcc3\udca9" for the bytes of "é".
// Only the text pathShown() makes of a name's bytes stands for those bytes; any other
// would show one name while the removal acts on another.
bool standsForItsBytes(const QString &text)
{
    return pathShown(pathBytesOf(text)) == text;
}

qint64 unitFactor(QStringView unit)
{
    const QString u = unit.toString().toUpper();
    if (u == QLatin1String("TB"))
        return 1'000'000'000'000;
    if (u == QLatin1String("GB"))
        return 1'000'000'000;
    if (u == QLatin1String("MB"))
        return 1'000'000;
    if (u == QLatin1String("KB"))
        return 1000;
    return 1;
}
} // namespace

qint64 bytesFromSizeText(const QString &text)
{
    const QStringView s = trimmedBlanks(text);
    qsizetype runEnd = 0;
    // The run takes any numeric character, so that "½ GB" is no number rather than "GB".
    while (runEnd < s.size() && (s.at(runEnd).isNumber() || s.at(runEnd) == QLatin1Char('.')))
        ++runEnd;
    const std::optional<double> number = plainDecimal(s.first(runEnd));
    if (!number)
        return 0;
    const double bytes = *number * static_cast<double>(unitFactor(trimmedBlanks(s.sliced(runEnd))));
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    if (!std::isfinite(bytes) || bytes >= static_cast<double>(largest))
        return largest;
    return static_cast<qint64>(bytes);
}

std::optional<QList<UninstallApp>> decodeUninstallList(const QByteArray &json, QString *error)
{
    // The path stays text until the row is judged: bytes made of a text that does not
    // stand for them would turn into another name without a trace.
    struct Listed
    {
        UninstallApp app;
        QString path;
    };
    const std::optional<QList<Listed>> listed = MoJsonReader::decodeDocument(
        json, error, QJsonValue::Array, QStringLiteral("Expected an array of applications"),
        [](const QJsonValue &root, QString *error) {
            return MoJsonReader::arrayOf(root.toArray(), error, [](MoJsonReader &r) {
                Listed row;
                row.app.name = r.text("name");
                row.app.bundleID = r.text("bundle_id");
                row.app.source = r.text("source");
                row.app.uninstallName = r.text("uninstall_name");
                row.path = r.text("path");
                row.app.size = r.text("size");
                return row;
            });
        });
    if (!listed)
        return std::nullopt;
    QList<UninstallApp> apps;
    for (const Listed &row : *listed) {
        const UninstallApp &app = row.app;
        const std::initializer_list<const QString *> texts{&app.name,          &app.bundleID, &app.source,
                                                          &app.uninstallName, &row.path,     &app.size};
        if (!std::all_of(texts.begin(), texts.end(), [](const QString *text) { return standsForItsBytes(*text); })) {
            Log::refused(pathBytesOf(row.path),
                         QStringLiteral("the application list names it by bytes no file name has"));
            continue;
        }
        // The tool writes each byte of a name that is not UTF-8 as "\udcXX": the text
        // that stands for its bytes gives them back exactly.
        apps.append(app);
        apps.last().found = ScannedPath(pathBytesOf(row.path));
    }
    return apps;
}
