#pragma once

#include <string>

// How an address of the records table is opened.
enum class AddressKind {
    Web,        // "http://", "https://" or "www." (any letter case): the desktop's browser
    Executable, // an existing executable regular file, by absolute path: started directly
    LocalPath,  // an existing other file or folder, by absolute path: its desktop application
    Other,      // anything else: handed to the desktop as the user typed it
};

// Paths must be absolute: the program never resolves a file against the current directory, which file dialogs
// move about.
AddressKind ClassifyAddress(const std::string &gbk);
