#pragma once

#include <QString>

// Fills an empty home folder with what a developer's Mac holds after a year or two:
// caches and logs, projects with their build folders, installers in the download
// folders, a few applications with what they left under Library, and a Trash with
// items in the freedesktop layout under trashDir. Files take real disk blocks
// (fallocate), because every scanner counts allocated bytes; false when a file
// could not be made.
bool buildFixtureHome(const QString &home, const QString &trashDir);
