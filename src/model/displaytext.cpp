/*
 * Shapes names and counts for display. A long name is cut in its middle by counting the characters
 * the user sees rather than UTF-16 units. Counts, stop notices and partial figures are built from
 * fixed English phrases. A bidi-isolated name keeps its isolate marks around the shortened text.
 */
#include "displaytext.h"

#include "core/formatbytes.h"

#include <QList>
#include <QTextBoundaryFinder>

namespace {

constexpr char16_t firstStrongIsolate = 0x2068;
constexpr char16_t popDirectionalIsolate = 0x2069;

// Where each character the user counts begins: a grapheme cluster, or a whole
// "⟪U+202E⟫" escape of shownName() (every "⟪" of its text begins one).
QList<qsizetype> characterStarts(const QString &text)
{
    QList<qsizetype> starts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype at = 0;
    while (at < text.size()) {
        starts.append(at);
        qsizetype next = -1;
        // An escape runs to its closing mark, or to the end of the text when none follows, and
        // counts as one character.
        if (text.at(at) == u'⟪') {
            next = text.indexOf(u'⟫', at);
            next = next < 0 ? text.size() : next + 1;
        } else {
            finder.setPosition(at);
            next = finder.toNextBoundary();
            const qsizetype escape = text.indexOf(u'⟪', at + 1);
            // A grapheme boundary that lies past the next escape opening is pulled back to it, so
            // no cluster swallows the start of an escape.
            if (next < 0 || (escape >= 0 && escape < next))
                next = escape >= 0 ? escape : text.size();
        }
        at = next;
    }
    return starts;
}

} // namespace

QString middleTruncated(const QString &shown)
{
    // An isolated name stays isolated, around what is left of it.
    if (shown.size() >= 2 && shown.front() == QChar(firstStrongIsolate) && shown.back() == QChar(popDirectionalIsolate))
        return QChar(firstStrongIsolate) + middleTruncated(shown.sliced(1, shown.size() - 2)) + QChar(popDirectionalIsolate);
    const QList<qsizetype> starts = characterStarts(shown);
    if (starts.size() <= 58)
        return shown;
    // For example, 60 characters keep characters 0 to 23, then the ellipsis, then the last 31 from
    // start 29: 56 in all.
    return shown.left(starts.at(24)) + QStringLiteral("…") + shown.mid(starts.at(starts.size() - 31));
}

QString countedNoun(qint64 count, const QString &noun)
{
    return countedNoun(count, noun, noun + QLatin1Char('s'));
}

QString countedNoun(qint64 count, const QString &singular, const QString &plural)
{
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? singular : plural);
}

QString stoppedText(qint64 removed, qint64 leftAlone)
{
    return QStringLiteral("Stopped. ") + countedNoun(removed, QStringLiteral("item")) + QStringLiteral(" already removed, ")
        + QString::number(leftAlone) + QStringLiteral(" left alone.");
}

QString partialMark(bool complete)
{
    return complete ? QString() : QStringLiteral("+");
}

QString bytesText(qint64 bytes, bool complete)
{
    return formatBytes(bytes) + partialMark(complete);
}
