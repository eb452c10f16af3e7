#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

// Opening addresses and showing files in the file manager.
// Folders and items go to the freedesktop file manager over D-Bus; addresses go to
// the opener the shell installs (the platform layer has no GUI library), else to xdg-open.
// Virtual so that tests can record what would have been opened.
class DesktopServices : public QObject
{
    Q_OBJECT

public:
    explicit DesktopServices(QObject *parent = nullptr);

    virtual void openUrl(const QUrl &url);
    // A file-manager window with the item selected in its folder.
    virtual void revealItem(const QString &path);
    // A file-manager window showing the folder's contents.
    virtual void openFolder(const QString &path);
    // Where the user lets Tovik read a folder it was kept out of. Here that is the
    // folder's own permissions, so the file manager shows it in its parent; nothing
    // for an empty path.
    void openAccessSettings(const QString &blockedFolder);

    void setUrlOpener(std::function<bool(const QUrl &)> opener);

private:
    bool callFileManager(const QString &method, const QString &path);

    std::function<bool(const QUrl &)> m_opener;
};
