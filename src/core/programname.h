#pragma once

#include <QString>

// An AppImage's name: its file name without the extension, version, platform and
// architecture, build commit, release channel and edition ("Tool-1.4.2-x86_64.AppImage",
// "tool-linux-x86_64.appimage", "Inkscape-e7c3feb-x86_64.AppImage" and
// "LibreOffice-still.basic-x86_64.AppImage" are "Tool", "tool", "Inkscape" and
// "LibreOffice"). The same rule drops the version of a program's name in a
// launcher entry ("MuseScore 3" is "MuseScore").
QString appImageName(const QString &fileName);

// A program's name however it is written: letter case, blanks, hyphens, underscores and
// dots left out, so that "OBS Studio", "obs-studio" and "OBS_Studio" are one name. A name
// that would keep fewer than three characters keeps its separators and only its case is
// folded: "x-z" is not the program "xz", nor "a.b" "ab".
QString foldedName(const QString &name);

// The name's letter case folded, each lone surrogate (a byte of a name that is not UTF-8,
// pathShown()) kept as it is, so that names that differ in their bytes still differ.
QString caseFoldedName(const QString &name);
