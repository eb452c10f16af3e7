/*
 * Exposes ConfirmSheet::spec to QML. The QML map is copied field by field into
 * ConfirmSheet::Inputs, spec builds the Spec, and card flattens it back into a map whose rows are
 * a list of label and sizeText maps.
 */
#include "confirmtexts.h"

#include "confirmsheet.h"

#include <QVariantList>

namespace {

// Keeps only the list entries that convert to T and drops the rest without notice, so the card's
// counts and rows cover only the records that converted. A value that is not a list yields an
// empty list.
template <typename T>
QList<T> records(const QVariant &list)
{
    QList<T> out;
    for (const QVariant &v : list.toList()) {
        if (v.canConvert<T>())
            out << v.value<T>();
    }
    return out;
}

ConfirmSheet::Inputs inputsFrom(const QVariantMap &m)
{
    ConfirmSheet::Inputs in;
    const QVariant kind = m.value(QStringLiteral("kind"));
    // An absent or null kind leaves the optional empty, and spec then returns the default card.
    if (kind.isValid() && !kind.isNull())
        in.kind = kind.toString();
    // keepInTrash is the only field with a default of true; missing counts and sizes read as 0.
    in.keepInTrash = m.value(QStringLiteral("keepInTrash"), true).toBool();
    in.categoryPaths = records<CatPath>(m.value(QStringLiteral("categoryPaths")));
    in.cleanBytes = m.value(QStringLiteral("cleanBytes")).toLongLong();
    in.categoryCount = m.value(QStringLiteral("categoryCount")).toInt();
    in.projects = records<Project>(m.value(QStringLiteral("projects")));
    in.projectBytes = m.value(QStringLiteral("projectBytes")).toLongLong();
    in.installers = records<InstallerItem>(m.value(QStringLiteral("installers")));
    in.appPaths = m.value(QStringLiteral("appPaths")).toStringList();
    in.trashCount = m.value(QStringLiteral("trashCount")).toInt();
    in.trashBytes = m.value(QStringLiteral("trashBytes")).toLongLong();
    return in;
}

} // namespace

QVariantMap ConfirmTexts::card(const QVariantMap &inputs)
{
    const ConfirmSheet::Spec s = ConfirmSheet::spec(inputsFrom(inputs));
    QVariantList rows;
    for (const ConfirmSheet::Row &row : s.rows)
        rows << QVariantMap{{QStringLiteral("label"), row.label}, {QStringLiteral("sizeText"), row.sizeText}};
    return {{QStringLiteral("title"), s.title},
            {QStringLiteral("body"), s.body},
            {QStringLiteral("symbol"), s.symbol},
            {QStringLiteral("button"), s.button},
            {QStringLiteral("rows"), rows}};
}
