/*
 * Runs the save's two checks in order and returns the first refusal, with the 0-based row for an
 * empty or spaced category, or none.
 */
#include "core/SaveCheck.h"

#include "core/CategorySort.h"

SaveCheck CheckSaveable(const std::vector<RecordRow> &rows)
{
    if (CategoryStartsWithDigit(rows)) {
        return {SaveRefusal::categoryStartsWithDigit, 0};
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string &category = rows[i].texts[categoryText];
        if (category.empty() || category.find(' ') != std::string::npos) {
            return {SaveRefusal::categoryIsEmpty, i};
        }
    }
    return {};
}
