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

struct FixtureFile
{
    const char *path; // relative to the home folder
    double megabytes;
    int ageDays;
};

// Chosen so that every row the scanners offer clears their 1 MB floor, except the
// few that show the floor at work (a small cache, a small project).
constexpr FixtureFile homeFiles[] = {
    // Caches, one folder per application; go-build is a row of its own.
    {"Library/Caches/com.google.Chrome/Default/Cache/data_1", 214, 1},
    {"Library/Caches/com.google.Chrome/Default/Code Cache/js/index", 96, 1},
    {"Library/Caches/com.spotify.client/Data/storage.bin", 180, 4},
    {"Library/Caches/pip/http/wheels.bin", 64, 30},
    {"Library/Caches/Homebrew/downloads/3f1c2e--docker-4.36.0.dmg", 420, 60},
    {"Library/Caches/JetBrains/IntelliJIdea2024.3/caches/content.dat", 120, 6},
    {"Library/Caches/com.apple.Safari/WebKitCache/Version 16/blobs", 18, 2},
    {"Library/Caches/com.nimbus.notes/Cache.db", 26, 9},
    {"Library/Caches/com.pixelmate.editor/thumbnails.bin", 48, 14},
    {"Library/Caches/com.tiny.widget/prefs.cache", 0.2, 3},
    {"Library/Caches/go-build/00/a1b2c3-d", 52, 5},
    {"Library/Caches/go-build/7f/e4d5c6-d", 43, 5},
    {"Library/Logs/DiagnosticReports/Pixelmate-2026-11-30-101422.ips", 2.6, 14},
    {"Library/Logs/DiagnosticReports/Nimbus Notes-2026-12-02-084510.ips", 1.6, 12},
    {"Library/Logs/JetBrains/IntelliJIdea2024.3/idea.log", 9, 1},
    {"Library/Logs/Nimbus Notes/sync.log", 2.4, 1},
    {"Library/Logs/Tovik/crash.log", 1.5, 20},
    {"Library/Saved Application State/com.apple.Terminal.savedState/windows.plist", 1.3, 1},
    {"Library/Saved Application State/com.pixelmate.editor.savedState/windows.plist", 2.1, 14},
    {".npm/_cacache/content-v2/sha512/4e/9a/package.tgz", 210, 8},
    {"Library/Developer/Xcode/DerivedData/Harbor-fhqkzbxoaeuqcdgr/Build/Intermediates.noindex/obj.bin", 640, 2},
    {"Library/Developer/Xcode/DerivedData/Lighthouse-akrbcjdflwmvtz/Index.noindex/DataStore/records", 230, 35},
    {"Library/Developer/Xcode/iOS DeviceSupport/iPhone15,2 17.4 (21E219)/Symbols/dyld_shared_cache", 380, 240},

    // Projects with their build folders (and a version-control folder that is never counted).
    {"Projects/storefront/package.json", 0.004, 3},
    {"Projects/storefront/node_modules/next/dist/compiled.js", 118, 3},
    {"Projects/storefront/node_modules/react-dom/cjs/react-dom.development.js", 86, 3},
    {"Projects/storefront/node_modules/@swc/core-darwin-arm64/swc.node", 56, 3},
    {"Projects/storefront/.next/cache/webpack/client-production/0.pack", 48, 3},
    {"Projects/storefront/.git/objects/pack/pack-1.pack", 30, 3},
    {"Development/ledger-rs/Cargo.toml", 0.002, 41},
    {"Development/ledger-rs/target/debug/deps/libledger.rlib", 260, 41},
    {"Development/ledger-rs/target/release/ledger", 150, 41},
    {"GitHub/weather-kit/Package.swift", 0.002, 120},
    {"GitHub/weather-kit/.build/arm64-apple-macosx/debug/WeatherKit.build/objects", 96, 120},
    {"Code/ml-notebooks/.venv/lib/python3.12/site-packages/torch/lib/libtorch_cpu.dylib", 170, 12},
    {"repos/android-client/.gradle/8.5/executionHistory/executionHistory.bin", 38, 200},
    {"repos/android-client/build/intermediates/dex/debug/classes.dex", 112, 200},
    {"Projects/dotfiles/build/out.txt", 0.4, 90},

    // Installers and other downloads.
    {"Downloads/Figma-124.5.dmg", 96, 20},
    {"Downloads/Zoom.pkg", 58, 130},
    {"Downloads/ubuntu-24.04.1-desktop-amd64.iso", 380, 95},
    {"Downloads/Quarterly report Q3.pdf", 4, 200},
    {"Downloads/site-photos.zip", 146, 160},
    {"Desktop/Install Pixelmate.dmg", 74, 2},

    // Documents, pictures and films, for the storage analysis.
    {"Documents/Taxes 2025.pdf", 2, 60},
    {"Documents/Thesis/draft-v7.docx", 6, 30},
    {"Movies/holiday-2026.mov", 310, 120},
    {"Pictures/Photos Library.photoslibrary/database/Photos.sqlite", 40, 1},
    {"Pictures/Photos Library.photoslibrary/originals/0/IMG_0412.heic", 200, 100},
    {"Music/Logic/Demo Song.logicx", 64, 300},

    // What the applications below left under Library.
    {"Library/Application Support/Nimbus Notes/notes.db", 64, 1},
    {"Library/Preferences/com.nimbus.notes.plist", 0.008, 1},
    {"Library/Containers/com.nimbus.notes/Data/Library/index.bin", 12, 1},
    {"Library/Application Support/Pixelmate/Brushes/brushes.pack", 90, 14},
    {"Library/Preferences/com.pixelmate.editor.plist", 0.012, 14},
    {"Library/HTTPStorages/com.pixelmate.editor/httpstorages.sqlite", 1.1, 14},
    {"Library/Application Support/Quillwriter/Drafts/drafts.sqlite", 12, 70},
    {"Library/WebKit/com.quill.writer/WebsiteData/LocalStorage.db", 5, 70},
    {"Library/Preferences/com.quill.writer.plist", 0.004, 70},
};

// Build folders are dated by their own modification time, which writing inside them resets.
constexpr FixtureFile folderAges[] = {
    {"Projects/storefront/node_modules", 0, 3},
    {"Projects/storefront/.next", 0, 3},
    {"Development/ledger-rs/target", 0, 41},
    {"GitHub/weather-kit/.build", 0, 120},
    {"Code/ml-notebooks/.venv", 0, 12},
    {"repos/android-client/.gradle", 0, 200},
    {"repos/android-client/build", 0, 200},
    {"Projects/dotfiles/build", 0, 90},
};

struct FixtureApp
{
    const char *folder; // under ~/Applications
    const char *name;
    const char *bundleId;
    const char *version;
    double megabytes;
};

// Two copies of Nimbus Notes share their bundle identifier, so its leftovers show as shared.
constexpr FixtureApp apps[] = {
    {"Nimbus Notes.app", "Nimbus Notes", "com.nimbus.notes", "3.2.1", 140},
    {"Pixelmate.app", "Pixelmate", "com.pixelmate.editor", "5.0", 210},
    {"Quillwriter.app", "Quillwriter", "com.quill.writer", "1.8.4", 36},
    {"Utilities/Nimbus Notes.app", "Nimbus Notes", "com.nimbus.notes", "2.9.0", 118},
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
    {"old-keynote-export.mov", "Movies/old-keynote-export.mov", "", 220, 9},
    {"Screenshot 2026-11-02 at 10.14.22.png", "Desktop/Screenshot 2026-11-02 at 10.14.22.png", "", 3.2, 30},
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

QString infoPlist(const FixtureApp &app)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<plist version=\"1.0\">\n<dict>\n"
                          "\t<key>CFBundleName</key>\n\t<string>%1</string>\n"
                          "\t<key>CFBundleIdentifier</key>\n\t<string>%2</string>\n"
                          "\t<key>CFBundleShortVersionString</key>\n\t<string>%3</string>\n"
                          "\t<key>CFBundleExecutable</key>\n\t<string>%1</string>\n"
                          "</dict>\n</plist>\n")
        .arg(QLatin1String(app.name), QLatin1String(app.bundleId), QLatin1String(app.version));
}

bool putApp(const QString &home, const FixtureApp &app)
{
    const QString contents = home + QStringLiteral("/Applications/") + QLatin1String(app.folder) + QStringLiteral("/Contents");
    return writeText(contents + QStringLiteral("/Info.plist"), infoPlist(app))
        && putFile(contents + QStringLiteral("/MacOS/") + QLatin1String(app.name), qint64(app.megabytes * MB), 45);
}

bool putTrashed(const QString &home, const QString &trashDir, const TrashedItem &item)
{
    const QString entry = trashDir + QStringLiteral("/files/") + QLatin1String(item.name);
    const bool isFolder = *item.inside != '\0';
    const QString file = isFolder ? entry + QLatin1Char('/') + QLatin1String(item.inside) : entry;
    const QString origin = home + QLatin1Char('/') + QLatin1String(item.origin);
    const QString deleted =
        QDateTime::currentDateTime().addDays(-item.ageDays).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    return putFile(file, qint64(item.megabytes * MB), item.ageDays)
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
        const QString path = home + QLatin1Char('/') + QLatin1String(file.path);
        check(putFile(path, qint64(file.megabytes * MB), file.ageDays), path);
    }
    for (const FixtureApp &app : apps)
        check(putApp(home, app), QLatin1String(app.folder));
    for (const TrashedItem &item : trashed)
        check(putTrashed(home, trashDir, item), QLatin1String(item.name));
    for (const FixtureFile &folder : folderAges) {
        const QString path = home + QLatin1Char('/') + QLatin1String(folder.path);
        check(setAge(path, folder.ageDays), path);
    }
    return ok;
}
