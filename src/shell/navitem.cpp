/*
 * Holds the fixed navigation table, with one row per screen giving its id, label, symbol and
 * optional head. QML gets it as a list of maps, and the shell can look up a screen's symbol by id.
 */
#include "navitem.h"

const QList<NavItem::Row> &NavItem::rows()
{
    // The table is built once, on the first call, and its order is the order all() gives. Only
    // home, uninstall and status carry a head text; every other row has an empty one.
    static const QList<Row> table = {
        {QStringLiteral("home"), QStringLiteral("Home"), QStringLiteral("house"), QStringLiteral("Reclaim")},
        {QStringLiteral("clean"), QStringLiteral("Clean"), QStringLiteral("sparkles"), {}},
        {QStringLiteral("purge"), QStringLiteral("Purge"), QStringLiteral("folder.badge.minus"), {}},
        {QStringLiteral("installer"), QStringLiteral("Installers"), QStringLiteral("square.and.arrow.down"), {}},
        {QStringLiteral("uninstall"), QStringLiteral("Uninstall"), QStringLiteral("trash"), QStringLiteral("Inspect")},
        {QStringLiteral("analyze"), QStringLiteral("Analyze"), QStringLiteral("chart.pie"), {}},
        {QStringLiteral("status"), QStringLiteral("Status"), QStringLiteral("gauge.with.needle"), QStringLiteral("System")},
        {QStringLiteral("settings"), QStringLiteral("Settings"), QStringLiteral("slider.horizontal.3"), {}},
    };
    return table;
}

QVariantList NavItem::all() const
{
    QVariantList out;
    for (const Row &row : rows()) {
        out << QVariantMap{{QStringLiteral("id"), row.id},
                           {QStringLiteral("label"), row.label},
                           {QStringLiteral("symbol"), row.symbol},
                           {QStringLiteral("head"), row.head}};
    }
    return out;
}

QString NavItem::navSymbol(const QString &screenId)
{
    for (const Row &row : rows()) {
        if (row.id == screenId)
            return row.symbol;
    }
    // An id that is not in the table gets the "circle" symbol.
    return QStringLiteral("circle");
}
