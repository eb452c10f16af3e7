#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString homePath()
{
    return QDir::homePath();
}

QString logsDir()
{
    return homePath() + QStringLiteral("/Library/Logs/Tovik");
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
    // A relative XDG_DATA_HOME is invalid under the XDG base-directory rules and is ignored.
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!dataHome.isEmpty() && QDir::isAbsolutePath(dataHome))
        return QDir::cleanPath(dataHome) + QStringLiteral("/Trash");
    return homePath() + QStringLiteral("/.local/share/Trash");
}
