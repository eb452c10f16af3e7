#include "core/uninstallapp.h"

#include "core/log.h"
#include "core/mojsonreader.h"
#include "platform/pathtext.h"

#include <QFile>

#include <cmath>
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
    std::optional<QList<UninstallApp>> apps = MoJsonReader::decodeDocument(
        json, error, QJsonValue::Array, QStringLiteral("Expected an array of applications"),
        [](const QJsonValue &root, QString *error) {
            return MoJsonReader::arrayOf(root.toArray(), error, [](MoJsonReader &r) {
                UninstallApp app;
                app.name = r.text("name");
                app.bundleID = r.text("bundle_id");
                app.source = r.text("source");
                app.uninstallName = r.text("uninstall_name");
                app.path = r.text("path");
                // The tool writes each byte of a name that is not UTF-8 as "\udcXX"; a
                // path without one is its text's own encoding (pathBytesFor()).
                if (const QByteArray bytes = pathBytesOf(app.path); bytes != QFile::encodeName(app.path))
                    app.pathBytes = bytes;
                app.size = r.text("size");
                return app;
            });
        });
    if (apps) {
        apps->removeIf([](const UninstallApp &app) {
            for (const QString *text : {&app.name, &app.bundleID, &app.source, &app.uninstallName, &app.path, &app.size}) {
                if (!standsForItsBytes(*text)) {
                    Log::refused(app.path, QStringLiteral("the application list names it by bytes no file name has"));
                    return true;
                }
            }
            return false;
        });
    }
    return apps;
}
