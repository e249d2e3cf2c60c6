#pragma once

#include <optional>
#include <string>
#include <string_view>

// The address column's keywords: a few words that stand for the sign-in or home page of a well-known service.
// The table is tried in a fixed order; each entry hits when the cell's text contains either of its two keywords
// (exact bytes, letter case counts). Only the first entry that hits counts: when the text also contains that
// entry's exception, nothing changes and no later entry is tried.

// The page that replaces the whole cell text, or nothing when the text stays as typed.
std::optional<std::string> AddressKeywordPage(std::string_view cellText);
