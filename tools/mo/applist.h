#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>

struct AppFolder
{
    QString path;   // a folder holding "<name>.app" bundles
    QString source; // the label every application found there carries
    bool appImages = false; // AppImage files count as applications here too

    bool operator==(const AppFolder &) const = default;
};

// The system's applications folder, then the user's, where AppImages are looked for too.
QList<AppFolder> appFolders(const QString &systemApps, const QString &userApps);

// One JSON object per application bundle (a "<name>.app" folder holding
// "Contents/Info.plist") and, where the folder says so, per AppImage file, in each
// folder and in its direct subfolders, folder by folder, each folder in name order.
// An AppImage has no bundle identifier; its size is the file's. Symbolic links are
// never followed.
QJsonArray listApplications(const QList<AppFolder> &folders);

// An AppImage's name: its file name without the extension, version, platform and
// architecture ("Tool-1.4.2-x86_64.AppImage" and "tool-linux-x86_64.appimage" are
// "Tool" and "tool").
QString appImageName(const QString &fileName);

// Bytes in decimal units with the unit after a blank, as the application reads it
// back: "512 B", "12.3 KB", "4.5 MB", "1.25 GB", "2.10 TB".
QString sizeText(qint64 bytes);

// Allocated bytes of the regular files below a folder (or of the file itself), links
// not followed.
qint64 bundleBytes(const QString &path);
qint64 bundleBytes(const QByteArray &path);
