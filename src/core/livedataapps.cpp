/*
 * Adds the fields the tool's list lacks to each listed application and orders the list; loadApps
 * runs both in the utility pool. enrichApps reads each bundle's version from its Info.plist,
 * measures the bundle, records its scan id, and takes the install date from the birth time of that
 * scan. appsLargestFirst orders by the tool's size text.
 */
#include "core/livedata.h"

#include "core/sizes.h"
#include "platform/plistreader.h"
#include "platform/fileops.h"

#include <QDateTime>

#include <algorithm>

std::optional<QString> appVersion(const QByteArray &bundlePath)
{
    const QVariantMap info = PlistReader::readDictionary(bundlePath + "/Contents/Info.plist");
    // The short version wins over the bundle version; text that is blank after trimming counts as
    // missing.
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
        const QByteArray &path = app.found.bytes();
        app.version = appVersion(path);
        const Measured bundle = measure(path);
        app.bundleBytes = bundle.bytes;
        app.bundleBytesComplete = bundle.complete;
        // Set before the birth time is read, since that time comes from this scan.
        app.found.setScanned(FileOps().scanId(path).value_or(ScanId()));
        // The file system's birth time stands in for the date the bundle was added;
        // read through the path's bytes, so a name that is not UTF-8 has its date too.
        const qint64 born = app.found.scanned().item.birth;
        // Birth time is in nanoseconds: 5,000,000 becomes 5 ms. Zero or a negative value gives no
        // date.
        app.installedDate =
            born > 0 ? std::optional<QDateTime>(QDateTime::fromMSecsSinceEpoch(born / 1'000'000, Qt::UTC)) : std::nullopt;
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
