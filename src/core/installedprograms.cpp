#include "installedprograms.h"

#include "core/foldernames.h"
#include "platform/pathtext.h"
#include "platform/places.h"

#include <QDir>

#include <stdlib.h>
#include <sys/stat.h>

namespace {

Installation fileInstallation(Installation::Kind kind, const QByteArray &folder, const QByteArray &file)
{
    Installation found;
    found.kind = kind;
    found.path = folder + '/' + file;
    found.label = pathShown(file) + QStringLiteral(" (") + pathShown(found.path) + u')';
    found.addNames({pathShown(file)});
    return found;
}

bool insideHome(const QString &folder)
{
    const QString home = QDir::cleanPath(Places::home());
    return folder.startsWith(home + u'/');
}

void addAppImages(const QByteArray &folder, bool withSubfolders, QList<Installation> &out)
{
    for (const QByteArray &name : namesIn(folder)) {
        if (name.startsWith('.'))
            continue;
        if (name.toLower().endsWith(".appimage"))
            out.append(fileInstallation(Installation::Kind::AppImage, folder, name));
        else if (withSubfolders && isRealFolder(folder + '/' + name))
            addAppImages(folder + '/' + name, false, out);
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
        addAppImages(pathBytesOf(clean), insideHome(clean), found);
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
