#include "menu/entry.h"
#include "menu/manager.h"
#include "menu/menu.h"

#include "support/failing_malloc.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

std::int32_t bound = 0;
const char *const OPTIONS[3] = {"4x4", "5x4", "6x4"};

// A list entry that cannot be allocated while the menu tree is built ends the
// program like any other allocation failure of a menu: the list's own line on
// stderr, the "Ups..." line on stdout, status 1.
struct Case {
    const char *what;
    std::function<void()> build;
    const char *ups;
};

void add_to_new_menu() {
    Menu *menu = M_Crt();
    MenuEntry *entry = ME_CrtLbl("Label");
    fail_malloc_after(0);
    M_Add(menu, entry);
}

void register_a_menu() {
    static BmpFont font{}, hfont{};
    MM_Ini(160, 120, 0, nullptr, nullptr, &font, &hfont);
    MM_Add(M_Crt());
    fail_malloc_after(0);
    MM_Add(M_Crt());
}

TEST(MenuAllocation, AListEntryThatCannotBeMadeEndsTheProgram) {
    const std::string list_line = "ERR: dl_insert: not enough memory\\.\\.\\.\n";
    const std::array<Case, 5> cases{{
        {"M_Add", add_to_new_menu,
         "M_Add\\(\\): Ups\\.\\.\\. not enough memory to add a menu entry\n"},
        {"MM_Add", register_a_menu,
         "MM_Add\\(\\): Ups\\.\\.\\. not enough memory to register a menu\n"},
        // Each option takes its copy first, then its list entry.
        {"ME_CrtSwt, first option",
         [] {
             fail_malloc_after(1);
             ME_CrtSwt("Dim Effect:", &bound, "Off", "On");
         },
         "ME_Crt: Ups\\.\\.\\. not enough memory to create menu entry\\.\\.\\.\n"},
        {"ME_CrtSwt, second option",
         [] {
             fail_malloc_after(3);
             ME_CrtSwt("Dim Effect:", &bound, "Off", "On");
         },
         "ME_Crt: Ups\\.\\.\\. not enough memory to create menu entry\\.\\.\\.\n"},
        {"ME_CrtSwtN, last option",
         [] {
             fail_malloc_after(5);
             ME_CrtSwtN("Cards:", &bound, OPTIONS, 3);
         },
         "ME_Crt: Ups\\.\\.\\. not enough memory to create menu entry\\.\\.\\.\n"},
    }};
    for (const Case &c : cases) {
        // stdout joins stderr, where the death test reads; it is flushed at exit.
        EXPECT_EXIT(
            {
                dup2(STDERR_FILENO, STDOUT_FILENO);
                c.build();
            },
            ::testing::ExitedWithCode(1), "^" + list_line + c.ups + "$")
            << c.what;
    }
}

TEST(MenuAllocation, ASwitchBuiltWithoutFailureHasAllItsOptions) {
    MenuEntry *entry = ME_CrtSwtN("Cards:", &bound, OPTIONS, 3);
    EXPECT_EQ(entry->options.count, 3u);
    EXPECT_EQ(entry->max, 2);
    ME_Del(entry);
}

} // namespace
