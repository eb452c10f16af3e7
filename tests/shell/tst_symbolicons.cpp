/*
 * Checks that each symbol SymbolIcons knows resolves to an existing file that renders as valid
 * SVG. Symbols with a theme icon name must resolve outside the resource tree; the others must
 * resolve to their own "<symbol>.svg". It also covers the fallback to the "circle" symbol and the
 * file URL returned for a theme-backed symbol.
 */
#include "support/testhome.h"
#include "symbolicons.h"

#include <QFileInfo>
#include <QSvgRenderer>
#include <QTest>

class TestSymbolIcons : public QObject
{
    Q_OBJECT

private slots:
    void everySymbolDrawsFromARealFile_data()
    {
        QTest::addColumn<QString>("symbol");
        // One row per known symbol, named after it, so a failure names the symbol.
        for (const QString &symbol : SymbolIcons::knownSymbols())
            QTest::addRow("%s", qPrintable(symbol)) << symbol;
    }

    void everySymbolDrawsFromARealFile()
    {
        QFETCH(QString, symbol);
        const QString path = SymbolIcons::filePath(symbol);
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        QVERIFY2(QSvgRenderer(path).isValid(), qPrintable(path));
        // The theme is installed by scripts/setup; only symbols without a theme icon
        // may use our own drawings, and none may fall back to the plain circle.
        if (!SymbolIcons::themeIconName(symbol).isEmpty())
            QVERIFY2(!path.startsWith(QLatin1Char(':')), qPrintable(path));
        else
            QVERIFY(path.endsWith(QLatin1Char('/') + symbol + QLatin1String(".svg")));
    }

    void unknownSymbolFallsBackToTheCircle()
    {
        QCOMPARE(SymbolIcons::filePath(QStringLiteral("no.such.symbol")),
                 SymbolIcons::filePath(QStringLiteral("circle")));
        // An empty name also resolves into the resources, as a qrc URL.
        QCOMPARE(SymbolIcons().source(QStringLiteral("")).scheme(), QStringLiteral("qrc"));
    }

    void fileSymbolsBecomeFileUrls()
    {
        // "trash" comes from the installed theme as a local file URL, not a qrc one.
        const QUrl url = SymbolIcons().source(QStringLiteral("trash"));
        QVERIFY(url.isLocalFile());
        QVERIFY(url.toLocalFile().endsWith(QLatin1String("user-trash-symbolic.svg")));
    }
};

TOVIK_TEST_GUILESS_MAIN(TestSymbolIcons)
#include "tst_symbolicons.moc"
