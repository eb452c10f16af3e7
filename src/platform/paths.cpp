#include "platform/paths.h"

#include "platform/places.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString homePath()
{
    return Places::home();
}

QString logsDir()
{
    return Places::tovikLogs();
}

QString resourcesDir()
{
    // applicationDirPath() needs an application object; without one only the build
    // tree's copy can be found.
    if (QCoreApplication::instance()) {
        const QString installed = QDir::cleanPath(QCoreApplication::applicationDirPath()
                                                  + QStringLiteral("/../share/tovik"));
        if (QFileInfo(installed).isDir())
            return installed;
    }
    return QStringLiteral(TOVIK_BUILD_RESOURCES);
}

QString trashDir()
{
    return Places::trash();
}
