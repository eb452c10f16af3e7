#include "platform/rootenvironment.h"

#include "platform/pathtext.h"
#include "platform/places.h"

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a folder may be beyond root's own: shared as a temporary folder is (others write,
// the sticky bit keeps their hands off root's entries), or private to root.
enum class Kind { Shared, RootsAlone, Private };

// Walked from the root down with lstat, never through a link: every folder on the way
// exists, is root's, and keeps others from renaming what is in it.
bool isRootsWay(const QByteArray &folder, Kind kind)
{
    if (!folder.startsWith('/'))
        return false;
    struct stat st;
    if (::lstat("/", &st) != 0 || st.st_uid != 0)
        return false;
    QByteArray way;
    for (const QByteArray &component : folder.split('/')) {
        if (component.isEmpty() || component == ".")
            continue;
        if (component == "..")
            return false;
        const bool othersRename = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0;
        way += '/' + component;
        if (othersRename || ::lstat(way.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != 0)
            return false;
    }
    const bool othersWrite = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    switch (kind) {
    case Kind::Shared:
        return !othersWrite || (st.st_mode & S_ISVTX) != 0;
    case Kind::RootsAlone:
        return !othersWrite;
    case Kind::Private:
        return (st.st_mode & 0077) == 0;
    }
    return false;
}

// Each folder of a list such as $QT_PLUGIN_PATH; an empty entry stands for the current
// folder, which is nobody's to judge.
bool isRootsList(const QByteArray &value, Kind kind)
{
    for (const QByteArray &folder : value.split(':')) {
        if (!isRootsWay(folder, kind))
            return false;
    }
    return true;
}

// A file named by a variable (a configuration or a list of libraries to load): root's,
// no link, no one else may change it, in a folder whose whole way is root's alone.
bool isRootsFile(const QByteArray &file)
{
    const qsizetype slash = file.lastIndexOf('/');
    struct stat st;
    return slash > 0 && isRootsWay(file.left(slash), Kind::RootsAlone) && ::lstat(file.constData(), &st) == 0
           && S_ISREG(st.st_mode) && st.st_uid == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool isRootsFiles(const QByteArray &value)
{
    for (const QByteArray &file : value.split(':')) {
        if (!isRootsFile(file))
            return false;
    }
    return true;
}

void keepOnlyIf(const char *variable, bool list, Kind kind)
{
    const QByteArray value = qgetenv(variable);
    if (!value.isEmpty() && !(list ? isRootsList(value, kind) : isRootsWay(value, kind)))
        ::unsetenv(variable);
}

// The folders and files the libraries under Qt follow, when a variable names them (and
// when the process runs as the user it is, as after sudo, they do): the OpenGL and EGL
// dispatch and Mesa load drivers from them and write their shader cache there,
// fontconfig reads its configuration (which may name a cache folder it writes to),
// xkbcommon its keyboard data, Qt and GLib the system configuration and data folders.
void keepLibraryFoldersOnlyIfRoots()
{
    for (const char *variable : {"LIBGL_DRIVERS_PATH", "__EGL_VENDOR_LIBRARY_DIRS", "GBM_BACKENDS_PATH",
                                 "FONTCONFIG_PATH", "XKB_CONFIG_ROOT", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS"})
        keepOnlyIf(variable, true, Kind::RootsAlone);
    for (const char *variable : {"MESA_SHADER_CACHE_DIR", "MESA_GLSL_CACHE_DIR"})
        keepOnlyIf(variable, false, Kind::RootsAlone);
    for (const char *variable : {"__EGL_VENDOR_LIBRARY_FILENAMES", "FONTCONFIG_FILE"}) {
        if (const QByteArray value = qgetenv(variable); !value.isEmpty() && !isRootsFiles(value))
            ::unsetenv(variable);
    }
}

// A private runtime folder for this start: made by mkdtemp() (mode 0700, a name nobody
// can foresee, never through anything at it) in the system's temporary folder, never in
// one the environment names.
std::optional<QByteArray> madeRuntime()
{
    const QByteArray temporary = pathBytesOf(Places::systemTemporary());
    if (!isRootsWay(temporary, Kind::Shared))
        return std::nullopt;
    QByteArray name = temporary + "/tovik-runtime-XXXXXX";
    if (::mkdtemp(name.data()) == nullptr)
        return std::nullopt;
    return name;
}

} // namespace

std::optional<QString> settleRootEnvironment()
{
    if (::geteuid() != 0)
        return std::nullopt;
    keepOnlyIf("TMPDIR", false, Kind::Shared);
    keepOnlyIf("QML_DISK_CACHE_PATH", false, Kind::RootsAlone);
    for (const char *variable : {"QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH", "QML_IMPORT_PATH", "QML2_IMPORT_PATH"})
        keepOnlyIf(variable, true, Kind::RootsAlone);
    keepLibraryFoldersOnlyIfRoots();
    if (isRootsWay(qgetenv("XDG_RUNTIME_DIR"), Kind::Private))
        return std::nullopt;
    const QByteArray own = pathBytesOf(Places::rootRuntime());
    if (isRootsWay(own, Kind::Private)) {
        qputenv("XDG_RUNTIME_DIR", own);
        return std::nullopt;
    }
    if (const std::optional<QByteArray> made = madeRuntime()) {
        qputenv("XDG_RUNTIME_DIR", *made);
        return std::nullopt;
    }
    ::unsetenv("XDG_RUNTIME_DIR");
    return QStringLiteral("no private runtime folder of root's could be had (%1 or a new one in %2)")
        .arg(Places::rootRuntime(), Places::systemTemporary());
}
