#include "tovikapp.h"

#include <QApplication>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TovikPlugin)

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tovik"));
    QApplication::setOrganizationName(QStringLiteral("Tovik"));
    TovikApp tovik;
    if (!tovik.start())
        return 1;
    return QApplication::exec();
}
