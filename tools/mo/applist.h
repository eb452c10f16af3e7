#pragma once

#include "core/programname.h"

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

// The system's applications folder, then the user's and the folder AppImage managers
// use, where AppImages are looked for too.
QList<AppFolder> appFolders(const QString &systemApps, const QString &userApps);

// One JSON object per application bundle (a "<name>.app" folder holding
// "Contents/Info.plist") and, where the folder says so, per AppImage file, in each
// folder and in its direct subfolders, folder by folder, each folder in name order.
// An AppImage has no bundle identifier; its size is the file's. Symbolic links are
// never followed. Then, unless `launchers` is empty, each AppImage in the home that a
// launcher entry of that folder starts (Exec or TryExec), where the path guard allows
// its removal. Each file is listed once.
QJsonArray listApplications(const QList<AppFolder> &folders, const QString &launchers = {});

// Bytes in decimal units with the unit after a blank, as the application reads it
// back: "512 B", "12.3 KB", "4.5 MB", "1.25 GB", "2.10 TB".
QString sizeText(qint64 bytes);

// Allocated bytes of the regular files below a folder (or of the file itself), as the
// application measures sizes: links not followed, a file with several names once.
qint64 bundleBytes(const QByteArray &path);
