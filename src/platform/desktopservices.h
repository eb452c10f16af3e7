#pragma once

#include <QByteArray>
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
    // A file-manager window with the item selected in its folder. Paths are bytes: the
    // file manager is given an address made of them, so a name that is not UTF-8 shows
    // the file that has it.
    virtual void revealItem(const QByteArray &path);
    // A file-manager window showing the folder's contents.
    virtual void openFolder(const QByteArray &path);
    // Where the user lets Tovik read a folder it was kept out of. Here that is the
    // folder's own permissions, so the file manager shows it in its parent; nothing
    // for an empty path.
    void openAccessSettings(const QByteArray &blockedFolder);

    void setUrlOpener(std::function<bool(const QUrl &)> opener);

    // The file address of a path's bytes, each byte but the unreserved ones and "/"
    // percent-encoded as it is, never decoded to text on the way.
    static QString fileAddress(const QByteArray &path);

private:
    bool callFileManager(const QString &method, const QByteArray &path);
    void openAddress(const QString &address);

    std::function<bool(const QUrl &)> m_opener;
};
