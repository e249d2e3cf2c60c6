#pragma once

#include <string>

// The folder of a path ("." for a bare name).
std::string FolderOf(const std::string &path);

// Puts a folder's entries on disk, so that a rename into it is durable. A folder that cannot be synced (some file
// systems refuse) is no failure: the files in it are complete either way.
void SyncFolder(const std::string &folder);

// Renames a file to a name that must not exist yet, in one step: never replaces a file at to. False, changing
// nothing, when to exists or the rename fails.
bool RenameWithoutReplacing(const std::string &from, const std::string &to);

// Renames a file over another and syncs the folder, so that the new name is on disk when the call returns.
bool RenameDurably(const std::string &from, const std::string &to);
