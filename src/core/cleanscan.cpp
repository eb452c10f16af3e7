#include "cleanscan.h"

#include "core/log.h"
#include "core/pathsafety.h"
#include "core/realplace.h"
#include "core/sizes.h"
#include "platform/direntries.h"
#include "platform/parallelfor.h"
#include "platform/pathtext.h"
#include "platform/paths.h"
#include "platform/places.h"
#include "platform/shortagewait.h"
#include "platform/platformwords.h"
#include "platform/fileops.h"
#include "platform/uniquefd.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The row keeps the bytes read from the disk; its text only shows them.
CatPath catPath(const QByteArray &fullPath, const Measured &measured)
{
    const QByteArray name = fullPath.mid(fullPath.lastIndexOf('/') + 1);
    return CatPath{QUuid::createUuid(),
                   ScannedPath(abbreviatingHome(fullPath), FileOps().scanId(fullPath).value_or(ScanId())),
                   measured.bytes, protectedNames().contains(pathShown(name)), false, measured.complete};
}

// A count cut short is at least what it says, never known to be under the size a row
// needs: it is listed, marked, rather than left out as if it were small.
bool bigEnough(const Measured &measured, qint64 minimumBytes)
{
    return measured.bytes >= minimumBytes || !measured.complete;
}

// Children of a table folder, hidden ones left out, as the bytes the system uses.
QList<QByteArray> visibleChildren(const QByteArray &folder)
{
    QList<QByteArray> children;
    UniqueFd dir;
    ShortageWait wait;
    while (!(dir = UniqueFd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))) && isShortage(errno)
           && wait.again()) {}
    if (!dir && isShortage(errno))
        Log::walkIncomplete(folder);
    if (!dir)
        return children;
    const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
    for (const QByteArray &name : DirEntries::names(dir.get())) {
        if (!name.startsWith('.'))
            children.append(prefix + name);
    }
    return children;
}

// The guard refuses the folder of another row that lies inside this one (the Go
// build cache inside the caches), and our own log folder is never offered.
bool offered(const QByteArray &fullPath)
{
    if (safetyProblem(fullPath))
        return false;
    // Compared at their real places, where the scan finds them.
    const auto same = [&](const QString &place) {
        const QByteArray bytes = pathBytesOf(place);
        return fullPath == realPlace(bytes).value_or(bytes);
    };
    if (same(logsDir()))
        return false;
    for (const CleanCategoryRow &row : cleanCategoryTable())
        if (!row.listChildren && same(row.folder))
            return false;
    return true;
}

} // namespace

QList<CleanCategoryRow> cleanCategoryTable()
{
    return {
        {QStringLiteral("Xcode DerivedData"), QStringLiteral("Build intermediates Xcode recreates"),
         Places::xcodeDerivedData(), true},
        {QStringLiteral("Xcode device support"), QStringLiteral("Symbols for iOS devices you've connected"),
         Places::xcodeDeviceSupport(), true},
        {QStringLiteral("Application caches"), platformWords().appCachesDescription, Places::caches(), true},
        {QStringLiteral("Application logs"), QStringLiteral("Diagnostic logs apps rewrite"), Places::applicationLogs(),
         true},
        {QStringLiteral("Saved application state"), QStringLiteral("Window state apps recreate"),
         Places::savedApplicationState(), true},
        {QStringLiteral("npm cache"), QStringLiteral("Downloaded npm packages"), Places::npmCache(), false},
        {QStringLiteral("Go build cache"), QStringLiteral("Compiled Go objects"), Places::goBuildCache(), false},
    };
}

const QSet<QString> &protectedNames()
{
    static const QSet<QString> names{
        QStringLiteral("CloudKit"), QStringLiteral("CloudDocs"), QStringLiteral("com.apple.cloudd"),
        QStringLiteral("com.apple.bird"), QStringLiteral("com.apple.containermanagerd"),
        QStringLiteral("com.apple.nsurlsessiond"), QStringLiteral("com.apple.Safari.SafeBrowsing"),
        QStringLiteral("com.apple.iCloudHelper"), QStringLiteral("FamilyCircle"), QStringLiteral("Mail"),
        QStringLiteral("Messages"), QStringLiteral("Keychains"),
    };
    return names;
}

std::optional<Category> scanCategory(const QString &name, const QString &detail, const QString &folder,
                                     bool listChildren, qint64 minimumBytes)
{
    // The table folder may be reached through links: it is then taken at its real
    // place, where a removal can reach what it offers, and only when the guard
    // accepts that place. What lies inside is never followed.
    const std::optional<QByteArray> real = realPlace(pathBytesOf(folder));
    struct stat st;
    if (!real || lstat(real->constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    if (*real != pathBytesOf(QDir::cleanPath(folder)) && safetyProblem(*real))
        return std::nullopt;
    const QByteArray &place = *real;

    QList<CatPath> paths;
    if (!listChildren) {
        const Measured measured = measure(place);
        if (bigEnough(measured, minimumBytes) && !safetyProblem(place))
            paths.append(catPath(place, measured));
    } else {
        const QList<QByteArray> children = visibleChildren(place);
        std::vector<Measured> sizes(size_t(children.size()));
        parallelFor(children.size(), [&](qsizetype i) { sizes[size_t(i)] = measure(children[i]); });
        for (qsizetype i = 0; i < children.size(); ++i) {
            if (bigEnough(sizes[size_t(i)], minimumBytes) && offered(children[i]))
                paths.append(catPath(children[i], sizes[size_t(i)]));
        }
    }

    qint64 total = 0;
    bool whole = true;
    for (const CatPath &path : paths) {
        total += path.b;
        whole = whole && path.complete;
    }
    if (paths.isEmpty() || (whole && total < minimumBytes))
        return std::nullopt;
    std::stable_sort(paths.begin(), paths.end(), [](const CatPath &a, const CatPath &b) { return a.b > b.b; });
    return Category{name, name, detail, int(paths.size()), false, paths};
}

QList<Category> scanCleanCategories()
{
    QList<Category> categories;
    for (const CleanCategoryRow &row : cleanCategoryTable()) {
        if (auto category = scanCategory(row.name, row.desc, row.folder, row.listChildren, 1'000'000))
            categories.append(*category);
    }
    std::stable_sort(categories.begin(), categories.end(),
                     [](const Category &a, const Category &b) { return a.total() > b.total(); });
    return categories;
}
