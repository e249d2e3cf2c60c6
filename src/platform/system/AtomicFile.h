#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Replaces a file with new content as one step: the pieces go into a temporary file of the same folder that has no
// name while it is written (mode 0600: every file the program writes may hold secrets), each write's length and
// the final flush to disk are checked, and only then does the complete file get a temporary name and is renamed over
// the old one. On any failure the temporary file is gone, the old file is left byte for byte as it was, and the
// result is false.
//
// A process killed in the instant between the naming and the rename leaves a named temporary
// ("<name>.vdvtmp-XXXXXXXX"); RemoveStaleTemporaries removes it, and every write of a file first removes the stale
// temporaries of that file. A temporary is locked (flock) while its write runs, so another copy of the program never
// removes one that is still in use.
//
// A plain QSaveFile is not enough: on a full disk its commit() reports success after a failed final flush and
// renames a short file over the good one.
bool WriteFileAtomically(const std::string &path, std::initializer_list<std::string_view> pieces);

inline bool WriteFileAtomically(const std::string &path, std::string_view content)
{
    return WriteFileAtomically(path, {content});
}

// Removes the temporaries that interrupted writes left in the folder and that no running write holds. False when
// the folder could not be listed or a stale temporary could not be removed.
bool RemoveStaleTemporaries(const std::string &folder);

// The same for the temporaries of one file only (path is that file's path); the folder's other files are left
// alone. Best effort: what cannot be removed now stays for a later call.
void RemoveStaleTemporariesOf(const std::string &path);

// True when a name of the folder is one of the temporaries of WriteFileAtomically.
bool IsAtomicWriteTemporary(std::string_view fileName);
