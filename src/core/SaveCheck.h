#pragma once

#include "core/RecordRow.h"

#include <cstddef>
#include <vector>

// What the save refuses before it asks anything, checked in this order: a category that begins with an ASCII
// digit anywhere in the table (the sort would file it wrongly), then the first category that is empty or holds
// an ASCII space (an imported empty value is two spaces).
enum class SaveRefusal {
    none,
    categoryStartsWithDigit,
    categoryIsEmpty,
};

struct SaveCheck
{
    SaveRefusal refusal = SaveRefusal::none;
    std::size_t row = 0; // 0-based row of the first empty category
};

SaveCheck CheckSaveable(const std::vector<RecordRow> &rows);
