#include "platform/paths.h"
#include "support/testhome.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// Runs the screenshot harness the way a developer does, in one scheme to stay quick,
// and checks that every screen and overlay came out as a picture with something on it.
// The pictures are taken in groups, each by a run of the harness of its own, so that the
// groups can run side by side; one test function a group.
class TestScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void docsNameEveryPicture();
    void reclaimEmpty() { checkGroup(u"reclaimEmpty"); }
    void reclaimLoaded() { checkGroup(u"reclaimLoaded"); }
    void inspectLists() { checkGroup(u"inspectLists"); }
    void inspectLive() { checkGroup(u"inspectLive"); }
    void smallReclaim() { checkGroup(u"smallReclaim"); }
    void smallLists() { checkGroup(u"smallLists"); }
    void smallLive() { checkGroup(u"smallLive"); }
    void cards() { checkGroup(u"cards"); }
    void menus() { checkGroup(u"menus"); }
    void notice() { checkGroup(u"notice"); }
    void narrow() { checkGroup(u"narrow"); }

private:
    void checkGroup(QStringView group);
};

namespace {

const QStringList reclaim{QStringLiteral("home"), QStringLiteral("clean"), QStringLiteral("purge"),
                          QStringLiteral("installers")};
const QStringList lists{QStringLiteral("uninstall"), QStringLiteral("analyze")};
const QStringList live{QStringLiteral("status"), QStringLiteral("settings")};

QStringList suffixed(const QStringList &stems, const QString &suffix)
{
    QStringList names;
    for (const QString &stem : stems)
        names << stem + suffix;
    return names;
}

// Each test function's pictures, named as the harness takes them (without the scheme).
const QHash<QString, QStringList> &groups()
{
    static const QHash<QString, QStringList> table{
        {QStringLiteral("reclaimEmpty"), suffixed(reclaim, QStringLiteral("-empty"))},
        {QStringLiteral("reclaimLoaded"), suffixed(reclaim, QStringLiteral("-loaded"))},
        {QStringLiteral("inspectLists"), lists},
        {QStringLiteral("inspectLive"), live},
        {QStringLiteral("smallReclaim"), suffixed(reclaim, QStringLiteral("-small"))},
        {QStringLiteral("smallLists"), suffixed(lists, QStringLiteral("-small"))},
        {QStringLiteral("smallLive"), suffixed(live, QStringLiteral("-small"))},
        {QStringLiteral("cards"), {QStringLiteral("confirm"), QStringLiteral("access-intro"), QStringLiteral("progress")}},
        {QStringLiteral("menus"), {QStringLiteral("quit-alert"), QStringLiteral("context-menu"), QStringLiteral("menubar")}},
        {QStringLiteral("notice"), {QStringLiteral("notice")}},
        {QStringLiteral("narrow"), {QStringLiteral("uninstall-narrow"), QStringLiteral("analyze-narrow")}},
    };
    return table;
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

// The notes promise every picture, and the groups take each of them once.
void TestScreenshots::docsNameEveryPicture()
{
    QStringList promised = documentedPictures();
    QStringList taken;
    for (const QStringList &pictures : groups())
        taken += pictures;
    promised.sort();
    taken.sort();
    QCOMPARE(taken, promised);
}

// Runs the harness for the group's pictures alone.
void TestScreenshots::checkGroup(QStringView group)
{
    const QStringList pictures = groups().value(group.toString());
    QVERIFY2(!pictures.isEmpty(), qPrintable(group.toString()));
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
    run.start(harness, {QStringLiteral("--theme"), QStringLiteral("dark"), QStringLiteral("--only"),
                        pictures.join(QLatin1Char(',')), out.path()});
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

    const QStringList expected = suffixed(pictures, QStringLiteral("-dark"));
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
