/*
 * Gives the Inspect screens' QML tests a seeded AppModel over a fresh home. reset() tears down the
 * previous feed server and resources, makes a new home and a new InspectSeeds, optionally serves
 * an update feed, and appends a SeededModel whose seams install those seeds. The set and fail
 * methods turn QVariantList rows from QML into the scan result types and hand them to the current
 * seeds. The rig-based setters change the newest model's rig and then ask that model to re-read
 * it. All readers look only at the newest model in m_models, so each call relies on reset() having
 * run, which the constructor does.
 */
#include "inspectfixture.h"

#include "inspectseeds.h"

#include "core/livedata.h"
#include "core/statusresult.h"
#include "core/statusstream.h"
#include "core/updateconfig.h"
#include "model/appmodel.h"
#include "platform/pathtext.h"
#include "support/fakemo.h"
#include "support/scanned.h"
#include "support/seededmodel.h"
#include "support/sentinel.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QtQml/qqml.h>
#include <QQmlEngine>

using tovik::test::SeededModel;

namespace {

// Missing keys fall back to QVariant defaults: an empty name, a zero size and isDir false; path
// text becomes bytes through pathBytesOf.
QList<AnalyzeEntry> entriesFrom(const QVariantList &items)
{
    QList<AnalyzeEntry> out;
    for (const QVariant &item : items) {
        const QVariantMap map = item.toMap();
        AnalyzeEntry entry = AnalyzeEntry::place(map.value("name").toString(), pathBytesOf(map.value("path").toString()),
                                                 map.value("size").toLongLong());
        entry.isDir = map.value("isDir").toBool();
        out.append(entry);
    }
    return out;
}

} // namespace

InspectFixture::InspectFixture(QObject *parent)
    : QObject(parent)
{
    // Runs with the default of no update feed, so a fixture has a model from the start and model()
    // is not null afterwards.
    reset();
}

InspectFixture::~InspectFixture()
{
    // Releases any hold, so scans waiting on the seeds are not left blocked when the fixture goes.
    if (m_seeds)
        m_seeds->holdScans(false);
}

AppModel *InspectFixture::model() const
{
    // The last model pushed is the current one; null only while m_models is empty.
    return m_models.empty() ? nullptr : &m_models.back()->model();
}

// Order matters: the hold is released and the clients are aborted before the server and resources
// are destroyed, and m_resources is cleared so that a reset without a feed leaves resourcesDir
// empty.
void InspectFixture::reset(bool withUpdateFeed)
{
    if (m_seeds)
        m_seeds->holdScans(false);
    dropUpdateServer();
    m_updateServer.reset();
    m_resources.reset();
    m_home = tovik::test::freshHome();
    m_seeds = std::make_shared<InspectSeeds>();
    if (withUpdateFeed)
        serveUpdates();

    // Copied into the lambda so the model keeps these seeds even after a later reset replaces
    // m_seeds.
    const std::shared_ptr<InspectSeeds> seeds = m_seeds;
    const QString resources = m_resources ? m_resources->path() : QString();
    m_models.push_back(std::make_unique<SeededModel>([seeds, resources](AppModelSeams &seams) {
        InspectSeeds::install(seeds, seams);
        seams.live.moVersion = std::optional<QString>(QStringLiteral("1.3.0"));
        seams.resourcesDir = resources;
        // Long enough that a test reads every notice before it goes.
        seams.timings.noticeLife = std::chrono::minutes(5);
    }));
    AppModel *current = model();
    // The vector owns the model, so QML's collector must never delete it.
    QQmlEngine::setObjectOwnership(current, QQmlEngine::CppOwnership);
    // Both live signals map to one notifier, which drives all three status properties.
    connect(current->live(), &LiveData::statusRefsChanged, this, &InspectFixture::statusRefsChanged);
    connect(current->live(), &LiveData::statusTaskChanged, this, &InspectFixture::statusRefsChanged);
    emit modelChanged();
    // Emitted directly as well, so bindings re-read the counts of the new model even if no live
    // signal fires.
    emit statusRefsChanged();
}

// The feed's address is a local server that accepts and never answers, so the
// model's first check stays running until the test drops the connection.
void InspectFixture::serveUpdates()
{
    m_updateServer = std::make_unique<QTcpServer>();
    // When listening fails, serverPort() is 0, so the URL below names port 0.
    if (!m_updateServer->listen(QHostAddress::LocalHost))
        qWarning("InspectFixture: no update server: %s", qPrintable(m_updateServer->errorString()));
    connect(m_updateServer.get(), &QTcpServer::newConnection, this, [this] {
        // Each accepted socket is held but never read or answered, which keeps the model's check
        // waiting.
        while (QTcpSocket *client = m_updateServer->nextPendingConnection())
            m_updateClients.append(client);
    });
    m_resources = std::make_unique<QTemporaryDir>();
    const QByteArray url = "https://127.0.0.1:" + QByteArray::number(m_updateServer->serverPort()) + "/update.json";
    // Writes the build's update plist into the resources folder that the model's seams point to.
    tovik::test::writeFile(m_resources->filePath(UpdateConfig::fileName),
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                           "<key>ManifestURL</key><string>" + url + "</string>"
                           "<key>PublicKey</key><string>MCowBQYDK2VwAyEAu3uN3pJm0bx2qk0d4uTz2Hq1nyV3FhZ9vYt1p8QwQxQ=</string>"
                           "</dict></plist>\n");
}

void InspectFixture::dropUpdateServer()
{
    if (m_updateServer)
        m_updateServer->close();
    // A socket already destroyed leaves a null QPointer, which qobject_cast passes through as null
    // and which is skipped.
    for (const QPointer<QObject> &client : std::as_const(m_updateClients)) {
        if (auto *socket = qobject_cast<QTcpSocket *>(client.data()))
            socket->abort();
    }
    m_updateClients.clear();
}

int InspectFixture::statusRefs() const
{
    // Zero while there is no model.
    return model() ? model()->live()->statusRefs() : 0;
}

int InspectFixture::streamsStarted() const
{
    return m_seeds ? m_seeds->streamsStarted() : 0;
}

bool InspectFixture::streamRunning() const
{
    // True while LiveData holds a status task.
    return model() && model()->live()->statusTask();
}

void InspectFixture::setApps(const QVariantList &apps)
{
    QList<UninstallApp> list;
    for (const QVariant &item : apps) {
        const QVariantMap map = item.toMap();
        UninstallApp app;
        app.name = map.value("name").toString();
        // The bundle ID comes from the name, so "Disk Utility" becomes "com.example.disk-utility".
        app.bundleID = QStringLiteral("com.example.") + app.name.toLower().replace(u' ', u'-');
        app.found = ScannedPath(pathBytesOf(QStringLiteral("/Applications/") + app.name + QStringLiteral(".app")));
        // Rows without a source count as installed in Applications.
        app.source = map.value("source", QStringLiteral("Applications")).toString();
        app.uninstallName = app.name;
        app.size = map.value("size").toString();
        if (map.contains("version"))
            app.version = map.value("version").toString();
        if (map.contains("bytes"))
            app.bundleBytes = map.value("bytes").toLongLong();
        list.append(app);
    }
    m_seeds->setApps(list);
}

void InspectFixture::failApps(const QString &message)
{
    m_seeds->failApps(message);
}

void InspectFixture::holdScans(bool held)
{
    m_seeds->holdScans(held);
}

void InspectFixture::setResidue(const QString &appName, const QVariantList &rows)
{
    QList<ResidueRow> out;
    for (const QVariant &item : rows) {
        const QVariantMap map = item.toMap();
        ResidueRow row;
        // Each call makes new IDs, so the same rows set twice do not share identities.
        row.id = QUuid::createUuid();
        row.loc = map.value("loc").toString();
        row.n = map.value("n").toLongLong();
        row.b = map.value("b").toLongLong();
        row.found = ScannedPath(pathBytesOf(map.value("p").toString()));
        row.shared = map.value("shared").toBool();
        if (map.contains("sharedWith"))
            row.sharedWith = map.value("sharedWith").toString();
        // A row without "more" gets no extra paths.
        for (const QString &more : map.value("more").toStringList())
            row.moreFound.append(ScannedPath(pathBytesOf(more)));
        out.append(row);
    }
    m_seeds->setResidue(appName, out);
}

void InspectFixture::setOverview(const QVariantList &entries, qint64 used)
{
    AnalyzeResult result;
    result.overview = true;
    result.entries = entriesFrom(entries);
    result.totalSize = used;
    m_seeds->setOverview({result, 0});
}

void InspectFixture::setFolder(const QString &path, const QVariantList &entries, qint64 total, qint64 files,
                               const QVariantList &largeFiles)
{
    AnalyzeResult result;
    result.path = path;
    result.entries = entriesFrom(entries);
    result.totalSize = total;
    result.totalFiles = files;
    for (const QVariant &item : largeFiles) {
        const QVariantMap map = item.toMap();
        const QString path = map.value("path").toString();
        // Recorded as the analysis records it, from what is on disk now.
        result.largeFiles.append({map.value("name").toString(), tovik::test::foundNow(path),
                                  map.value("size").toLongLong()});
    }
    m_seeds->setFolder(path, result);
}

void InspectFixture::setFreeSpace(qint64 available, qint64 total)
{
    // Only the newest model's rig changes; refreshFreeSpace() then reads the new figures from it.
    m_models.back()->rig().capacity = {available, total};
    model()->refreshFreeSpace();
}

void InspectFixture::setBlocked(const QStringList &labels)
{
    QList<DiskAccess::Location> &blocked = m_models.back()->rig().blocked;
    blocked.clear();
    for (const QString &label : labels)
        blocked.append({label.toLower(), label, QFile::encodeName(m_home + QLatin1Char('/') + label)});
    model()->probeAccess();
}

void InspectFixture::makeFile(const QString &path, qint64 bytes)
{
    // A file of `bytes` 'x' characters; zero gives an empty file.
    tovik::test::writeFile(path, QByteArray(bytes, 'x'));
}

bool InspectFixture::exists(const QString &path) const
{
    return QFileInfo::exists(path);
}

QStringList InspectFixture::trashNames() const
{
    // The home's freedesktop Trash files folder, with hidden names included and sorted by name.
    return QDir(m_home + QStringLiteral("/.local/share/Trash/files"))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

void InspectFixture::deliverSample(double cpu, double memPercent)
{
    StatusStream *stream = m_seeds->stream();
    // Before any stream starts there is nothing to feed, so the call only warns.
    if (!stream) {
        qWarning("InspectFixture: no status stream runs");
        return;
    }
    QString error;
    // Starts from a real recorded line and overwrites just the CPU and memory figures.
    std::optional<StatusResult> sample = decodeStatusResult(tovik::test::FakeMo::sampleLine(), &error);
    if (!sample) {
        qWarning("InspectFixture: the recorded sample does not decode: %s", qPrintable(error));
        return;
    }
    sample->cpu.usage = cpu;
    sample->memory.usedPercent = memPercent;
    stream->deliver(*sample);
}

void InspectFixture::failStream(const QString &message)
{
    // Ends the running stream as a non-zero exit with code 1; does nothing when no stream runs.
    if (StatusStream *stream = m_seeds->stream())
        stream->finish(MoError::nonZeroExit(1, message));
}

QStringList InspectFixture::noticeTexts() const
{
    QStringList out;
    for (const Toast &toast : model()->toasts())
        out.append(toast.text);
    return out;
}

QStringList InspectFixture::noticeActions() const
{
    QStringList out;
    // Notices without an action give an empty string, so this list lines up index by index with
    // noticeTexts().
    for (const Toast &toast : model()->toasts())
        out.append(toast.actionTitle.value_or(QString()));
    return out;
}

bool InspectFixture::runNoticeAction(const QString &title)
{
    const QList<Toast> toasts = model()->toasts();
    // Walks from the end so the newest match wins: with two "Undo" notices, the later one runs.
    for (qsizetype i = toasts.size() - 1; i >= 0; --i) {
        if (toasts[i].actionTitle == title) {
            model()->runToastAction(toasts[i].id.toString());
            return true;
        }
    }
    return false;
}

QStringList InspectFixture::openedUrls() const
{
    QStringList out;
    for (const QUrl &url : m_models.back()->rig().desktop.openedUrls)
        out.append(url.toString());
    return out;
}

QStringList InspectFixture::revealed() const
{
    return m_models.back()->rig().desktop.revealed;
}

// The runner's main belongs to the shell's tests; the fixture registers itself.
static void registerInspectFixture()
{
    // Registering from a constructor function lets QML import TovikTest 1.0 without the runner's
    // main knowing of this fixture.
    qmlRegisterType<InspectFixture>("TovikTest", 1, 0, "InspectFixture");
}
Q_CONSTRUCTOR_FUNCTION(registerInspectFixture)
