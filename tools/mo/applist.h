#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>

struct AppFolder
{
    QString path;   // a folder holding "<name>.app" bundles
    QString source; // the label every application found there carries

    bool operator==(const AppFolder &) const = default;
};

// The system's applications folder, then the user's ("Applications" in the home folder).
QList<AppFolder> appFolders(const QString &systemApps, const QString &userApps);

// One JSON object per application bundle (a "<name>.app" folder holding
// "Contents/Info.plist") in each folder and in its direct subfolders, folder by folder,
// each folder in name order. Symbolic links are never followed.
QJsonArray listApplications(const QList<AppFolder> &folders);

// Bytes in decimal units with the unit after a blank, as the application reads it
// back: "512 B", "12.3 KB", "4.5 MB", "1.25 GB", "2.10 TB".
QString sizeText(qint64 bytes);

// Allocated bytes of the regular files below a folder, links not followed.
qint64 bundleBytes(const QString &path);
