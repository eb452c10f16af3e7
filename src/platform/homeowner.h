#pragma once

#include <QString>

#include <optional>

#include <sys/types.h>

// Whether Tovik runs as the owner of the folders it keeps its own files in: the home
// folder and the XDG folders it writes into (configuration, state, data, cache). Run
// by root over another user's home (sudo -E), it would write root's files through
// whatever that user placed there; it asks for administrator rights itself instead.
//
// For any other user, an existing folder must be theirs where it leads; one not made
// yet will be made with their rights alone. For root, whose rights reach everywhere,
// a folder is root's when the whole way to it is: every folder from the root down
// is judged as it stands (lstat), none may be a link, each above it may belong to the
// user or to root (the folder of homes, the system's own folders), and the folder
// itself belongs to the user. One that does not exist yet is judged by its nearest
// existing ancestor, which is where it would be made. A folder that group or others
// may write is not root's: nothing missing may be made in it (another user could make
// it first), and an existing folder in it counts only where the sticky bit keeps others
// from renaming it. Tovik's own folders are then made and opened through descriptors
// (OwnFolder), never by path after this look.
//
// The first folder that is not the user's, or none. Asked before anything is created
// or opened.
std::optional<QString> folderOfAnotherUser();
// The same for another user than the one running, as when judging a home for it.
std::optional<QString> folderOfAnotherUser(uid_t user);
