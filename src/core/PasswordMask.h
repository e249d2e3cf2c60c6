#pragma once

#include <string>
#include <vector>

// The password column's hidden and shown states. While hidden, entry i of the hidden list is the real password of
// row i and every row shows the mask, whatever its password; showing puts the entries back and empties the list.

// What the password column shows while the passwords are hidden: eleven asterisks.
inline constexpr const char maskedPasswordText[] = "***********";

// Hides: the list is started afresh with the column's texts, in row order, and every cell becomes the mask.
void MaskPasswords(std::vector<std::string> &column, std::vector<std::string> &hidden);

// Shows: entry i goes back into row i for every entry that has a row (rows edited while hidden get their hidden
// password back; entries beyond the last row are dropped), then the list is wiped and emptied.
void UnmaskPasswords(std::vector<std::string> &column, std::vector<std::string> &hidden);
