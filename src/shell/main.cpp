#include "singleinstance.h"
#include "tovikapp.h"

#include <QApplication>
#include <QIcon>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TovikPlugin)

int main(int argc, char *argv[])
{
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
