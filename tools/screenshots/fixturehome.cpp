#include "fixturehome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr double MB = 1'000'000;

// The bytes a fixture file of the given size takes. TOVIK_FIXTURE_SCALE (a fraction
// such as 0.05) shrinks every file, for runs that only need each view drawn and
// should not take gigabytes of disk; the pictures then show smaller figures.
qint64 fixtureBytes(double megabytes)
{
    static const double scale = [] {
        bool ok = false;
        const double value = qEnvironmentVariable("TOVIK_FIXTURE_SCALE").toDouble(&ok);
        return ok && value > 0 && value <= 1 ? value : 1.0;
    }();
    return qint64(megabytes * MB * scale);
}

struct FixtureFile
{
    const char *path; // relative to the home folder
    double megabytes;
    int ageDays;
};

// Laid out as a home of this platform is: caches in ~/.cache, configuration in
// ~/.config, data in ~/.local/share, one-file applications in ~/Applications.
// Chosen so that every row the scanners offer clears their 1 MB floor, except the
// few that show the floor at work (a small cache, a small project).
constexpr FixtureFile homeFiles[] = {
    // Caches, one folder per application; go-build is a row of its own.
    {".cache/google-chrome/Default/Cache/Cache_Data/data_1", 214, 1},
    {".cache/google-chrome/Default/Code Cache/js/index", 96, 1},
    {".cache/spotify/Data/storage.bin", 180, 4},
    {".cache/pip/http-v2/wheels.bin", 64, 30},
    {".cache/Homebrew/downloads/3f1c2e--gh_2.63.0_linux_amd64.deb", 42, 60},
    {".cache/JetBrains/IntelliJIdea2024.3/caches/content.dat", 120, 6},
    {".cache/mozilla/firefox/k2x9.default-release/cache2/entries/blob", 18, 2},
    {".cache/Nimbus Notes/Cache.db", 26, 9},
    {".cache/pixelmate/thumbnails.bin", 48, 14},
    {".cache/fontconfig/cache-9", 0.2, 3},
    {".cache/go-build/00/a1b2c3-d", 52, 5},
    {".cache/go-build/7f/e4d5c6-d", 43, 5},
    {".local/state/tovik/crashes.log", 0.01, 20},
    {".npm/_cacache/content-v2/sha512/4e/9a/package.tgz", 210, 8},
    {".gradle/caches/modules-2/files-2.1/kotlin-stdlib.jar", 88, 40},

    // Projects with their build folders (and a version-control folder that is never counted).
    {"Projects/storefront/package.json", 0.004, 3},
    {"Projects/storefront/node_modules/next/dist/compiled.js", 118, 3},
    {"Projects/storefront/node_modules/react-dom/cjs/react-dom.development.js", 86, 3},
    {"Projects/storefront/node_modules/@swc/core-linux-x64-gnu/swc.node", 56, 3},
    {"Projects/storefront/.next/cache/webpack/client-production/0.pack", 48, 3},
    {"Projects/storefront/.git/objects/pack/pack-1.pack", 30, 3},
    {"Development/ledger-rs/Cargo.toml", 0.002, 41},
    {"Development/ledger-rs/target/debug/deps/libledger.rlib", 260, 41},
    {"Development/ledger-rs/target/release/ledger", 150, 41},
    {"GitHub/weather-kit/Package.swift", 0.002, 120},
    {"GitHub/weather-kit/.build/x86_64-unknown-linux-gnu/debug/WeatherKit.build/objects", 96, 120},
    {"code/ml-notebooks/.venv/lib/python3.12/site-packages/torch/lib/libtorch_cpu.so", 170, 12},
    {"repos/android-client/.gradle/8.5/executionHistory/executionHistory.bin", 38, 200},
    {"repos/android-client/build/intermediates/dex/debug/classes.dex", 112, 200},
    {"Projects/dotfiles/build/out.txt", 0.4, 90},

    // Installers and other downloads.
    {"Downloads/code_1.96.0-1733888194_amd64.deb", 102, 20},
    {"Downloads/zoom_x86_64.rpm", 58, 130},
    // A package whose name holds a right-to-left override, so that it would read as
    // "holidaybed.jpg" if the override were obeyed; and one named in Hebrew.
    {"Downloads/holiday\xE2\x80\xAEgpj.deb", 120, 4},
    {"Downloads/\xD7\x97\xD7\x91\xD7\x99\xD7\x9C\xD7\x94-2.1.deb", 36, 9},
    {"Downloads/ubuntu-24.04.1-desktop-amd64.iso", 380, 95},
    {"Downloads/Quarterly report Q3.pdf", 4, 200},
    {"Downloads/site-photos.zip", 146, 160},
    {"Desktop/org.pixelmate.Editor.flatpakref", 0.002, 2},
    {"Desktop/pixelmate_5.0_amd64.snap", 74, 2},

    // Documents, pictures and films, for the storage analysis.
    {"Documents/Taxes 2025.pdf", 2, 60},
    {"Documents/Thesis/draft-v7.odt", 6, 30},
    // A folder whose long name fills the breadcrumb of the narrowest window.
    {"Documents/Thesis/Field recordings and transcripts from the coastal interviews, second season (unedited)/"
     "interview-04.flac", 9, 30},
    {"Videos/holiday-2026.mkv", 310, 120},
    {"Pictures/Camera/IMG_0412.jpg", 200, 100},
    {"Pictures/Camera/IMG_0413.jpg", 40, 100},
    {"Music/Demo Song.flac", 64, 300},

    // What the applications below left in the configuration, data and state folders.
    {".local/share/Nimbus Notes/notes.db", 64, 1},
    {".config/Nimbus Notes/settings.json", 0.008, 1},
    // Pixelmate names its folders in lower case, as applications here do.
    {".local/share/pixelmate/Brushes/brushes.pack", 90, 14},
    {".config/pixelmate/pixelmate.conf", 0.012, 14},
    {".local/state/pixelmate/session.log", 1.1, 14},
    {".local/share/icons/hicolor/256x256/apps/appimagekit_pixelmate.png", 0.06, 14},
    {".local/share/Quillwriter/Drafts/drafts.sqlite", 12, 70},
    {".config/Quillwriter/config.json", 0.004, 70},
};

// Build folders are dated by their own modification time, which writing inside them resets.
constexpr FixtureFile folderAges[] = {
    {"Projects/storefront/node_modules", 0, 3},
    {"Projects/storefront/.next", 0, 3},
    {"Development/ledger-rs/target", 0, 41},
    {"GitHub/weather-kit/.build", 0, 120},
    {"code/ml-notebooks/.venv", 0, 12},
    {"repos/android-client/.gradle", 0, 200},
    {"repos/android-client/build", 0, 200},
    {"Projects/dotfiles/build", 0, 90},
};

// One-file applications (AppImages) in ~/Applications, as a user keeps them by hand.
struct FixtureApp
{
    const char *file; // under ~/Applications
    double megabytes;
};

// Two copies of Nimbus Notes share their name, so its leftovers show as shared.
constexpr FixtureApp apps[] = {
    {"Nimbus Notes-3.2.1-x86_64.AppImage", 140},
    {"Pixelmate-5.0-x86_64.AppImage", 210},
    {"Quillwriter-1.8.4.AppImage", 36},
    {"Older/Nimbus Notes-2.9.0-x86_64.AppImage", 118},
};

struct TrashedItem
{
    const char *name;      // the entry in files/
    const char *origin;    // where it was, relative to the home folder
    const char *inside;    // a file inside the entry when it is a folder, else empty
    double megabytes;
    int ageDays;
};

constexpr TrashedItem trashed[] = {
    {"old-keynote-export.mkv", "Videos/old-keynote-export.mkv", "", 220, 9},
    {"Screenshot from 2026-11-02 10-14-22.png", "Pictures/Screenshots/Screenshot from 2026-11-02 10-14-22.png", "", 3.2,
     30},
    {"unused-assets", "Projects/storefront/unused-assets", "hero-video.webm", 41, 2},
};

bool setAge(const QString &path, int ageDays)
{
    const time_t when = time(nullptr) - time_t(ageDays) * 86400;
    const timespec times[2] = {{when, 0}, {when, 0}};
    return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// A file of the given size whose blocks are really allocated: a sparse file would
// count as nearly nothing.
bool putFile(const QString &path, qint64 bytes, int ageDays)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    const int fd = open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = bytes <= 0 || posix_fallocate(fd, 0, bytes) == 0;
    if (!ok) {
        // File systems without fallocate get the bytes written out.
        static const QByteArray chunk(1 << 20, 'x');
        ok = true;
        for (qint64 left = bytes; ok && left > 0; left -= chunk.size())
            ok = write(fd, chunk.constData(), size_t(std::min<qint64>(left, chunk.size()))) > 0;
    }
    close(fd);
    return ok && setAge(path, ageDays);
}

bool writeText(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream(&file) << text;
    return true;
}

// An executable ELF file carrying the AppImage signature at its start.
bool putApp(const QString &home, const FixtureApp &app)
{
    const QString path = home + QStringLiteral("/Applications/") + QLatin1String(app.file);
    if (!putFile(path, fixtureBytes(app.megabytes), 45))
        return false;
    static const char header[] = "\x7f" "ELF\x02\x01\x01\x00" "AI\x02";
    const int fd = open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = pwrite(fd, header, sizeof header - 1, 0) == ssize_t(sizeof header - 1);
    close(fd);
    return written && chmod(QFile::encodeName(path).constData(), 0755) == 0 && setAge(path, 45);
}

// The menu entry an AppImage integration tool made for Pixelmate, naming its file.
bool putLauncherEntry(const QString &home)
{
    const QString app = home + QStringLiteral("/Applications/Pixelmate-5.0-x86_64.AppImage");
    return writeText(home + QStringLiteral("/.local/share/applications/appimagekit_pixelmate.desktop"),
                     QStringLiteral("[Desktop Entry]\nType=Application\nName=Pixelmate\n"
                                    "Exec=\"%1\" %U\nIcon=appimagekit_pixelmate\nCategories=Graphics;\n")
                         .arg(app));
}

bool putTrashed(const QString &home, const QString &trashDir, const TrashedItem &item)
{
    const QString entry = trashDir + QStringLiteral("/files/") + QLatin1String(item.name);
    const bool isFolder = *item.inside != '\0';
    const QString file = isFolder ? entry + QLatin1Char('/') + QLatin1String(item.inside) : entry;
    const QString origin = home + QLatin1Char('/') + QLatin1String(item.origin);
    const QString deleted =
        QDateTime::currentDateTime().addDays(-item.ageDays).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    return putFile(file, fixtureBytes(item.megabytes), item.ageDays)
        && writeText(trashDir + QStringLiteral("/info/") + QLatin1String(item.name) + QStringLiteral(".trashinfo"),
                     QStringLiteral("[Trash Info]\nPath=%1\nDeletionDate=%2\n")
                         .arg(QString::fromLatin1(QUrl::toPercentEncoding(origin, "/")), deleted));
}

} // namespace

bool buildFixtureHome(const QString &home, const QString &trashDir)
{
    bool ok = true;
    auto check = [&ok](bool made, const QString &what) {
        if (!made) {
            std::fprintf(stderr, "tovik-screenshots: could not make %s: %s\n", qPrintable(what), strerror(errno));
            ok = false;
        }
    };
    for (const FixtureFile &file : homeFiles) {
        const QString path = home + QLatin1Char('/') + QString::fromUtf8(file.path);
        check(putFile(path, fixtureBytes(file.megabytes), file.ageDays), path);
    }
    for (const FixtureApp &app : apps)
        check(putApp(home, app), QLatin1String(app.file));
    check(putLauncherEntry(home), QStringLiteral("the launcher entry"));
    for (const TrashedItem &item : trashed)
        check(putTrashed(home, trashDir, item), QLatin1String(item.name));
    for (const FixtureFile &folder : folderAges) {
        const QString path = home + QLatin1Char('/') + QLatin1String(folder.path);
        check(setAge(path, folder.ageDays), path);
    }
    return ok;
}
