#include "foldernames.h"

#include <dirent.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

QList<QByteArray> namesIn(const QByteArray &folder)
{
    QList<QByteArray> names;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return names;
    while (const dirent *d = ::readdir(dir)) {
        const QByteArray name(d->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool atItsRealPlace(const QByteArray &path)
{
    char real[PATH_MAX];
    return ::realpath(path.constData(), real) && path == real;
}
