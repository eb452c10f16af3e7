#pragma once

#include "core/uninstallapp.h"
#include "platform/pathtext.h"

namespace tovik::test {

// An installed application as the tool would list it, for fixtures.
inline UninstallApp appFixture(const QString &name, const QString &bundleID, const QString &path)
{
    UninstallApp app;
    app.name = name;
    app.bundleID = bundleID;
    app.found = ScannedPath(pathBytesOf(path));
    app.source = QStringLiteral("user");
    app.uninstallName = name;
    app.size = QStringLiteral("1 MB");
    return app;
}

} // namespace tovik::test
