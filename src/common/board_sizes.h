// The board sizes a game is dealt in, in the order of the board_size
// setting. The menu's labels, the shell's columns and rows and the settings
// file's range all come from this one table, so a size is added here alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct BoardSize {
    const char *label; // as the menu shows it: the columns, "x", the rows
    int cols;
    int rows;
};

constexpr std::array<BoardSize, 5> board_sizes{
    {{"4x4", 4, 4}, {"5x4", 5, 4}, {"6x4", 6, 4}, {"6x5", 6, 5}, {"8x5", 8, 5}}};

constexpr std::int32_t BOARD_SIZE_DEFAULT = 2; // 6x4
constexpr std::int32_t BOARD_SIZE_LAST = static_cast<std::int32_t>(board_sizes.size()) - 1;

// The labels in the table's order, as the menu's switch takes its options.
constexpr std::array<const char *, board_sizes.size()> board_size_labels() {
    std::array<const char *, board_sizes.size()> labels{};
    for (std::size_t i = 0; i < board_sizes.size(); ++i)
        labels[i] = board_sizes[i].label;
    return labels;
}
