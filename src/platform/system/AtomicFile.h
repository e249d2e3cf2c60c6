#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Replaces a file with new content as one step: the pieces go into a temporary file of the same folder (mode
// 0600: every file the program writes may hold secrets), each write's length and the final flush to disk are
// checked, and only then is the temporary file renamed over the old one. On any failure the temporary file is
// removed, the old file is left byte for byte as it was, and the result is false.
//
// A plain QSaveFile is not enough: on a full disk its commit() reports success after a failed final flush and
// renames a short file over the good one.
bool WriteFileAtomically(const std::string &path, std::initializer_list<std::string_view> pieces);

inline bool WriteFileAtomically(const std::string &path, std::string_view content)
{
    return WriteFileAtomically(path, {content});
}
