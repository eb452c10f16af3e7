#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The symbol names the views use, mapped to freedesktop symbolic icons of the
// Adwaita theme, or to small drawings of our own where the theme has none.
// A name that is unknown, or whose icon is not installed, gives our plain circle:
// a missing icon never breaks a view.
class SymbolIcons : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // A file or qrc URL of a monochrome SVG, to be tinted by the caller.
    Q_INVOKABLE QUrl source(const QString &symbol) const;
    // Same as source(), as a path QFile and QSvgRenderer can open.
    static QString filePath(const QString &symbol);
    // Every symbol name of the table, for checks that each one resolves.
    static QStringList knownSymbols();
    // The theme icon a symbol maps to, or an empty text for one of our own drawings.
    static QString themeIconName(const QString &symbol);

private:
    static QString locateThemeIcon(const QString &iconName);
};
