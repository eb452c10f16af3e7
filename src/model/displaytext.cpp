#include "displaytext.h"

#include <QList>
#include <QTextBoundaryFinder>

QString middleTruncated(const QString &text)
{
    QList<qsizetype> starts; // where each grapheme cluster begins
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = 0; at >= 0 && at < text.size(); at = finder.toNextBoundary())
        starts.append(at);
    if (starts.size() <= 58)
        return text;
    return text.left(starts.at(24)) + QStringLiteral("…") + text.mid(starts.at(starts.size() - 31));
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
