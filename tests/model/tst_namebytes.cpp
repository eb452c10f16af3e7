#include "model/appmodel.h"

#include "core/installerscan.h"
#include "core/leftoverscan.h"
#include "core/livedata.h"
#include "core/log.h"
#include "core/otherinstalls.h"
#include "core/pathsafety.h"
#include "core/uninstallapp.h"
#include "platform/pathtext.h"
#include "platform/places.h"
#include "platform/privilegedmover.h"
#include "platform/trashbin.h"
#include "support/removalmodelfixture.h"
#include "support/scanned.h"
#include "support/testhome.h"
#include "support/trashinfo.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tovik::test;

namespace {

// "caf\xe9" is "café" in Latin-1 and no UTF-8; its text encoded again gives the
// replacement character's bytes, the name of a file the user never offered.
const QByteArray latin1Name("caf\xe9");
const QByteArray replacedName("caf\xef\xbf\xbd");
// The same name with a byte order mark after its stray byte: a decoder that drops the
// mark at the start of each run it decodes gives both names one text.
const QByteArray markedName("caf\xe9\xef\xbb\xbf");

void makeFolders(const QByteArray &path)
{
    for (qsizetype slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1))
        ::mkdir(path.left(slash).constData(), 0755);
}

// A file at the path's own bytes, its folders made on the way.
void writeAt(const QByteArray &path, const QByteArray &content)
{
    makeFolders(path);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
    QVERIFY2(fd >= 0, path.constData());
    QCOMPARE(::write(fd, content.constData(), size_t(content.size())), ssize_t(content.size()));
    ::close(fd);
}

QByteArray readAt(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0)
            ::close(fd);
        return {};
    }
    QByteArray content(qsizetype(st.st_size), Qt::Uninitialized);
    const ssize_t n = ::read(fd, content.data(), size_t(content.size()));
    ::close(fd);
    return content.left(qMax<ssize_t>(n, 0));
}

bool presentAt(const QByteArray &path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

QByteArray lastComponent(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

} // namespace

// A name that is not UTF-8 is offered by every list and removed by its own bytes, with
// the Trash on (recorded under those bytes) and off; the file whose name is that name
// turned into text and back is never touched.
class TestNameBytes : public QObject, private RemovalModelFixture
{
    Q_OBJECT

    QByteArray m_leftover; // what the leftovers scan of the test's own finds
    bool m_ownTrashSize = false; // the Trash figure as the application measures it

    void tuneSeams(AppModelSeams &seams) override
    {
        seams.timings.noticeLife = std::chrono::minutes(5);
        seams.timings.trashQuietPeriod = std::chrono::hours(1);
        seams.timings.appQuitPoll = std::chrono::milliseconds(20);
        seams.installerScan = [] { return InstallerScanner::scan(); };
        if (m_ownTrashSize)
            seams.entryBytes = nullptr;
        seams.privilegedMove = [](const QByteArray &source, const ScanId &scanned) {
            return PrivilegedMover(TrashBin(), supportDir() + QStringLiteral("/fake-pkexec")).moveToTrash(source, scanned);
        };
        // The leftovers scan of the home alone: the machine's own programs and launchers
        // play no part here, and reading them for every row costs more than the removal.
        seams.residueRows = [](const UninstallApp &app, const QList<UninstallApp> &among) {
            return residueRowsIn(app, among, InstallPlaces());
        };
        if (!m_leftover.isEmpty()) {
            seams.residueRows = [this](const UninstallApp &app, const QList<UninstallApp> &) {
                QList<ResidueRow> rows;
                for (const QByteArray &path : {app.found.bytes(), m_leftover}) {
                    rows.append({QUuid::createUuid(), {}, 1, 1, foundNow(path), false, {}, {}});
                }
                return rows;
            };
        }
    }

    // The application as the list reads it from our tool, whose JSON writes each byte
    // that is not part of valid UTF-8 as \udcXX (pathShown()), then as the list
    // completes it.
    static UninstallApp listedApp(const QByteArray &path)
    {
        QByteArray escaped;
        const QString shown = pathShown(path);
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const QChar c = shown.at(i);
            if (c.isHighSurrogate() && i + 1 < shown.size()) {
                escaped += shown.mid(i++, 2).toUtf8();
            } else if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF) {
                escaped += "\\udc" + QByteArray::number(c.unicode() - 0xDC00, 16);
            } else {
                escaped += QString(c).toUtf8();
            }
        }
        const QByteArray json = "[{\"name\": \"Alpha\", \"bundle_id\": \"org.example.alpha\", \"source\": \"User\", "
                                "\"uninstall_name\": \"Alpha\", \"path\": \""
                                + escaped + "\", \"size\": \"1 MB\"}]";
        QString error;
        const auto apps = decodeUninstallList(json, &error);
        if (!apps || apps->size() != 1)
            qFatal("%s", qPrintable(error));
        return enrichApps(*apps).first();
    }

    // Rows for each list (and whether the name is the item's folder's) with the Trash on
    // and off, and the two names a list's text could be taken for.
    static void addRemovalRows(const QList<std::pair<const char *, bool>> &cases)
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("inParent"); // the name is the item's folder's, not the item's
        QTest::addColumn<bool>("keepInTrash");
        QTest::addColumn<QByteArray>("itemName");
        QTest::addColumn<QByteArray>("twinName");
        for (const auto &[list, inParent] : cases) {
            for (bool keep : {true, false}) {
                QTest::addRow("%s, %s, Trash %s", list, inParent ? "folder's name" : "item's name", keep ? "on" : "off")
                    << QString::fromLatin1(list) << inParent << keep << latin1Name << replacedName;
                QTest::addRow("%s, %s, Trash %s, byte order mark", list, inParent ? "folder's name" : "item's name",
                              keep ? "on" : "off")
                    << QString::fromLatin1(list) << inParent << keep << markedName << latin1Name;
            }
        }
    }

    // Removes the list's item as its screen does and checks that the item went by its
    // own bytes and that the twin stayed.
    void removeAndCheck()
    {
        QFETCH(QString, list);
        QFETCH(bool, inParent);
        QFETCH(bool, keepInTrash);
        QFETCH(QByteArray, itemName);
        QFETCH(QByteArray, twinName);
        const QByteArray big(1'100'000, 'b'); // the clean and purge scans offer nothing smaller
        const QByteArray home = encoded(m_home);

        // `item` is what the list offers, `twin` a file its text could be taken for: the text
        // encoded again, or the name without the byte order mark a careless decoder drops.
        QByteArray item;
        QByteArray twin;
        QByteArray content = big;
        const auto place = [&](const QByteArray &folder, const QByteArray &name, const QByteArray &below) {
            item = folder + '/' + itemName + name + below;
            twin = folder + '/' + twinName + name + below;
        };
        std::function<void(AppModel &)> remove;
        if (list == QLatin1String("clean")) {
            place(encoded(Places::caches()), {}, {});
            writeAt(item + "/blob", big);
            writeAt(twin + "/blob", "twin"); // too small to be offered, but at the text's bytes
            remove = [](AppModel &model) {
                model.setSel({{QStringLiteral("Application caches"), true}});
                model.ask(QStringLiteral("erase"));
                model.confirm();
            };
        } else if (list == QLatin1String("purge")) {
            place(home + "/Projects", {}, "/node_modules");
            writeAt(item + "/blob", big);
            writeAt(twin + "/blob", "twin");
            remove = [key = pathShown(abbreviatingHome(item))](AppModel &model) {
                model.setProjectPicked(key, true);
                model.ask(QStringLiteral("purge"));
                model.confirm();
            };
        } else if (list.startsWith(QLatin1String("installer"))) {
            place(Places::userFolder(Places::UserFolder::Downloads), ".deb", {});
            content = "package";
            writeAt(item, content);
            writeAt(twin, "twin"); // listed too, as a row of its own
            const bool row = list == QLatin1String("installer row");
            remove = [row, shown = pathShown(abbreviatingHome(item))](AppModel &model) {
                QCOMPARE(model.installerList().size(), 2);
                if (row) {
                    model.removeInstaller(shown);
                } else {
                    model.setInstPicked({shown});
                    model.ask(QStringLiteral("installer"));
                    model.confirm();
                }
            };
        } else if (list == QLatin1String("analyze")) {
            place(home + "/Movies", inParent ? QByteArray() : ".mov", inParent ? "/big.mov" : "");
            writeAt(item, big);
            writeAt(twin, "twin");
            remove = [item](AppModel &model) {
                model.trashAnalyzeItem(pathShown(item), 1'100'000);
            };
        } else if (list == QLatin1String("uninstall leftover")) {
            place(home + "/.config", inParent ? QByteArray() : "Alpha", inParent ? "/Alpha" : "");
            content = "settings";
            writeAt(item + "/blob", content);
            writeAt(twin + "/blob", "twin");
            m_leftover = item;
            writeAt(home + "/Applications/Alpha.app/Contents/blob", "app");
            const UninstallApp app = listedApp(home + "/Applications/Alpha.app");
            remove = [app](AppModel &model) { model.uninstall({app}); };
        } else {
            place(home + "/Applications", inParent ? QByteArray() : "Alpha.app", inParent ? "/Alpha.app" : "");
            content = "app";
            writeAt(item + "/Contents/blob", content);
            writeAt(twin + "/Contents/blob", "twin");
            const UninstallApp app = listedApp(item);
            QCOMPARE(app.found.bytes(), item);
            QVERIFY(app.found.scanned().item.inode != 0);
            remove = uninstallAs(list, app);
        }

        auto model = makeModel();
        model->setKeepInTrash(keepInTrash);
        // The list's own scan, as its screen starts it.
        QVERIFY(scanAsTheScreenDoes(*model, list, m_home + QStringLiteral("/Movies")));

        QSignalSpy bulkChanged(model.get(), &AppModel::bulkChanged);
        remove(*model);
        // By the progress record's own signal: a polling wait costs every row its step.
        while (model->bulk())
            QVERIFY(bulkChanged.wait(tovik::test::patience));
        QTRY_VERIFY(!model->anyRunActive());

        QVERIFY2(!presentAt(item), qPrintable(texts(*model).join(QStringLiteral(" | "))));
        const QByteArray twinFile = presentAt(twin + "/blob")            ? twin + "/blob"
                                    : presentAt(twin + "/Contents/blob") ? twin + "/Contents/blob"
                                                                         : twin;
        QCOMPARE(readAt(twinFile), QByteArray("twin"));

        const TrashBin trash;
        const auto listed = trash.list();
        QVERIFY(listed);
        // Analyze's single moves stay in the Trash whatever the setting, to be undone, and
        // so do the administrator's.
        if (keepInTrash || list == QLatin1String("analyze") || list == QLatin1String("admin retry")) {
            const auto found = std::find_if(listed->cbegin(), listed->cend(),
                                            [&](const TrashEntry &entry) { return tovik::test::recordedOrigin(trash, entry) == item; });
            QVERIFY2(found != listed->cend(), item.constData());
            QCOMPARE(found->name, lastComponent(item));
            const QByteArray info = readAt(encoded(trash.infoDir()) + '/' + found->name + ".trashinfo");
            QVERIFY2(info.contains("\nPath=" + item.toPercentEncoding("/") + '\n'), info.constData());
            QVERIFY(info.contains("%E9"));
            const QByteArray landed = presentAt(found->path + "/blob")            ? found->path + "/blob"
                                      : presentAt(found->path + "/Contents/blob") ? found->path + "/Contents/blob"
                                                                                  : found->path;
            QCOMPARE(readAt(landed), content);
        } else {
            QVERIFY(listed->isEmpty());
            QVERIFY(QDir(trash.infoDir()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        }
    }

private slots:
    void initTestCase() { Log::setSink(&m_log); }
    void cleanupTestCase() { Log::setSink(nullptr); }
    void init()
    {
        resetFixture();
        m_leftover.clear();
        m_ownTrashSize = false;
    }
    void cleanup() { QVERIFY(m_sentinel->intact()); }

    void removedByItsOwnBytes_data()
    {
        addRemovalRows({{"clean", false}, {"purge", true}, {"installers", false}, {"installer row", false}});
    }
    void removedByItsOwnBytes() { removeAndCheck(); }

    // The same for what Analyze moves.
    void analyzeRemovesByItsOwnBytes_data() { addRemovalRows({{"analyze", false}, {"analyze", true}}); }
    void analyzeRemovesByItsOwnBytes() { removeAndCheck(); }

    // The same for what an uninstall removes: the application and its leftovers.
    void uninstallRemovesByItsOwnBytes_data()
    {
        addRemovalRows({{"uninstall leftover", false}, {"uninstall leftover", true}, {"uninstall app", false},
                        {"uninstall app", true}});
    }
    void uninstallRemovesByItsOwnBytes() { removeAndCheck(); }

    // And for the application retried with administrator rights, through the helper.
    void adminRetryRemovesByItsOwnBytes_data() { addRemovalRows({{"admin retry", false}, {"admin retry", true}}); }
    void adminRetryRemovesByItsOwnBytes() { removeAndCheck(); }

    // Put back from Analyze under the bytes it came from, never under the text's.
    void analyzeUndoPutsBackUnderTheOriginalBytes_data()
    {
        QTest::addColumn<bool>("inParent");
        QTest::addRow("item's name") << false;
        QTest::addRow("folder's name") << true;
    }

    void analyzeUndoPutsBackUnderTheOriginalBytes()
    {
        QFETCH(bool, inParent);
        const QByteArray folder = encoded(m_home) + "/Movies/";
        const QByteArray item = folder + latin1Name + (inParent ? "/big.mov" : ".mov");
        const QByteArray twin = folder + replacedName + (inParent ? "/big.mov" : ".mov");
        writeAt(item, "frames");
        if (inParent)
            ::mkdir((folder + replacedName).constData(), 0755);
        auto model = makeModel();
        model->live()->analyze(m_home + QStringLiteral("/Movies"));
        QTRY_VERIFY(model->live()->analyzeResult().isLoaded());

        model->trashAnalyzeItem(pathShown(item), 6);
        QVERIFY2(!presentAt(item), qPrintable(texts(*model).join(QStringLiteral(" | "))));
        QCOMPARE(model->analyzeUndos().size(), 1);
        model->putBack(*model->analyzeUndos().cbegin());

        QCOMPARE(readAt(item), QByteArray("frames"));
        QVERIFY(!presentAt(twin));
        QVERIFY(model->analyzeUndos().isEmpty());
        QVERIFY(TrashBin().list()->isEmpty());
    }

    // The Trash figure counts an item whose name is not UTF-8 like any other.
    void trashFigureCountsIt()
    {
        m_ownTrashSize = true;
        const QByteArray item = encoded(m_home) + '/' + latin1Name + ".bin";
        writeAt(item, QByteArray(64 * 1024, 'x'));
        auto model = makeModel();
        QCOMPARE(TrashBin().moveToTrash(item).status, TrashMove::Status::Moved);
        QTRY_COMPARE(model->trashCount(), 1);
        struct stat st;
        QCOMPARE(::lstat((encoded(TrashBin().filesDir()) + '/' + latin1Name + ".bin").constData(), &st), 0);
        QTRY_COMPARE(model->trashBytes(), qint64(st.st_blocks) * 512);
    }
};

TOVIK_TEST_MAIN(TestNameBytes)
#include "tst_namebytes.moc"
