#include "realplace.h"

#include "core/filewalker.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>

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

std::optional<QString> realPlace(const QString &path)
{
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    const std::optional<QByteArray> real = resolved(QFile::encodeName(path));
    if (!real)
        return std::nullopt;
    const QString home = QDir::cleanPath(homePath());
    QByteArray shown = *real;
    if (const auto realHome = resolved(QFile::encodeName(home)); realHome && *realHome != "/") {
        if (*real == *realHome)
            shown = QFile::encodeName(home);
        else if (real->startsWith(*realHome + '/'))
            shown = QFile::encodeName(home) + real->mid(realHome->size());
    }
    return FileWalker::pathText(shown);
}
