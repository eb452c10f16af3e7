#include "core/livedata.h"

#include "core/sizes.h"
#include "platform/plistreader.h"
#include "platform/fileops.h"
#include "platform/pathtext.h"

#include <QFileInfo>

#include <algorithm>

std::optional<QString> appVersion(const QString &bundlePath)
{
    const QVariantMap info = PlistReader::readDictionary(bundlePath + QStringLiteral("/Contents/Info.plist"));
    for (const char *key : {"CFBundleShortVersionString", "CFBundleVersion"}) {
        const std::optional<QString> text = PlistReader::text(info, QString::fromLatin1(key));
        if (text && !text->trimmed().isEmpty())
            return text->trimmed();
    }
    return std::nullopt;
}

QList<UninstallApp> enrichApps(const QList<UninstallApp> &apps)
{
    QList<UninstallApp> out = apps;
    for (UninstallApp &app : out) {
        app.version = appVersion(app.path);
        // The file system's birth time stands in for the date the bundle was added.
        const QDateTime born = QFileInfo(app.path).birthTime();
        app.installedDate = born.isValid() ? std::optional<QDateTime>(born.toUTC()) : std::nullopt;
        const QByteArray path = pathBytesFor(app.pathBytes, app.path);
        app.bundleBytes = measure(path).bytes;
        app.scanned = FileOps().scanId(path).value_or(ScanId());
    }
    return out;
}

QList<UninstallApp> appsLargestFirst(QList<UninstallApp> apps)
{
    std::stable_sort(apps.begin(), apps.end(), [](const UninstallApp &a, const UninstallApp &b) {
        return bytesFromSizeText(a.size) > bytesFromSizeText(b.size);
    });
    return apps;
}
