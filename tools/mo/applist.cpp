#include "applist.h"

#include "core/launcherfiles.h"
#include "core/pathsafety.h"
#include "core/sizes.h"
#include "platform/direntries.h"
#include "platform/ownfile.h"
#include "platform/pathtext.h"
#include "platform/plistreader.h"
#include "platform/places.h"
#include "platform/uniquefd.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

QString firstFilled(const QVariantMap &plist, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const QString value = PlistReader::text(plist, QString::fromLatin1(key)).value_or(QString()).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return {};
}

QJsonObject describe(const Entry &bundle, const QString &source)
{
    // Read by the bundle's own bytes: its name need not be UTF-8.
    const QVariantMap plist = PlistReader::readDictionary(bundle.path + "/Contents/Info.plist");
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

// An ELF file carrying the AppImage signature ("AI" and the format's type, 1 or 2, in
// the ELF header's padding): a whole application in one file. The signature makes one,
// not the run bit: a browser saves a download without it, and the file is no less the
// application the user keeps there.
bool isAppImage(const Entry &entry)
{
    if (!S_ISREG(entry.st.st_mode))
        return false;
    const UniqueFd fd(openPlainFileAt(AT_FDCWD, entry.path.constData(), O_RDONLY));
    unsigned char head[11];
    if (!fd || ::read(fd.get(), head, sizeof head) != ssize_t(sizeof head))
        return false;
    return head[0] == 0x7f && head[1] == 'E' && head[2] == 'L' && head[3] == 'F' && head[8] == 'A' && head[9] == 'I'
        && (head[10] == 1 || head[10] == 2);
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
    const UniqueFd dir(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir)
        return entries;
    for (const QByteArray &name : DirEntries::names(dir.get())) {
        if (name.startsWith('.'))
            continue;
        Entry entry{path + '/' + name, pathShown(name), {}};
        if (::fstatat(dir.get(), name.constData(), &entry.st, AT_SYMLINK_NOFOLLOW) == 0
            && (S_ISDIR(entry.st.st_mode) || S_ISREG(entry.st.st_mode)))
            entries.append(entry);
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return entries;
}

// Each file listed once, whichever folder or launcher entry leads to it.
using Listed = QSet<std::pair<dev_t, ino_t>>;

bool firstListing(const Entry &entry, Listed &listed)
{
    const std::pair<dev_t, ino_t> id{entry.st.st_dev, entry.st.st_ino};
    if (listed.contains(id))
        return false;
    listed.insert(id);
    return true;
}

// Applications directly in the folder, and in its subfolders one level down (such as
// a "Utilities" folder), never inside a bundle.
void collect(const AppFolder &folder, const QByteArray &path, int depth, Listed &listed, QJsonArray &out)
{
    for (const Entry &entry : sortedEntries(path)) {
        if (S_ISDIR(entry.st.st_mode)) {
            if (isBundle(entry))
                out.append(describe(entry, folder.source));
            else if (depth == 0 && !entry.name.endsWith(u".app"))
                collect(folder, entry.path, depth + 1, listed, out);
        } else if (folder.appImages && isAppImage(entry) && firstListing(entry, listed)) {
            out.append(describeAppImage(entry, folder.source));
        }
    }
}

// No link from the home down to the item: a link could lead out of the home.
bool noLinkBelow(const QByteArray &home, const QByteArray &path)
{
    for (qsizetype slash = path.indexOf('/', home.size()); ; slash = path.indexOf('/', slash + 1)) {
        struct stat st;
        const QByteArray step = slash < 0 ? path : path.first(slash);
        if (::lstat(step.constData(), &st) != 0 || S_ISLNK(st.st_mode))
            return false;
        if (slash < 0)
            return true;
    }
}

// An AppImage is installed wherever the user keeps it and made a launcher entry for
// it. Only one inside the home, with no link on the way, and that the path guard lets
// go: the list offers nothing for removal that the removal would refuse.
void collectLaunched(const QString &launchers, Listed &listed, QJsonArray &out)
{
    const QByteArray home = QFile::encodeName(QDir::cleanPath(Places::home())) + '/';
    for (const QByteArray &program : launchedPrograms(launchers)) {
        if (!program.startsWith(home) || program.contains("/../") || program.contains("/./")
            || !noLinkBelow(home, program) || safetyProblem(program))
            continue;
        Entry entry{program, pathShown(program.mid(program.lastIndexOf('/') + 1)), {}};
        if (::lstat(program.constData(), &entry.st) == 0 && isAppImage(entry) && firstListing(entry, listed))
            out.append(describeAppImage(entry, QStringLiteral("User")));
    }
}

} // namespace

QList<AppFolder> appFolders(const QString &systemApps, const QString &userApps)
{
    QList<AppFolder> folders{
        {systemApps.isEmpty() ? Places::systemApplications() : systemApps, QStringLiteral("System"), false},
        {userApps.isEmpty() ? Places::userApplications() : userApps, QStringLiteral("User"), true},
    };
    if (const QString appImages = Places::userAppImages(); !appImages.isEmpty())
        folders.append({appImages, QStringLiteral("User"), true});
    return folders;
}

QJsonArray listApplications(const QList<AppFolder> &folders, const QString &launchers)
{
    QJsonArray out;
    Listed listed;
    for (const AppFolder &folder : folders)
        collect(folder, QFile::encodeName(QDir::cleanPath(folder.path)), 0, listed, out);
    if (!launchers.isEmpty())
        collectLaunched(launchers, listed, out);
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

qint64 bundleBytes(const QByteArray &path)
{
    return measure(path).bytes;
}
