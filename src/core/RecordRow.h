#pragma once

#include <array>
#include <cstddef>
#include <string>

// One account entry: its eight GBK texts in file order, which is also the order of table columns 2 to 9.
struct RecordRow
{
    static constexpr std::size_t textCount = 8;
    std::array<std::string, textCount> texts;

    bool operator==(const RecordRow &) const = default;
};

// Positions in RecordRow::texts.
enum RecordText : std::size_t {
    categoryText = 0,
    accountText,
    passwordText,
    phoneText,
    emailText,
    note1Text,
    note2Text,
    addressText,
};
