/*
 * Backs the QML tests with real AppModels whose scans answer seeded data, reached as the
 * ModelFixture singleton. create() appends a SeededModel to m_models and hands its AppModel to
 * QML; reset() destroys them all. Most setters turn the QVariant maps that QML passes into core
 * types and give them to the SeededModel that seededOf finds by the model's address, so models not
 * made here are skipped. The rest drive the AppModel directly or write files in the test's home.
 */
#include "modelfixture.h"

#include "core/livedata.h"
#include "core/loadable.h"
#include "platform/paths.h"
#include "support/seededmodel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlEngine>
#include <QStringList>

using tovik::test::SeededModel;

ModelFixture::ModelFixture() = default;
ModelFixture::~ModelFixture() = default;

AppModel *ModelFixture::create()
{
    m_models.push_back(std::make_unique<SeededModel>());
    AppModel *model = &m_models.back()->model();
    // Without C++ ownership, QML would take ownership of the parentless returned object and could
    // collect it, while the unique_ptr also deletes it.
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    return model;
}

void ModelFixture::reset()
{
    // Every model is destroyed here, so tests must not touch a model they got before reset().
    m_models.clear();
}

SeededModel *ModelFixture::seededOf(AppModel *model) const
{
    for (const auto &seeded : m_models) {
        if (&seeded->model() == model)
            return seeded.get();
    }
    return nullptr;
}

void ModelFixture::setCategories(AppModel *model, const QVariantList &categories)
{
    QList<Category> cats;
    // Missing keys convert to empty, 0 or false. For example, {name: "Browser", paths: [{p: "~/a",
    // b: 4000}]} becomes one category with one 4000-byte path that is neither protected nor sudo.
    for (const QVariant &value : categories) {
        const QVariantMap map = value.toMap();
        QList<CatPath> paths;
        for (const QVariant &pathValue : map.value("paths").toList()) {
            const QVariantMap path = pathValue.toMap();
            CatPath catPath = tovik::test::catPath(path.value("p").toString(), path.value("b").toLongLong(),
                                                   path.value("prot").toBool());
            catPath.sudo = path.value("sudo").toBool();
            paths.append(catPath);
        }
        Category cat = tovik::test::category(map.value("name").toString(), paths);
        cat.desc = map.value("desc").toString();
        cats.append(cat);
    }
    // The seeds take effect for the next clean scan, not the current list.
    if (SeededModel *seeded = seededOf(model))
        seeded->setCategories(cats);
}

void ModelFixture::setProjects(AppModel *model, const QVariantList &projects)
{
    QList<Project> list;
    for (const QVariant &value : projects) {
        const QVariantMap map = value.toMap();
        Project project = tovik::test::project(map.value("p").toString(), map.value("artifact").toString(),
                                               map.value("b").toLongLong());
        // A missing age becomes 0.
        project.age = map.value("age").toInt();
        list.append(project);
    }
    if (SeededModel *seeded = seededOf(model))
        seeded->setProjects(list);
}

void ModelFixture::setAppCount(AppModel *model, int count)
{
    if (SeededModel *seeded = seededOf(model))
        seeded->setAppCount(count);
}

void ModelFixture::holdScans(AppModel *model, bool held)
{
    if (SeededModel *seeded = seededOf(model))
        seeded->holdScans(held);
}

QString ModelFixture::scanState(AppModel *model, const QString &list) const
{
    // A null model or one without live data reports an empty state rather than "idle".
    const LiveData *live = model ? model->live() : nullptr;
    if (!live)
        return {};
    if (list == QLatin1String("clean"))
        return loadStateName(live->clean().state());
    if (list == QLatin1String("purge"))
        return loadStateName(live->purge().state());
    // Any name other than "clean" or "purge" reads the applications list.
    return loadStateName(live->apps().state());
}

void ModelFixture::checkAllApps(AppModel *model)
{
    if (!model)
        return;
    LiveData *live = model->live();
    // Ids are gathered inside the load's callback, after the apps list has its value, then all are
    // checked in one call.
    live->loadApps([live] {
        QStringList ids;
        for (const UninstallApp &app : live->apps().value())
            ids.append(app.id());
        live->setChecked(ids, true);
    });
}

void ModelFixture::selectAll(AppModel *model, const QString &list)
{
    if (!model)
        return;
    // An unknown list name falls through to the installers.
    if (list == QLatin1String("clean"))
        model->setAllCategoriesSelected(true);
    else if (list == QLatin1String("purge"))
        model->setAllProjectsPicked(true);
    else
        model->setAllInstallersPicked(true);
}

QString ModelFixture::query(AppModel *model, const QString &screen) const
{
    return model ? model->queryText(screen) : QString();
}

bool ModelFixture::cancelRequested(AppModel *model) const
{
    return model && model->cancelRequested();
}

void ModelFixture::recheckAccess(AppModel *model)
{
    if (model)
        model->recheckAccess();
}

void ModelFixture::setInstallers(AppModel *model, const QVariantList &rows)
{
    QList<InstallerItem> items;
    for (const QVariant &row : rows) {
        const QVariantMap map = row.toMap();
        InstallerItem item = tovik::test::installer(QStringLiteral("~/Downloads"), map.value("name").toString(),
                                                    map.value("b").toLongLong());
        // src defaults to "Downloads" when the row omits it.
        item.src = map.value("src", QStringLiteral("Downloads")).toString();
        item.age = map.value("age").toInt();
        items.append(item);
    }
    if (SeededModel *seeded = seededOf(model))
        seeded->rig().installers = items;
    model->setInstallerList(items);
    model->setInstPicked({});
    model->setInstallerState(AppModel::InstallerState::loaded({}));
}

void ModelFixture::setInstallerState(AppModel *model, const QString &state)
{
    // An unknown state name sets idle.
    if (state == u"loading")
        model->setInstallerState(AppModel::InstallerState::loading());
    else if (state == u"loaded")
        model->setInstallerState(AppModel::InstallerState::loaded({}));
    else if (state == u"failed")
        model->setInstallerState(AppModel::InstallerState::failed(QStringLiteral("failed")));
    else
        model->setInstallerState(AppModel::InstallerState::idle());
}

QString ModelFixture::installerState(AppModel *model) const
{
    // A null model reports "idle".
    return model ? loadStateName(model->installerState().state()) : QStringLiteral("idle");
}

void ModelFixture::setBlocked(AppModel *model, const QStringList &labels)
{
    SeededModel *seeded = seededOf(model);
    if (!seeded)
        return;
    // Cleared first, so each call replaces the previous labels. For example, "Desktop" becomes
    // {"desktop", "Desktop", "/tmp/Desktop"}.
    seeded->rig().blocked.clear();
    for (const QString &label : labels)
        seeded->rig().blocked.append(DiskAccess::Location{label.toLower(), label, "/tmp/" + label.toUtf8()});
}

void ModelFixture::setBulk(AppModel *model, const QString &title, int total, int done)
{
    model->runs()->setBulk(BulkProgress{title, total, done, QStringLiteral("~/Library/Caches/x")});
}

void ModelFixture::clearBulk(AppModel *model)
{
    model->runs()->setBulk(std::nullopt);
}

QStringList ModelFixture::revealed(AppModel *model) const
{
    SeededModel *seeded = seededOf(model);
    return seeded ? seeded->rig().desktop.revealed : QStringList();
}

void ModelFixture::setCapacity(AppModel *model, qint64 available, qint64 total)
{
    if (SeededModel *seeded = seededOf(model))
        seeded->rig().capacity = {available, total};
    // Refreshes now, so the views show the new figures without waiting for the next read.
    model->refreshFreeSpace();
}

void ModelFixture::setTrash(AppModel *model, int count, int bytes)
{
    QDir trash(trashDir());
    trash.removeRecursively(); // only ever the test home's Trash: the runner set HOME
    trash.mkpath(QStringLiteral("files"));
    trash.mkpath(QStringLiteral("info"));
    // For example, count 3 and bytes 10 give files/item0 through item2 of ten 'x' each; a file
    // that fails to open is skipped.
    for (int i = 0; i < count; ++i) {
        QFile file(trash.filePath(QStringLiteral("files/item%1").arg(i)));
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(bytes, 'x'));
    }
    model->refreshTrash();
}

void ModelFixture::offerAccessIntro(AppModel *model, const QStringList &labels)
{
    // The blocked list must be set before probing, or the probe finds nothing withheld.
    setBlocked(model, labels);
    model->probeAccess();
}

QString ModelFixture::touch(const QString &path)
{
    // Only "~/" paths without ".." are accepted, so writes stay under the home; others return an
    // empty string.
    if (!path.startsWith(QStringLiteral("~/")) || path.contains(QStringLiteral("..")))
        return {};
    // mid(1) drops only the "~", keeping the slash: "~/a/b.txt" becomes home + "/a/b.txt".
    const QString full = QDir::homePath() + path.mid(1);
    QDir().mkpath(QFileInfo(full).path());
    QFile file(full);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("data");
    return full;
}

QStringList ModelFixture::openedUrls(AppModel *model) const
{
    QStringList out;
    if (SeededModel *seeded = seededOf(model)) {
        for (const QUrl &url : seeded->rig().desktop.openedUrls)
            out.append(url.toString());
    }
    return out;
}

// The runner's main belongs to the shell's tests; the fixture registers itself.
static void registerModelFixture()
{
    // The factory gives each QML engine its own new fixture instance.
    qmlRegisterSingletonType<ModelFixture>("TovikTest", 1, 0, "ModelFixture",
                                           [](QQmlEngine *, QJSEngine *) -> QObject * { return new ModelFixture; });
}
// Runs at program load, before main(), so the type exists when the engine starts.
Q_CONSTRUCTOR_FUNCTION(registerModelFixture)
