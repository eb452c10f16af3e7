#include "artifactscan.h"

#include "core/filewalker.h"
#include "core/pathsafety.h"
#include "core/sizes.h"
#include "platform/parallelfor.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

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

// Every artifact folder under the roots, in discovery order; neither artifact nor
// tool folders are entered, so nested artifacts are never found on their own.
QStringList discover()
{
    QStringList found;
    const QString home = homePath();
    FileWalker::Options options;
    options.statFiles = false;
    options.followRoot = true;
    for (const QString &root : projectRoots()) {
        FileWalker::walk(home + QLatin1Char('/') + root, options,
                         [&](int, const FileWalker::Entry &entry, quint32 &) {
                             if (isToolFolder(entry.name))
                                 return FileWalker::Action::Skip;
                             if (isArtifactFolder(entry.name)) {
                                 if (const auto path = FileWalker::pathText(entry.path()))
                                     found.append(*path);
                                 return FileWalker::Action::Skip;
                             }
                             return FileWalker::Action::Descend;
                         });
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

QList<Project> scanProjects(const Clock &clock)
{
    const QDateTime now = clock();
    const QStringList found = discover();
    std::vector<qint64> sizes(size_t(found.size()), 0);
    parallelFor(found.size(), [&](qsizetype i) { sizes[size_t(i)] = measure(found[i]).bytes; });

    QList<Project> projects;
    for (qsizetype i = 0; i < found.size(); ++i) {
        const QString &path = found[i];
        if (sizes[size_t(i)] < 1'000'000 || safetyProblem(path))
            continue;
        const QFileInfo info(path);
        projects.append(Project{QUuid::createUuid(), abbreviatingHome(info.path()), info.fileName(), sizes[size_t(i)],
                                ageInDays(now, modifiedAt(path))});
    }
    std::stable_sort(projects.begin(), projects.end(), [](const Project &a, const Project &b) { return a.b > b.b; });
    return projects;
}
