// The one table of board sizes: each label names its own columns and rows,
// so a label moved to another size, or a size with its columns and rows
// swapped, fails here instead of dealing one board under another's name.
#include "common/board_sizes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

TEST(BoardSizes, EachLabelIsTheColumnsByTheRowsOfItsSize) {
    for (const BoardSize &size : board_sizes) {
        char expected[16];
        std::snprintf(expected, sizeof expected, "%ix%i", size.cols, size.rows);
        EXPECT_STREQ(size.label, expected);
    }
}

// The menu steps through the sizes in the setting's order: from small to
// large, no size twice.
TEST(BoardSizes, GrowFromTheSmallestBoardWithNoSizeTwice) {
    std::set<std::string> labels;
    for (std::size_t i = 0; i < board_sizes.size(); ++i) {
        labels.insert(board_sizes[i].label);
        if (i > 0) {
            EXPECT_GT(board_sizes[i].cols * board_sizes[i].rows,
                      board_sizes[i - 1].cols * board_sizes[i - 1].rows)
                << board_sizes[i].label;
        }
    }
    EXPECT_EQ(labels.size(), board_sizes.size());
}

TEST(BoardSizes, DefaultAndLastAreInTheTable) {
    EXPECT_STREQ(board_sizes[BOARD_SIZE_DEFAULT].label, "6x4");
    EXPECT_EQ(BOARD_SIZE_LAST + 1, static_cast<std::int32_t>(board_sizes.size()));
}

} // namespace
