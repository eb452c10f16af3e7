#pragma once

#include "platform/uniquefd.h"

#include <QByteArray>

#include <functional>

// Tovik's own folders: the state folder with the crash log, the interrupted-run marker
// and the in-place records, and the settings folder. Each is opened, and made where it
// is missing, through descriptors only, and every file in it is then made relative to
// the descriptor, never by the path again: between the start's look at the folders and
// the first write, another user who may write in a folder on the way could put their
// own folder, or a link, where Tovik's would be made.
//
// Root reaches the folder from "/" one folder at a time without following a link; every
// folder on the way is root's and stands where no one else may rename it (in a folder
// others may write, only the sticky bit keeps them from it). Any other user reaches the
// deepest folder that exists as the system resolves it (their own links lead where the
// start judged them to), which must be theirs or root's. What is missing below it is
// made with mkdirat() and opened without following a link, and must then be the user's
// own; root makes nothing in a folder that anyone else may write, where another user
// could make the same name first.
//
// The folder itself must be the user's, and nobody else may change its entries (an
// ordinary user's group may: with a private group of their own and the umask 002,
// every folder they make is so).
namespace OwnFolder {

// Called with the path of each folder make() has just made, before it is opened again:
// where another user would race to put their own folder or a link. Tests step in here.
using MadeHook = std::function<void(const QByteArray &path)>;

// The folder at `path`, opened for reading (to make, list and remove its files through),
// or -1 with errno: ENOENT when it does not exist, EPERM when it is not the user's own
// or the way to it is not as described above.
UniqueFd open(const QByteArray &path);

// The same, making the folder (0700) and those missing on the way to it (0755) first.
UniqueFd make(const QByteArray &path, const MadeHook &made = {});

} // namespace OwnFolder
