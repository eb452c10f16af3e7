/*
 * Finds the `mo` executable and reads its version. resolve() tries the bundled copy under the
 * resources folder, then each package-manager path in order, checking each with
 * isExecutableFile(). current() resolves once and keeps the result for the process. sourceLabel()
 * and detectToolVersion() branch on the Source that resolve() recorded.
 */
#include "core/mobinary.h"

#include "platform/paths.h"
#include "platform/platformwords.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

MoBinary MoBinary::resolve(const QString &resourcesDir, const QStringList &packageManagerPaths)
{
    if (!resourcesDir.isEmpty()) {
        const QString own = resourcesDir + QStringLiteral("/mo/bin/mo");
        if (isExecutableFile(own))
            return {own, Source::AppBundle};
    }
    for (const QString &candidate : packageManagerPaths) {
        if (isExecutableFile(candidate))
            return {candidate, Source::Homebrew};
    }
    // With nothing found, the path is the first candidate, or empty when the list is empty, since
    // value(0) is then out of range.
    return {packageManagerPaths.value(0), Source::NotFound};
}

MoBinary MoBinary::resolve()
{
    return resolve(resourcesDir(), packageManagerPaths());
}

const MoBinary &MoBinary::current()
{
    static const MoBinary binary = resolve();
    return binary;
}

const QStringList &MoBinary::packageManagerPaths()
{
    static const QStringList paths{QStringLiteral("/opt/homebrew/bin/mo"), QStringLiteral("/usr/local/bin/mo")};
    return paths;
}

QString sourceLabel(const MoBinary &binary)
{
    switch (binary.source) {
    case MoBinary::Source::AppBundle:
        return QStringLiteral("Bundled");
    case MoBinary::Source::Homebrew:
        return toolFoundLabel(binary.path);
    case MoBinary::Source::NotFound:
        break;
    }
    return QStringLiteral("Not found");
}

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    // isFile() follows symbolic links, so a link to an executable file passes, while a directory
    // with execute permission does not.
    return info.isFile() && info.isExecutable();
}

std::optional<QString> detectToolVersion(const MoBinary &binary, const QString &resourcesDir)
{
    switch (binary.source) {
    case MoBinary::Source::AppBundle: {
        if (resourcesDir.isEmpty())
            return std::nullopt;
        QFile file(resourcesDir + QStringLiteral("/mo/VERSION"));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QString version = QString::fromUtf8(file.readAll()).trimmed();
        if (version.isEmpty() || version == QLatin1String("bundled"))
            return std::nullopt;
        return version;
    }
    case MoBinary::Source::Homebrew: {
        // Package managers link bin/mo into a versioned folder: .../mo/<version>/bin/mo.
        const QByteArray encoded = QFile::encodeName(binary.path);
        char target[4096];
        // readlink() fails on a path that is not a link, so a copy that is not linked yields no
        // version.
        const ssize_t length = ::readlink(encoded.constData(), target, sizeof target);
        // A length equal to the buffer may be truncated, so it is refused.
        if (length <= 0 || length == sizeof target)
            return std::nullopt;
        const QStringList pieces = QFile::decodeName(QByteArray(target, length)).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // The first "mo" piece is taken: "../lib/mo/1.2.3/bin/mo" splits into "..", "lib", "mo",
        // "1.2.3", "bin", "mo" and returns "1.2.3"; a final "mo" has nothing after it.
        const qsizetype at = pieces.indexOf(QStringLiteral("mo"));
        if (at < 0 || at + 1 >= pieces.size())
            return std::nullopt;
        return pieces.at(at + 1);
    }
    case MoBinary::Source::NotFound:
        break;
    }
    return std::nullopt;
}
