#include "applist.h"

#include "infoplist.h"

#include "platform/pathtext.h"
#include "platform/places.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int maxOpenDescriptors = 32;

thread_local qint64 t_walkBytes = 0;

int addRegularFile(const char *, const struct stat *info, int type, FTW *)
{
    if (type == FTW_F && S_ISREG(info->st_mode))
        t_walkBytes += qint64(info->st_blocks) * 512;
    return FTW_CONTINUE;
}

// One entry of an applications folder. Its path is kept as the bytes the folder
// listed; text is made of them only for the output, where a byte that is not UTF-8
// is written "\udcXX" (pathShown()), which the application reads back as that byte.
struct Entry
{
    QByteArray path;
    QString name;
    struct stat st;

    QString shownPath() const { return pathShown(path); }
};

bool isBundle(const Entry &entry)
{
    struct stat st;
    return S_ISDIR(entry.st.st_mode) && entry.name.endsWith(u".app") && entry.name.size() > 4
        && ::stat((entry.path + "/Contents/Info.plist").constData(), &st) == 0 && S_ISREG(st.st_mode);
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

QJsonObject describe(const Entry &bundle, const QString &source)
{
    const QHash<QString, QString> plist =
        readInfoPlistStrings(QFile::decodeName(bundle.path + "/Contents/Info.plist"));
    const QString baseName = QFileInfo(bundle.name).completeBaseName();
    QString name = firstFilled(plist, {"CFBundleDisplayName", "CFBundleName"});
    if (name.isEmpty())
        name = baseName;
    return QJsonObject{
        {QStringLiteral("name"), name},
        {QStringLiteral("bundle_id"), firstFilled(plist, {"CFBundleIdentifier"})},
        {QStringLiteral("source"), source},
        {QStringLiteral("uninstall_name"), baseName},
        {QStringLiteral("path"), bundle.shownPath()},
        {QStringLiteral("size"), sizeText(bundleBytes(bundle.path))},
    };
}

// An executable ELF file carrying the AppImage signature ("AI" and the format's
// type, 1 or 2, in the ELF header's padding): a whole application in one file.
bool isAppImage(const Entry &entry)
{
    if (!S_ISREG(entry.st.st_mode) || ::access(entry.path.constData(), X_OK) != 0)
        return false;
    const int fd = ::open(entry.path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned char head[11];
    const bool read = ::read(fd, head, sizeof head) == ssize_t(sizeof head);
    ::close(fd);
    return read && head[0] == 0x7f && head[1] == 'E' && head[2] == 'L' && head[3] == 'F' && head[8] == 'A'
        && head[9] == 'I' && (head[10] == 1 || head[10] == 2);
}

QJsonObject describeAppImage(const Entry &file, const QString &source)
{
    const QFileInfo info(file.name);
    const QString base = info.suffix().compare(u"AppImage", Qt::CaseInsensitive) == 0 ? info.completeBaseName()
                                                                                        : file.name;
    return QJsonObject{
        {QStringLiteral("name"), appImageName(file.name)},
        {QStringLiteral("bundle_id"), QString()},
        {QStringLiteral("source"), source},
        {QStringLiteral("uninstall_name"), base},
        {QStringLiteral("path"), file.shownPath()},
        {QStringLiteral("size"), sizeText(bundleBytes(file.path))},
    };
}

// Folders and regular files, hidden ones and links left out, in name order.
QList<Entry> sortedEntries(const QByteArray &path)
{
    QList<Entry> entries;
    DIR *dir = ::opendir(path.constData());
    if (!dir)
        return entries;
    while (const dirent *d = ::readdir(dir)) {
        if (d->d_name[0] == '.')
            continue;
        Entry entry{path + '/' + d->d_name, pathShown(QByteArrayView(d->d_name)), {}};
        if (::fstatat(::dirfd(dir), d->d_name, &entry.st, AT_SYMLINK_NOFOLLOW) == 0
            && (S_ISDIR(entry.st.st_mode) || S_ISREG(entry.st.st_mode)))
            entries.append(entry);
    }
    ::closedir(dir);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return entries;
}

// Applications directly in the folder, and in its subfolders one level down (such as
// a "Utilities" folder), never inside a bundle.
void collect(const AppFolder &folder, const QByteArray &path, int depth, QJsonArray &out)
{
    for (const Entry &entry : sortedEntries(path)) {
        if (S_ISDIR(entry.st.st_mode)) {
            if (isBundle(entry))
                out.append(describe(entry, folder.source));
            else if (depth == 0 && !entry.name.endsWith(u".app"))
                collect(folder, entry.path, depth + 1, out);
        } else if (folder.appImages && isAppImage(entry)) {
            out.append(describeAppImage(entry, folder.source));
        }
    }
}

} // namespace

QList<AppFolder> appFolders(const QString &systemApps, const QString &userApps)
{
    return {
        {systemApps.isEmpty() ? Places::systemApplications() : systemApps, QStringLiteral("System"), false},
        {userApps.isEmpty() ? Places::userApplications() : userApps, QStringLiteral("User"), true},
    };
}

QJsonArray listApplications(const QList<AppFolder> &folders)
{
    QJsonArray out;
    for (const AppFolder &folder : folders)
        collect(folder, QFile::encodeName(QDir::cleanPath(folder.path)), 0, out);
    return out;
}

QString appImageName(const QString &fileName)
{
    QString base = fileName;
    if (base.endsWith(QLatin1String(".AppImage"), Qt::CaseInsensitive))
        base.chop(9);
    // Names run "Tool-1.4.2-x86_64", "Tool_v2_amd64", "tool-linux-x86_64", "Tool 3":
    // the name is what comes before the first version, platform or architecture part.
    // "x86_64" splits at its underscore; its "x86" ends the name.
    static const QRegularExpression separators(QStringLiteral("[-_ .]"));
    static const QRegularExpression version(QStringLiteral("^[vV]?[0-9]+(\\.[0-9A-Za-z+~]+)*$"));
    static const QStringList platformParts{
        QStringLiteral("x86"),     QStringLiteral("x64"),    QStringLiteral("amd64"),  QStringLiteral("i386"),
        QStringLiteral("i686"),    QStringLiteral("aarch64"), QStringLiteral("arm64"), QStringLiteral("armhf"),
        QStringLiteral("armv7l"),  QStringLiteral("universal"), QStringLiteral("linux"), QStringLiteral("linux64"),
        QStringLiteral("gnu"),     QStringLiteral("glibc"),  QStringLiteral("musl"),   QStringLiteral("appimage"),
    };
    qsizetype end = 0;
    for (qsizetype start = 0; start <= base.size();) {
        const qsizetype next = base.indexOf(separators, start);
        const qsizetype stop = next < 0 ? base.size() : next;
        const QString part = base.mid(start, stop - start);
        if (start > 0 && (version.match(part).hasMatch() || platformParts.contains(part, Qt::CaseInsensitive)))
            break;
        end = stop;
        if (next < 0)
            break;
        start = next + 1;
    }
    const QString name = base.left(end).trimmed();
    return name.isEmpty() ? base : name;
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
    return bundleBytes(QFile::encodeName(path));
}

qint64 bundleBytes(const QByteArray &path)
{
    t_walkBytes = 0;
    nftw(path.constData(), addRegularFile, maxOpenDescriptors, FTW_PHYS | FTW_ACTIONRETVAL);
    return t_walkBytes;
}
