#pragma once

#include <QString>

// An AppImage's name: its file name without the extension, version, platform and
// architecture ("Tool-1.4.2-x86_64.AppImage" and "tool-linux-x86_64.appimage" are
// "Tool" and "tool"). The same rule drops the version of a program's name in a
// launcher entry ("MuseScore 3" is "MuseScore").
QString appImageName(const QString &fileName);

// A program's name however it is written: letter case, blanks, hyphens, underscores and
// dots left out, so that "OBS Studio", "obs-studio" and "OBS_Studio" are one name. A name
// that would keep fewer than three characters keeps its separators and only its case is
// folded: "x-z" is not the program "xz", nor "a.b" "ab".
QString foldedName(const QString &name);
