/*
 * A path is resolved with realpath(), then a result under the resolved home folder is written back
 * below the home folder as named: with home /home/u linked to /data/u, /data/u/x becomes
 * /home/u/x.
 */
#include "realplace.h"

#include "platform/pathtext.h"
#include "platform/paths.h"

#include <QDir>

#include <cstdlib>

namespace {

std::optional<QByteArray> resolved(const QByteArray &path)
{
    char *real = realpath(path.constData(), nullptr);
    if (!real)
        return std::nullopt;
    QByteArray result(real);
    free(real);
    return result;
}

} // namespace

std::optional<QByteArray> realPlace(const QByteArray &path)
{
    if (!path.startsWith('/'))
        return std::nullopt;
    const std::optional<QByteArray> real = resolved(path);
    if (!real)
        return std::nullopt;
    const QByteArray home = pathBytesOf(QDir::cleanPath(homePath()));
    // A home that resolves to "/" is skipped, so no path is rewritten as the home folder.
    if (const auto realHome = resolved(home); realHome && *realHome != "/") {
        if (*real == *realHome)
            return home;
        if (real->startsWith(*realHome + '/'))
            return home + real->mid(realHome->size());
    }
    return real;
}
