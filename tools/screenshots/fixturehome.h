#pragma once

#include <QString>

// Fills an empty home folder with what a developer's home holds after a year or two,
// laid out as on this platform: caches in ~/.cache, projects with their build
// folders, package files in the download folders, a few AppImages with what they
// left in the configuration and data folders, and a Trash with items in the
// freedesktop layout under trashDir. Files take real disk blocks
// (fallocate), because every scanner counts allocated bytes; false when a file
// could not be made.
bool buildFixtureHome(const QString &home, const QString &trashDir);
