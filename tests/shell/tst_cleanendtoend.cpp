#include "imageproviders.h"
#include "model/appmodel.h"
#include "platform/places.h"
#include "platform/paths.h"
#include "support/filetree.h"
#include "support/modelfakes.h"
#include "support/sentinel.h"
#include "support/testhome.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <QtQml/qqmlextensionplugin.h>

#include <sys/stat.h>

Q_IMPORT_QML_PLUGIN(TovikPlugin)

using namespace tovik::test;

namespace {

// Every entry under `root` with its type, size and content (or link target), leaving out
// the Trash and the subtrees in `skipped`. A folder's own size follows its entries on
// some file systems (tmpfs); the entries are listed themselves.
QMap<QString, QByteArray> listing(const QString &root, const QStringList &skipped)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        bool skip = false;
        for (const QString &s : skipped)
            skip = skip || path == s || path.startsWith(s + u'/');
        if (skip)
            continue;
        struct stat st;
        if (lstat(QFile::encodeName(path).constData(), &st) != 0) {
            out.insert(path.mid(root.size()), "unreadable");
            continue;
        }
        QByteArray entry = QByteArray::number(st.st_mode, 8);
        if (!S_ISDIR(st.st_mode))
            entry += ' ' + QByteArray::number(qint64(st.st_size));
        if (S_ISLNK(st.st_mode)) {
            entry += " -> " + QFile::encodeName(QFile::symLinkTarget(path));
        } else if (S_ISREG(st.st_mode)) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                entry += ' ' + QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
        }
        out.insert(path.mid(root.size()), entry);
    }
    return out;
}

// Looks through the visual tree and the object tree alike: items made by loaders and
// repeaters hang only in one of them.
QQuickItem *findItem(QObject *from, const QString &name)
{
    if (!from)
        return nullptr;
    if (auto *item = qobject_cast<QQuickItem *>(from)) {
        if (item->objectName() == name && item->isVisible())
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = findItem(child, name))
                return found;
        }
    }
    for (QObject *child : from->children()) {
        if (qobject_cast<QQuickItem *>(child))
            continue;
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// The original path a .trashinfo names.
QString trashedFrom(const QString &infoFile)
{
    QFile file(infoFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("Path="))
            return QUrl::fromPercentEncoding(line.mid(5));
    }
    return {};
}

} // namespace

// The whole Clean flow as a user goes through it: the real model and views, the real
// clean scan over a fixture home and the freedesktop Trash of that home.
class TestCleanEndToEnd : public QObject
{
    Q_OBJECT

private:
    QQuickWindow *m_window = nullptr;

    QQuickItem *item(const QString &name) const { return findItem(m_window->contentItem(), name); }
    QQuickItem *itemIn(const QString &parent, const QString &name) const
    {
        return findItem(item(parent), name);
    }
    // A property of the named item; empty while there is no such item.
    QVariant read(const QString &name, const char *property, const QString &within = {}) const
    {
        QQuickItem *found = within.isEmpty() ? item(name) : itemIn(within, name);
        return found ? found->property(property) : QVariant();
    }
    void click(QQuickItem *target)
    {
        QVERIFY(target);
        // A row made in this turn of the event loop is placed only at the window's next
        // polish; until then its centre is where the row will not be.
        QVERIFY(QQuickTest::qWaitForPolish(m_window, 20000));
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
    }

private slots:
    void init() { freshHome(); }

    void cleanTwoCategoriesThroughTheViews()
    {
        const QString home = QDir::homePath();
        const QString caches = Places::caches() + "/com.example.browser";
        const QString logs = Places::applicationLogs() + "/com.example.tool";
        const QString npm = Places::npmCache();
        SentinelTree sentinel;
        // The scan lists each child of these folders holding at least 1 MB.
        writeSized(caches + "/blob", 1'500'000);
        makeLink(sentinel.path(), caches + "/outside");
        writeSized(logs + "/run.log", 1'200'000);
        writeSized(npm + "/index", 1'100'000);
        writeSized(Places::caches() + "/small/x", 10);
        makeLink(sentinel.path(), Places::applicationLogs() + "/outside");
        writeSized(home + "/Documents/keep.txt", 5000);
        // Where the Trash lives and the application's own log folder (the run's marker
        // comes and goes there) exist already, so that only confirmed items move.
        const QString trash = Places::trash();
        makeDir(QFileInfo(trash).path());
        makeDir(logsDir());
        const QMap<QString, QByteArray> before = listing(home, {caches, logs, trash});
        const QMap<QString, QByteArray> cachesBefore = listing(caches, {});

        ModelRig rig;
        rig.store.values.insert(Prefs::seenAccessIntroKey, true);
        AppModelSeams seams = rig.seams();
        seams.live.binary = MoBinary{};
        seams.live.moVersion = std::optional<QString>();
        // The summary must outlive the checks, and the run's own moves raise no notice of
        // new Trash items however slowly the machine goes.
        seams.timings.noticeLife = std::chrono::minutes(5);
        seams.timings.trashQuietPeriod = std::chrono::minutes(5);
        AppModel model(Prefs(rig.store), seams);
        model.go(QStringLiteral("clean"));

        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        installImageProviders(engine);
        QStringList warnings;
        connect(&engine, &QQmlEngine::warnings, this, [&](const QList<QQmlError> &errors) {
            for (const QQmlError &error : errors)
                warnings.append(error.toString());
        });
        engine.setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&model)}});
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tovik/shell/MainWindow.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        m_window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        QVERIFY(m_window);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));

        click(itemIn(QStringLiteral("scanWelcome"), QStringLiteral("scanButton")));
        QTRY_VERIFY(item(QStringLiteral("cleanRow:npm cache")));
        QVERIFY(item(QStringLiteral("cleanRow:Application caches")));
        QVERIFY(item(QStringLiteral("cleanRow:Application logs")));

        click(itemIn(QStringLiteral("cleanRow:Application caches"), QStringLiteral("check")));
        QTRY_VERIFY(read(QStringLiteral("check"), "on", QStringLiteral("cleanRow:Application caches")).toBool());
        click(itemIn(QStringLiteral("cleanRow:Application logs"), QStringLiteral("check")));
        QTRY_VERIFY(read(QStringLiteral("check"), "on", QStringLiteral("cleanRow:Application logs")).toBool());
        QTRY_COMPARE(read(QStringLiteral("selectionCount"), "text").toString(),
                     QStringLiteral("2 of 3 categories selected"));
        QCOMPARE(read(QStringLiteral("actionPill"), "title").toString(), QStringLiteral("Clean 2.7 MB"));

        click(item(QStringLiteral("actionPill")));
        QTRY_VERIFY(item(QStringLiteral("confirmButton")));
        QTRY_COMPARE(read(QStringLiteral("confirmSheet"), "presence").toReal(), 1.0);
        // Nothing moves before the card is confirmed.
        QVERIFY(QFileInfo::exists(caches + "/blob"));
        click(item(QStringLiteral("confirmButton")));

        // Both folders are in the Trash, each with the record of where it came from.
        QTRY_VERIFY(!QFileInfo::exists(caches) && !QFileInfo::exists(logs));
        for (const QString &moved : {caches, logs}) {
            const QString name = QFileInfo(moved).fileName();
            QVERIFY2(QFileInfo(trash + "/files/" + name).isDir(), qPrintable(name));
            QCOMPARE(trashedFrom(trash + "/info/" + name + ".trashinfo"), moved);
        }
        QCOMPARE(listing(trash + "/files/com.example.browser", {}), cachesBefore);
        QCOMPARE(QDir(trash + "/files").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2);

        // The list is scanned again and the notice sums the run up.
        QTRY_VERIFY(!item(QStringLiteral("cleanRow:Application caches")) && item(QStringLiteral("cleanRow:npm cache")));
        QVERIFY(!item(QStringLiteral("cleanRow:Application logs")));
        QTRY_COMPARE(read(QStringLiteral("toastText"), "text", QStringLiteral("toastStack")).toString(),
                     QStringLiteral("Moved 2.7 MB to the Trash"));
        QTRY_COMPARE(read(QStringLiteral("selectionCount"), "text").toString(),
                     QStringLiteral("0 of 1 category selected"));

        QVERIFY(sentinel.intact());
        QCOMPARE(listing(home, {caches, logs, trash}), before);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
        m_window = nullptr;
    }
};

TOVIK_TEST_MAIN(TestCleanEndToEnd)
#include "tst_cleanendtoend.moc"
