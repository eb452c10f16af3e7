#pragma once

#include <QString>

#include <optional>

// Whether Tovik runs as the owner of the folders it keeps its own files in: the home
// folder and the XDG folders it writes into (configuration, state, data, cache). Run
// by root over another user's home (sudo -E), it would write root's files through
// whatever that user placed there; it asks for administrator rights itself instead.
// A folder that does not exist yet is judged by the home it will be made in.
//
// The first folder that belongs to another user, or none.
std::optional<QString> folderOfAnotherUser();
