#include "artifactscan.h"

#include "core/filewalker.h"
#include "core/pathsafety.h"
#include "core/realplace.h"
#include "core/sizes.h"
#include "core/log.h"
#include "platform/direntries.h"
#include "platform/parallelfor.h"
#include "platform/shortagewait.h"
#include "platform/pathtext.h"
#include "platform/paths.h"
#include "platform/fileops.h"
#include "platform/uniquefd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QSet>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The discovery walk compares raw names, so the sets are kept as bytes too.
QSet<QByteArray> asBytes(const QSet<QString> &names)
{
    QSet<QByteArray> bytes;
    for (const QString &name : names)
        bytes.insert(name.toUtf8());
    return bytes;
}

bool isToolFolder(QByteArrayView name)
{
    static const QSet<QByteArray> names = asBytes(toolFolderNames());
    return names.contains(QByteArray::fromRawData(name.data(), name.size()));
}

bool isArtifactFolder(QByteArrayView name)
{
    static const QSet<QByteArray> names = asBytes(artifactFolderNames());
    return names.contains(QByteArray::fromRawData(name.data(), name.size()));
}

// The project roots in the home folder: every entry whose name is a root's name in
// any letter case (as a file system that ignores case would find it), in table order,
// variants of one name in byte order. Each is taken at its real place, once however
// many names lead there, and only when that place passes the guard: a root linked
// out of the home folder is not searched at all.
QList<QByteArray> rootPlaces(bool &whole)
{
    const QString home = homePath();
    const QByteArray homeBytes = pathBytesOf(home);
    QList<QByteArray> entries;
    UniqueFd dir;
    ShortageWait wait;
    while (!(dir = UniqueFd(::open(homeBytes.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)))
           && isShortage(errno) && wait.again()) {}
    if (!dir && isShortage(errno)) {
        Log::walkIncomplete(homeBytes);
        whole = false;
    }
    if (dir)
        entries = DirEntries::names(dir.get());
    std::sort(entries.begin(), entries.end());
    QList<QByteArray> places;
    for (const QString &root : projectRoots()) {
        for (const QByteArray &entry : std::as_const(entries)) {
            if (pathShown(entry).compare(root, Qt::CaseInsensitive) != 0)
                continue;
            const std::optional<QByteArray> real = realPlace(homeBytes + '/' + entry);
            struct stat st;
            if (!real || places.contains(*real) || safetyProblem(*real) || stat(real->constData(), &st) != 0
                || !S_ISDIR(st.st_mode))
                continue;
            places.append(*real);
        }
    }
    return places;
}

// Every artifact folder under the roots, in discovery order, each real folder once
// (a root may lie inside another one); neither artifact nor tool folders are entered,
// so nested artifacts are never found on their own. Paths are the bytes the walk read.
// `whole` turns false when a folder could not be opened for lack of descriptors.
QList<QByteArray> discover(bool &whole)
{
    QList<QByteArray> found;
    QSet<QPair<quint64, quint64>> seen;
    FileWalker::Options options;
    options.statFiles = false;
    for (const QByteArray &root : rootPlaces(whole)) {
        const auto visit = [&](int, const FileWalker::Entry &entry, quint32 &) {
            if (isToolFolder(entry.name))
                return FileWalker::Action::Skip;
            if (isArtifactFolder(entry.name)) {
                struct stat st;
                const QByteArray name = entry.name.toByteArray();
                if (fstatat(entry.dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0
                    || seen.contains({quint64(st.st_dev), quint64(st.st_ino)}))
                    return FileWalker::Action::Skip;
                seen.insert({quint64(st.st_dev), quint64(st.st_ino)});
                found.append(entry.path());
                return FileWalker::Action::Skip;
            }
            return FileWalker::Action::Descend;
        };
        whole = FileWalker::walk(root, options, visit).complete && whole;
    }
    return found;
}

} // namespace

const QStringList &projectRoots()
{
    static const QStringList roots{
        QStringLiteral("Development"), QStringLiteral("Projects"), QStringLiteral("dev"),   QStringLiteral("GitHub"),
        QStringLiteral("Code"),        QStringLiteral("Sites"),    QStringLiteral("src"),   QStringLiteral("repos"),
    };
    return roots;
}

const QSet<QString> &artifactFolderNames()
{
    static const QSet<QString> names{
        QStringLiteral("node_modules"), QStringLiteral(".next"), QStringLiteral("target"), QStringLiteral(".build"),
        QStringLiteral("dist"),         QStringLiteral("build"), QStringLiteral("venv"),   QStringLiteral(".venv"),
        QStringLiteral(".gradle"),      QStringLiteral(".tox"),
    };
    return names;
}

const QSet<QString> &toolFolderNames()
{
    static const QSet<QString> names{
        QStringLiteral(".git"), QStringLiteral(".svn"), QStringLiteral(".hg"), QStringLiteral(".idea"),
        QStringLiteral(".vscode"),
    };
    return names;
}

QList<Project> scanProjects(const Clock &clock, bool *whole)
{
    const QDateTime now = clock();
    bool discovered = true;
    const QList<QByteArray> found = discover(discovered);
    if (whole)
        *whole = discovered;
    std::vector<Measured> sizes(size_t(found.size()));
    parallelFor(found.size(), [&](qsizetype i) { sizes[size_t(i)] = measure(found[i]); });

    QList<Project> projects;
    for (qsizetype i = 0; i < found.size(); ++i) {
        const QByteArray &path = found[i];
        const Measured &measured = sizes[size_t(i)];
        // A count cut short is never known to be under the size: listed, marked.
        if ((measured.complete && measured.bytes < 1'000'000) || safetyProblem(path))
            continue;
        projects.append(Project{QUuid::createUuid(),
                                ScannedPath(abbreviatingHome(path), FileOps().scanId(path).value_or(ScanId())),
                                measured.bytes, ageInDays(now, modifiedAt(path)), measured.complete});
    }
    std::stable_sort(projects.begin(), projects.end(), [](const Project &a, const Project &b) { return a.b > b.b; });
    return projects;
}
