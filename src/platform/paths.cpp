/*
 * Answers where the user's folders, the executable and its shipped files are. Most answers forward
 * to Places; the executable's folder comes from resolving /proc/self/exe.
 */
#include "platform/paths.h"

#include "platform/places.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <cstdlib>
#include <optional>

namespace {
std::optional<QString> realPath(const char *path)
{
    // realpath writes at most PATH_MAX bytes here; any failure, such as a missing path, gives
    // nullopt.
    char resolved[PATH_MAX];
    if (!::realpath(path, resolved))
        return std::nullopt;
    return QFile::decodeName(resolved);
}
} // namespace

QString homePath()
{
    return Places::home();
}

QString logsDir()
{
    return Places::tovikLogs();
}

QString executableDir()
{
    const auto executable = realPath("/proc/self/exe");
    return executable ? QFileInfo(*executable).path() : QString();
}

QString buildTreeDir()
{
    const QString executable = executableDir();
    const auto build = realPath(TOVIK_BUILD_DIR);
    // Appending '/' keeps /x/build2 from counting as inside /x/build.
    if (executable.isEmpty() || !build || (executable != *build && !executable.startsWith(*build + u'/')))
        return {};
    return *build;
}

QString resourcesDir()
{
    const QString executable = executableDir();
    if (!executable.isEmpty()) {
        const QString installed = QDir::cleanPath(executable + QStringLiteral("/../share/tovik"));
        if (QFileInfo(installed).isDir())
            return installed;
    }
    const QString build = buildTreeDir();
    return build.isEmpty() ? QString() : build + QStringLiteral("/share/tovik");
}

QString trashDir()
{
    return Places::trash();
}
