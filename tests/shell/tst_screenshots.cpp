#include "platform/paths.h"
#include "support/testhome.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// Runs the screenshot harness the way a developer does, in one scheme to stay quick,
// and checks that every screen and overlay came out as a picture with something on it.
class TestScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void docsNameEveryPicture();
    void everyViewIsPictured();
};

namespace {

QStringList expectedPictures()
{
    QStringList names;
    for (const char *screen : {"home", "clean", "purge", "installers"}) {
        names << QLatin1String(screen) + QStringLiteral("-empty-dark");
        names << QLatin1String(screen) + QStringLiteral("-loaded-dark");
    }
    for (const char *screen : {"home", "clean", "purge", "installers", "uninstall", "analyze", "status", "settings"})
        names << QLatin1String(screen) + QStringLiteral("-small-dark");
    for (const char *view : {"uninstall", "analyze", "status", "settings", "confirm", "access-intro", "progress",
                             "quit-alert", "context-menu", "menubar", "notice", "uninstall-narrow",
                             "analyze-narrow"})
        names << QLatin1String(view) + QStringLiteral("-dark");
    return names;
}

// The pictures the Screenshots section of the suite's notes promises for each scheme.
QStringList documentedPictures()
{
    QFile notes(qEnvironmentVariable("TOVIK_SOURCE_DIR") + QStringLiteral("/docs/testing.md"));
    if (!notes.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(notes.readAll());
    const qsizetype from = text.indexOf(QLatin1String("For each scheme it writes these"));
    const qsizetype to = text.indexOf(QLatin1String("It prints one line per picture"), from);
    if (from < 0 || to < 0)
        return {};
    QStringList names;
    static const QRegularExpression quoted(QStringLiteral("`([a-z-]+)`"));
    for (const QRegularExpressionMatch &match : quoted.globalMatch(text.mid(from, to - from)))
        names << match.captured(1);
    return names;
}

// More than one colour: a view that drew nothing (or only its background) fails.
int colourCount(const QImage &image, int limit)
{
    QSet<QRgb> seen;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height() && seen.size() < limit; y += 3) {
        for (int x = 0; x < argb.width() && seen.size() < limit; x += 3)
            seen.insert(argb.pixel(x, y));
    }
    return int(seen.size());
}

} // namespace

void TestScreenshots::docsNameEveryPicture()
{
    QStringList promised = documentedPictures();
    QStringList written = expectedPictures();
    for (QString &name : written)
        name.chop(QStringLiteral("-dark").size());
    promised.sort();
    written.sort();
    QCOMPARE(promised, written);
}

void TestScreenshots::everyViewIsPictured()
{
    const QString harness = QDir(resourcesDir()).filePath(QStringLiteral("../../bin/tovik-screenshots"));
    QVERIFY2(QFileInfo(harness).isExecutable(), qPrintable(harness));
    QTemporaryDir out;
    QVERIFY(out.isValid());

    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A twentieth of the sizes: every row still clears the scanners' floor, and the
    // fixture takes about 220 MB of disk instead of 4.4 GB.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TOVIK_FIXTURE_SCALE"), QStringLiteral("0.05"));
    run.setProcessEnvironment(environment);
    run.start(harness, {QStringLiteral("--theme"), QStringLiteral("dark"), out.path()});
    // The harness prints a line for each picture it wrote: each must come within the guard,
    // however long a busy machine takes for all of them.
    QByteArray output;
    while (run.state() != QProcess::NotRunning) {
        const bool more = run.waitForReadyRead(tovik::test::patience);
        output += run.readAllStandardOutput();
        QVERIFY2(more || run.state() == QProcess::NotRunning, "no picture came within the guard");
    }
    output += run.readAllStandardOutput();
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    const QStringList printed = QString::fromLocal8Bit(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(run.exitCode(), 0);

    const QStringList expected = expectedPictures();
    QCOMPARE(printed.size(), expected.size());
    for (const QString &name : expected) {
        const QString path = out.filePath(name + QStringLiteral(".png"));
        QVERIFY2(printed.contains(path), qPrintable(name));
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        QVERIFY2(colourCount(image, 8) >= 8, qPrintable(name + QStringLiteral(" is nearly blank")));
    }
}

TOVIK_TEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
