/*
 * Swaps a password column's texts for the mask text and back again. The real passwords are kept in
 * hidden, and each one is wiped before it is dropped.
 */
#include "core/PasswordMask.h"

#include "core/SessionSecrets.h"

#include <algorithm>

void MaskPasswords(std::vector<std::string> &column, std::vector<std::string> &hidden)
{
    for (std::string &password : hidden) {
        WipeText(password);
    }
    hidden.clear();
    hidden.reserve(column.size());
    for (std::string &cell : column) {
        hidden.push_back(std::move(cell));
        cell = maskedPasswordText;
    }
}

void UnmaskPasswords(std::vector<std::string> &column, std::vector<std::string> &hidden)
{
    // Only the shorter of the two lengths is restored; any hidden passwords beyond the column are
    // wiped and not put back.
    const std::size_t back = std::min(column.size(), hidden.size());
    for (std::size_t i = 0; i < back; ++i) {
        column[i] = std::move(hidden[i]);
    }
    for (std::string &password : hidden) {
        WipeText(password);
    }
    hidden.clear();
}
