/*
 * Collects the names an application goes by and, for one place of application data, the entries
 * named after them. applicationNames() runs every candidate name through addName(), which trims it
 * and keeps only the first spelling of each name, compared without case, and only names safe as a
 * file name component. namedLeftovers() lists the place's folder once, works out each entry's
 * shown text and stem, and keeps the stem only when the entry may be an application's own. It then
 * matches every name against those stems, and in the configuration folder also against KConfig's
 * file names. The lists of entries, shown texts and stems share one index.
 */
#include "namedleftovers.h"

#include "core/desktopentry.h"
#include "core/desktopshared.h"
#include "core/foldernames.h"
#include "core/installedprograms.h"
#include "core/launcherfiles.h"
#include "core/pathsafety.h"
#include "core/programname.h"
#include "core/uninstallapp.h"
#include "platform/pathtext.h"

#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <optional>

namespace {

void addName(QStringList &names, const QString &given)
{
    const QString name = given.trimmed();
    // The comparison ignores case, so "Krita" after "krita" adds nothing and the first spelling is
    // the one kept.
    const bool known = std::any_of(names.cbegin(), names.cend(), [&](const QString &n) {
        return n.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (!known && isSafeNameComponent(name))
        names.append(name);
}

bool isRegularFile(const QByteArray &path)
{
    struct stat st;
    // lstat, so a link to a file is not a regular file here.
    return ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// The entry's name without the place's prefix and suffix, when it has them.
std::optional<QString> stemOf(const QString &entry, const Places::AppDataPlace &place)
{
    // At least one character must remain between prefix and suffix. With prefix "." and an empty
    // suffix, ".foo" gives "foo", while "." gives nothing.
    if (entry.size() <= place.prefix.size() + place.suffix.size() || !entry.startsWith(place.prefix)
        || !entry.endsWith(place.suffix))
        return std::nullopt;
    return entry.sliced(place.prefix.size(), entry.size() - place.prefix.size() - place.suffix.size());
}

// Whether an entry of the place may be one application's at all, whatever its name.
bool mayBeOwn(const Places::AppDataPlace &place, const QString &entry, const QString &stem, const QByteArray &path)
{
    if (sharedByDesktop(stem) || sharedByDesktop(entry))
        return false;
    // Without a prefix, the desktop's shared names are the only exclusion.
    if (place.prefix.isEmpty())
        return true;
    // The home holds what the shell, the session and the user keep: only a folder a
    // program made, under a name long enough to be a program's.
    return stem.size() >= 3 && !wellKnownInHome(stem) && isRealFolder(path);
}

// "<name>rc", "<name>shortcutsrc" and "<name>.notifyrc": KConfig's files of a program.
bool isConfigFileOf(const QString &entry, const QString &name)
{
    for (const QLatin1String suffix : {QLatin1String("rc"), QLatin1String("shortcutsrc"), QLatin1String(".notifyrc")}) {
        // Case is ignored: for the name "kate", "katerc", "KateShortcutsrc" and "kate.notifyrc"
        // all match.
        if (entry.compare(name + suffix, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

QStringList applicationNames(const UninstallApp &app, const LauncherFiles &launcher)
{
    QStringList names;
    addName(names, app.name);
    const QByteArray &path = app.found.bytes();
    // When the path holds no '/', lastIndexOf gives -1 and mid(0) keeps the whole path.
    if (!path.endsWith(".app"))
        addName(names, appImageName(pathShown(path.mid(path.lastIndexOf('/') + 1))));
    for (const QString &name : launcher.names)
        addName(names, name);
    for (const QByteArray &file : launcher.entries) {
        if (const std::optional<DesktopEntry> entry = readDesktopEntry(file)) {
            addName(names, entry->name);
            addName(names, entry->startupWMClass);
            addName(names, iconName(entry->icon));
        }
    }
    return names;
}

QList<NamedLeftover> namedLeftovers(const Places::AppDataPlace &place, bool configFiles, const QStringList &names)
{
    QList<NamedLeftover> found;
    if (place.folder.isEmpty())
        return found;
    const QByteArray folder = QFile::encodeName(place.folder);
    const QList<QByteArray> entries = namesIn(folder);
    QStringList shown;
    QList<std::optional<QString>> stems;
    for (const QByteArray &entry : entries) {
        shown.append(pathShown(entry));
        const std::optional<QString> stem = stemOf(shown.last(), place);
        // An entry that cannot be one application's gets no stem, and every later loop skips it by
        // index.
        stems.append(stem && mayBeOwn(place, shown.last(), *stem, folder + '/' + entry) ? stem : std::nullopt);
    }
    for (const QString &name : names) {
        const QString folded = foldedName(name);
        // Pass 0 takes exact stems, and pass 1 takes those equal only once folded. This puts each
        // name's own spelling first, and an entry is added at most once per name.
        for (int pass = 0; pass < 2; ++pass) {
            for (qsizetype i = 0; i < entries.size(); ++i) {
                if (!stems.at(i))
                    continue;
                const bool exact = *stems.at(i) == name;
                if (pass == 0 ? exact : !exact && foldedName(*stems.at(i)) == folded)
                    found.append({folder + '/' + entries.at(i), {name, *stems.at(i)}});
            }
        }
        if (!configFiles)
            continue;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const QByteArray path = folder + '/' + entries.at(i);
            // A config file must also have passed stemOf() and mayBeOwn(), and must not be a link.
            if (stems.at(i) && isConfigFileOf(shown.at(i), name) && isRegularFile(path))
                found.append({path, {name}});
        }
    }
    return found;
}
