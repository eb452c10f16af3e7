#pragma once

#include <QString>

// An AppImage's name: its file name without the extension, version, platform and
// architecture ("Tool-1.4.2-x86_64.AppImage" and "tool-linux-x86_64.appimage" are
// "Tool" and "tool"). The same rule drops the version of a program's name in a
// launcher entry ("MuseScore 3" is "MuseScore").
QString appImageName(const QString &fileName);
