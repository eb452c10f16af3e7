#include "applist.h"

#include "infoplist.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <ftw.h>
#include <sys/stat.h>

namespace {

constexpr int maxOpenDescriptors = 32;

thread_local qint64 t_walkBytes = 0;

int addRegularFile(const char *, const struct stat *info, int type, FTW *)
{
    if (type == FTW_F && S_ISREG(info->st_mode))
        t_walkBytes += qint64(info->st_blocks) * 512;
    return FTW_CONTINUE;
}

bool isBundle(const QFileInfo &entry)
{
    return entry.fileName().endsWith(u".app") && entry.fileName().size() > 4
        && QFileInfo(entry.filePath() + QStringLiteral("/Contents/Info.plist")).isFile();
}

QString firstFilled(const QHash<QString, QString> &plist, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const QString value = plist.value(QString::fromLatin1(key)).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return {};
}

QJsonObject describe(const QFileInfo &bundle, const QString &source)
{
    const QHash<QString, QString> plist =
        readInfoPlistStrings(bundle.filePath() + QStringLiteral("/Contents/Info.plist"));
    QString name = firstFilled(plist, {"CFBundleDisplayName", "CFBundleName"});
    if (name.isEmpty())
        name = bundle.completeBaseName();
    return QJsonObject{
        {QStringLiteral("name"), name},
        {QStringLiteral("bundle_id"), firstFilled(plist, {"CFBundleIdentifier"})},
        {QStringLiteral("source"), source},
        {QStringLiteral("uninstall_name"), bundle.completeBaseName()},
        {QStringLiteral("path"), bundle.filePath()},
        {QStringLiteral("size"), sizeText(bundleBytes(bundle.filePath()))},
    };
}

QFileInfoList sortedFolders(const QString &path)
{
    QFileInfoList entries = QDir(path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::stable_sort(entries.begin(), entries.end(), [&](const QFileInfo &a, const QFileInfo &b) {
        return collator.compare(a.fileName(), b.fileName()) < 0;
    });
    return entries;
}

// Bundles directly in the folder, and in its subfolders one level down (such as a
// "Utilities" folder), never inside a bundle.
void collect(const QString &path, const QString &source, int depth, QJsonArray &out)
{
    for (const QFileInfo &entry : sortedFolders(path)) {
        if (isBundle(entry))
            out.append(describe(entry, source));
        else if (depth == 0 && !entry.fileName().endsWith(u".app"))
            collect(entry.filePath(), source, depth + 1, out);
    }
}

} // namespace

QList<AppFolder> appFolders(const QString &systemApps, const QString &userApps)
{
    return {
        {systemApps.isEmpty() ? QStringLiteral("/Applications") : systemApps, QStringLiteral("System")},
        {userApps.isEmpty() ? QDir::homePath() + QStringLiteral("/Applications") : userApps,
         QStringLiteral("User")},
    };
}

QJsonArray listApplications(const QList<AppFolder> &folders)
{
    QJsonArray out;
    for (const AppFolder &folder : folders)
        collect(folder.path, folder.source, 0, out);
    return out;
}

QString sizeText(qint64 bytes)
{
    const double b = double(bytes);
    if (bytes < 1000)
        return QStringLiteral("%1 B").arg(qMax<qint64>(bytes, 0));
    if (b < 1e6)
        return QString::asprintf("%.1f KB", b / 1e3);
    if (b < 1e9)
        return QString::asprintf("%.1f MB", b / 1e6);
    if (b < 1e12)
        return QString::asprintf("%.2f GB", b / 1e9);
    return QString::asprintf("%.2f TB", b / 1e12);
}

qint64 bundleBytes(const QString &path)
{
    t_walkBytes = 0;
    nftw(QFile::encodeName(path).constData(), addRegularFile, maxOpenDescriptors, FTW_PHYS | FTW_ACTIONRETVAL);
    return t_walkBytes;
}
