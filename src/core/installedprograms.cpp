#include "installedprograms.h"

#include "core/foldernames.h"
#include "platform/pathtext.h"
#include "platform/places.h"
#include "platform/plainfile.h"

#include <QDir>

#include <optional>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Installation fileInstallation(Installation::Kind kind, const QByteArray &folder, const QByteArray &file)
{
    Installation found;
    found.kind = kind;
    found.path = folder + '/' + file;
    found.label = pathShown(file) + QStringLiteral(" (") + pathShown(found.path) + u')';
    found.addNames({pathShown(file)});
    // A link ("vi" to a tarball's nvim) is also the program it leads to.
    char target[1];
    if (::readlink(found.path.constData(), target, sizeof target) >= 0) {
        const QByteArray real = realFile(found.path);
        found.addNames({pathShown(real.mid(real.lastIndexOf('/') + 1))});
    }
    return found;
}

// An AppImage whatever its file is called: an executable whose bytes carry the mark
// its runtime leaves after the ELF header's first bytes ("AI" and the type).
bool markedAsAppImage(const QByteArray &path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0111) == 0)
        return false;
    const std::optional<QByteArray> head = readPlainFile(path, 11);
    return head && head->startsWith("\x7f" "ELF") && head->size() == 11 && head->mid(8, 2) == "AI"
        && (head->at(10) == 1 || head->at(10) == 2);
}

bool insideHome(const QString &folder)
{
    const QString home = QDir::cleanPath(Places::home());
    return folder.startsWith(home + u'/');
}

// Inside the home, folders a few levels down ("~/Downloads/apps/old"), never through a link.
constexpr int maxAppImageDepth = 3;

void addAppImages(const QByteArray &folder, int levelsDown, QList<Installation> &out)
{
    for (const QByteArray &name : namesIn(folder)) {
        const QByteArray path = folder + '/' + name;
        if (name.startsWith('.'))
            continue;
        if (name.toLower().endsWith(".appimage") || (levelsDown >= 0 && markedAsAppImage(path)))
            out.append(fileInstallation(Installation::Kind::AppImage, folder, name));
        else if (levelsDown > 0 && isRealFolder(path))
            addAppImages(path, levelsDown - 1, out);
    }
}

} // namespace

QList<Installation> programsIn(const QStringList &folders)
{
    QList<Installation> found;
    for (const QString &folder : folders) {
        const QByteArray base = pathBytesOf(QDir::cleanPath(folder));
        for (const QByteArray &file : namesIn(base))
            found.append(fileInstallation(Installation::Kind::Program, base, file));
    }
    return found;
}

QList<Installation> appImagesIn(const QStringList &folders)
{
    QList<Installation> found;
    for (const QString &folder : folders) {
        const QString clean = QDir::cleanPath(folder);
        // Outside the home (PATH's /usr/bin) files only by name: their programs count by name as it is.
        addAppImages(pathBytesOf(clean), insideHome(clean) ? maxAppImageDepth : -1, found);
    }
    return found;
}

bool isRealFolder(const QByteArray &path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QByteArray realFile(const QByteArray &path)
{
    char *real = ::realpath(path.constData(), nullptr);
    if (!real)
        return {};
    const QByteArray bytes(real);
    ::free(real);
    return bytes;
}

bool stillInstalledBesides(const Installation &installation, const QByteArray &appReal)
{
    if (installation.kind != Installation::Kind::Program && installation.kind != Installation::Kind::AppImage)
        return true;
    struct stat st;
    if (::stat(installation.path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (installation.kind == Installation::Kind::Program && (st.st_mode & 0111) == 0)
        return false;
    // A hard link is another name that stays when the application's goes; a symbolic
    // link to the application goes with it.
    return appReal.isEmpty() || realFile(installation.path) != appReal;
}
