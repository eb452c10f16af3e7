#pragma once

#include "core/installation.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// The files of program folders, by file name. Whether each is a program is asked only
// when its name matters (stillInstalledBesides()): a folder such as /usr/bin holds thousands.
QList<Installation> programsIn(const QStringList &folders);

// The one-file applications kept in these folders and, inside the home, in their
// subfolders three levels down: files named "*.AppImage" in any letter case, and in the
// home also programs that carry an AppImage's header, by file name and by the name the
// file name reduces to. Hidden files and folders reached through a link are left out.
QList<Installation> appImagesIn(const QStringList &folders);

// A folder itself, not a link to one.
bool isRealFolder(const QByteArray &path);

// The file the path leads to, every link on the way resolved; empty when there is none.
QByteArray realFile(const QByteArray &path);

// The installation still is one, and is not the application itself (whose real file is
// `appReal`) reached by another path, such as a link to it on PATH: an executable for a
// program, any file for an AppImage.
bool stillInstalledBesides(const Installation &installation, const QByteArray &appReal);
