#include "singleinstance.h"
#include "tovikapp.h"

#include "platform/homeowner.h"
#include "platform/rootenvironment.h"

#include <QApplication>
#include <QIcon>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <optional>

Q_IMPORT_QML_PLUGIN(TovikPlugin)

int main(int argc, char *argv[])
{
    // Before Qt reads its folders: as root, Qt makes and follows them with root's rights.
    if (const std::optional<QString> problem = settleRootEnvironment()) {
        std::fprintf(stderr, "Tovik cannot start as root: %s.\n", qPrintable(*problem));
        return 1;
    }
    // Before anything is written: as root over a user's home, every file we write there
    // (settings, run marker, crash log) would be root's, written through whatever that
    // user has put in its place.
    if (folderOfAnotherUser()) {
        std::fputs("Tovik runs as the owner of its home folder and asks for administrator rights itself when an "
                   "item needs them.\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tovik"));
    QApplication::setOrganizationName(QStringLiteral("Tovik"));
    // Matches the windows to the installed launcher entry and its icon.
    const QString appId = QStringLiteral("org.tovik.Tovik");
    QGuiApplication::setDesktopFileName(appId);
    QGuiApplication::setWindowIcon(QIcon::fromTheme(appId));

    SingleInstance instance(QDBusConnection::sessionBus(), appId);
    if (instance.start() == SingleInstance::Role::Second)
        return 0;
    TovikApp tovik;
    if (!tovik.start())
        return 1;
    QObject::connect(&instance, &SingleInstance::activateRequested, &tovik, [&tovik] { tovik.openMainWindow(); });
    return QApplication::exec();
}
