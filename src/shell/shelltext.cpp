/*
 * Static text helpers for QML and C++ callers. Most are thin wrappers over shared formatters, and
 * a few add their own phrasing. labels() accepts either plain maps or gadget values and reads a
 * "label" from each. The tool version line falls back to a dash and to the default source label
 * when its inputs are empty.
 */
#include "shelltext.h"

#include "core/appversion.h"
#include "core/formatbytes.h"
#include "core/mobinary.h"
#include "model/displaytext.h"
#include "platform/paths.h"
#include "platform/pathtext.h"

#include <QMetaProperty>

QString ShellText::bytes(qint64 bytes)
{
    return formatBytes(bytes);
}

QString ShellText::joinedNames(const QStringList &names)
{
    if (names.isEmpty())
        return {};
    if (names.size() == 1)
        return names.first();
    // For example, {"A","B","C"} gives "A, B" plus " and C", with no comma before "and".
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.last();
}

QStringList ShellText::labels(const QVariantList &locations)
{
    QStringList out;
    for (const QVariant &location : locations) {
        // Only a genuine map takes this branch. Any other value's meta-object is searched for a
        // "label" property, so registered gadgets work as well. Entries of neither kind are
        // skipped, so the output can be shorter than the input.
        if (location.canConvert<QVariantMap>() && location.metaType().id() == QMetaType::QVariantMap) {
            out << location.toMap().value(QStringLiteral("label")).toString();
            continue;
        }
        const QMetaObject *meta = location.metaType().metaObject();
        const int index = meta ? meta->indexOfProperty("label") : -1;
        if (index >= 0)
            out << meta->property(index).readOnGadget(location.constData()).toString();
    }
    return out;
}

QString ShellText::percentFull(double fraction)
{
    // %.0f rounds to the nearest whole percent: 0.756 gives "76% full".
    return QString::asprintf("%.0f%% full", fraction * 100);
}

QString ShellText::progressValue(int done, int total, const QString &current)
{
    // A zero total means the size of the run is unknown, so no count is shown.
    if (total == 0)
        return QStringLiteral("In progress");
    QString value = QString::number(done) + QStringLiteral(" of ") + QString::number(total);
    if (!current.isEmpty())
        value += QStringLiteral(", currently ") + current;
    return value;
}

QString ShellText::moreRows(int count)
{
    return QStringLiteral("and ") + QString::number(count) + QStringLiteral(" more");
}

QString ShellText::countedNoun(qint64 count, const QString &noun)
{
    // "category" gets its own plural here; every other noun goes to the shared countedNoun.
    if (noun == QLatin1String("category"))
        return QString::number(count) + (count == 1 ? QStringLiteral(" category") : QStringLiteral(" categories"));
    return ::countedNoun(count, noun);
}

QString ShellText::appVersionLine()
{
    return QStringLiteral("Tovik ") + appVersionString();
}

QString ShellText::toolVersionLine(const QVariant &version, const QString &sourceLabel)
{
    // A null, invalid or empty version shows as a dash. An empty source label falls back to the
    // default binary's label.
    const QString shown = version.isNull() || !version.isValid() || version.toString().isEmpty()
        ? QStringLiteral("—") : shownName(version.toString());
    return QStringLiteral("mo ") + shown + QStringLiteral(" · ")
        + (sourceLabel.isEmpty() ? ::sourceLabel(MoBinary{}) : sourceLabel);
}

QString ShellText::homePath()
{
    return ::homePath();
}
