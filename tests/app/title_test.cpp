// The title screen as title_build makes it: the title picture is the menus'
// background, and the menu column is placed by its size, so it is the
// screen's size or nothing; the menu fonts, and the small print written into
// the background.
#include "app/title.h"

#include "common/board_sizes.h"
#include "common/records_file.h"
#include "common/settings.h"
#include "menu/entry.h"
#include "menu/manager.h"
#include "menu/menu.h"
#include "support/sdl_support.h"
#include "video/font.h"
#include "video/gfx_dir.h"
#include "video/screen.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

class TitleTest : public GfxDirTest {
  protected:
    void SetUp() override {
        GfxDirTest::SetUp();
        copy_game_pictures();
    }

    void replace_title(int w, int h) {
        SDL_Surface *title = ssur_create(w, h, 0);
        save_bmp(title, "title.bmp");
        SDL_FreeSurface(title);
    }
};

TEST_F(TitleTest, TitleOfAnotherSizeThanTheScreenEndsTheProgramNamingItsSize) {
    struct Case {
        int w, h;
        const char *message;
    };
    const std::array<Case, 4> cases{{{10, 10, "10 x 10, smaller than 320 x 240"},
                                     {320, 239, "320 x 239, smaller than 320 x 240"},
                                     {321, 240, "321 x 240, larger than 320 x 240"},
                                     {320, 1000, "320 x 1000, larger than 320 x 240"}}};
    for (const Case &c : cases) {
        replace_title(c.w, c.h);
        EXPECT_EXIT(title_build(), ::testing::ExitedWithCode(1),
                    std::string("^ERR: title_build: picture 'kolumo/gfx/title\\.bmp' is ") +
                        c.message + "\n")
            << c.w << " x " << c.h;
    }
}

TEST_F(TitleTest, TitleOfTheScreensSizeIsTheMenusBackground) {
    replace_title(320, 240);
    title_build();
    ASSERT_NE(menu_manager.bkgnd, nullptr);
    EXPECT_EQ(menu_manager.bkgnd->w, 320);
    EXPECT_EQ(menu_manager.bkgnd->h, 240);
    MM_Trm();
}

} // namespace

namespace {

class TitleLookTest : public SdlTest {
  protected:
    void SetUp() override {
        SdlTest::SetUp();
        menu_manager = MenuManager{};
        title_build();
        plain = ssur_load("title.bmp", 0);
    }

    void TearDown() override {
        SDL_FreeSurface(plain);
        MM_Trm();
        SdlTest::TearDown();
    }

    // Pixels of the bottom rows between x0 and x1 that the small print changed.
    int small_print_pixels(int x0, int x1) const {
        int changed = 0;
        for (int y = plain->h - 20; y < plain->h; ++y)
            for (int x = x0; x < x1; ++x)
                changed += pixel_value(menu_manager.bkgnd, x, y) != pixel_value(plain, x, y);
        return changed;
    }

    // The main menu's entry of that name.
    static MenuEntry *main_entry(const char *name) {
        for (MenuEntry *entry : M_Entries(menu_manager.cur_menu))
            if (std::string(entry->name) == name)
                return entry;
        return nullptr;
    }

    SDL_Surface *plain = nullptr; // the title picture as loaded
};

} // namespace

// At 7 pixels a glyph the longest label, 44 characters, is 308 pixels wide
// and fits the 320-pixel screen; at the strip's own 10 it would not.
TEST_F(TitleLookTest, MenuFontsAreSevenPixelsWideSoTheLongestLabelFits) {
    const char *longest = "Reveal Cards At Beginning: Until Key Pressed";
    for (const BmpFont *font : {menu_manager.font, menu_manager.hfont}) {
        EXPECT_EQ(sfnt_width(font, "W"), 7);
        EXPECT_EQ(sfnt_width(font, longest), 308);
    }
}

// One text stands in the bottom left corner, the other ends at the bottom
// right one, each two pixels in.
TEST_F(TitleLookTest, SmallPrintStandsInBothBottomCornersOfTheBackground) {
    const int w = plain->w;
    EXPECT_GT(small_print_pixels(2, w / 2), 0);
    EXPECT_EQ(small_print_pixels(0, 2), 0);
    EXPECT_GT(small_print_pixels(w - 20, w - 2), 0);
    EXPECT_EQ(small_print_pixels(w - 2, w), 0);
}

// The labels the player reads for each board_size setting, the one the
// shell turns into that board's columns and rows.
TEST_F(TitleLookTest, CardsShowsEachBoardSizeUnderItsOwnLabel) {
    MenuEntry *cards = main_entry("Cards:");
    ASSERT_NE(cards, nullptr);
    const SettingsRecord before = Settings;
    const std::array<const char *, 5> labels{"Cards: 4x4", "Cards: 5x4", "Cards: 6x4", "Cards: 6x5",
                                             "Cards: 8x5"};
    for (std::size_t setting = 0; setting < labels.size(); ++setting) {
        Settings.board_size = static_cast<std::int32_t>(setting);
        ME_Fmt(cards, menu_manager.font);
        EXPECT_STREQ(cards->label, labels[setting]);
    }
    Settings.board_size = static_cast<std::int32_t>(labels.size() - 1);
    ME_Stp(cards, true);
    EXPECT_EQ(Settings.board_size, 0) << "stepping on from the last size";
    Settings = before;
}

namespace {

std::vector<std::string> names_of(const Menu *menu) {
    std::vector<std::string> names;
    for (const MenuEntry *entry : M_Entries(menu))
        names.push_back(entry->name);
    return names;
}

struct EntryShape {
    const char *name;
    std::int32_t kind;
    const char *label; // with the default settings
};

void expect_entries(Menu *menu, const std::vector<EntryShape> &shapes, const char *which) {
    std::size_t i = 0;
    for (MenuEntry *entry : M_Entries(menu)) {
        ASSERT_LT(i, shapes.size()) << which;
        ME_Fmt(entry, menu_manager.font);
        EXPECT_STREQ(entry->name, shapes[i].name) << which << " " << i;
        EXPECT_EQ(entry->kind, shapes[i].kind) << which << " " << i;
        EXPECT_STREQ(entry->label, shapes[i].label) << which << " " << i;
        ++i;
    }
    EXPECT_EQ(i, shapes.size()) << which;
}

} // namespace

// The main menu's one free row leads to the records of every size, and Back
// returns with "Records" still current; the main menu keeps to ten entries,
// as many as the title has room for.
TEST_F(TitleLookTest, RecordsLeadsToTheRecordsOfEverySizeAndBackReturns) {
    Menu *main_menu = menu_manager.cur_menu;
    EXPECT_LE(main_menu->entries.count, 10);
    MenuEntry *link = main_entry("Records");
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(link->kind, ME_SUBMENU);
    Menu *records = link->submenu;
    ASSERT_NE(records, nullptr);
    std::vector<std::string> expected{"Best time | fewest tries", ""};
    for (const BoardSize &size : board_sizes) {
        char line[ME_NAME_SIZE];
        rec_list_text(size.label, nullptr, line, sizeof line);
        expected.push_back(line);
    }
    expected.insert(expected.end(), {"", "Back"});
    EXPECT_EQ(names_of(records), expected);
    ASSERT_NE(records->cur, nullptr);
    EXPECT_STREQ(records->cur->name, "Back") << "the one entry to choose";
    EXPECT_EQ(records->cur->submenu, main_menu);
    EXPECT_EQ(records->back, records->cur) << "what Escape does there";

    main_menu->cur = link;
    MM_Act(true);
    EXPECT_EQ(menu_manager.cur_menu, records);
    MM_Act(true);
    EXPECT_EQ(menu_manager.cur_menu, main_menu);
    EXPECT_EQ(main_menu->cur, link);
}

// After a game the screen shows the records as they are then.
TEST_F(TitleLookTest, TheRecordsScreenShowsTheRecordsAfterAGame) {
    Menu *records = main_entry("Records")->submenu;
    ASSERT_TRUE(rec_offer(Records, "6x4", {83, 18}));
    title_show_records();
    char line[ME_NAME_SIZE];
    rec_list_text("6x4", rec_find(Records, "6x4"), line, sizeof line);
    const std::vector<std::string> names = names_of(records);
    ASSERT_GT(names.size(), 4u);
    EXPECT_EQ(names[4], line);
    const MenuEntry *shown = nullptr;
    for (const MenuEntry *entry : M_Entries(records))
        if (entry->name == names[4])
            shown = entry;
    ASSERT_NE(shown, nullptr);
    EXPECT_STREQ(shown->label, line) << "laid out again at once";
    EXPECT_EQ(shown->rect.w, sfnt_width(menu_manager.font, line));
    Records = RecTable{};
}

// "Audio" keeps its place in the main menu and leads, as "Graphics" does, to
// a menu of its own: the sound switch, the volume range and Back.
TEST_F(TitleLookTest, AudioLeadsToTheSoundSwitchTheVolumeRangeAndBack) {
    const SettingsRecord before = Settings;
    Settings = {1, 0, 1, 6, 2, 0};
    Menu *main_menu = menu_manager.cur_menu;
    expect_entries(main_menu,
                   {{"Start Game", ME_ACTION, "Start Game"},
                    {"", ME_LABEL, ""},
                    {"Cards:", ME_SWITCH, "Cards: 6x4"},
                    {"Reveal Cards At Beginning:", ME_SWITCH, "Reveal Cards At Beginning: Off"},
                    {"", ME_LABEL, ""},
                    {"Graphics", ME_SUBMENU, "Graphics"},
                    {"Audio", ME_SUBMENU, "Audio"},
                    {"Records", ME_SUBMENU, "Records"},
                    {"", ME_LABEL, ""},
                    {"Quit", ME_ACTION, "Quit"}},
                   "main");
    Menu *audio = main_entry("Audio")->submenu;
    ASSERT_NE(audio, nullptr);
    EXPECT_NE(audio, main_entry("Graphics")->submenu);
    expect_entries(audio,
                   {{"Sound:", ME_SWITCH, "Sound: On"},
                    {"Volume:", ME_RANGE, "Volume: 6"},
                    {"", ME_LABEL, ""},
                    {"Back", ME_SUBMENU, "Back"}},
                   "audio");
    std::vector<MenuEntry *> entries;
    for (MenuEntry *entry : M_Entries(audio))
        entries.push_back(entry);
    EXPECT_EQ(audio->cur, entries[0]);
    EXPECT_EQ(ME_BoundInt(entries[0]), &Settings.sound);
    EXPECT_EQ(ME_BoundInt(entries[1]), &Settings.volume);
    EXPECT_EQ(entries[3]->submenu, main_menu);
    EXPECT_EQ(audio->back, entries[3]); // what Escape does there
    Settings.sound = 0;
    ME_Fmt(entries[0], menu_manager.font);
    EXPECT_STREQ(entries[0]->label, "Sound: Off");
    Settings = before;
}

// The volume runs over the whole range in single steps and wraps at either
// end; the default lies inside it.
TEST_F(TitleLookTest, VolumeStepsByOneFromSilenceToTheLoudestAndWraps) {
    const SettingsRecord before = Settings;
    MenuEntry *volume = nullptr;
    for (MenuEntry *entry : M_Entries(main_entry("Audio")->submenu))
        if (std::string(entry->name) == "Volume:")
            volume = entry;
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->min, VOLUME_MIN);
    EXPECT_EQ(volume->max, VOLUME_MAX);
    EXPECT_EQ(volume->step, 1);
    EXPECT_EQ(VOLUME_MIN, 0);
    EXPECT_TRUE(VOLUME_MIN < 6 && 6 < VOLUME_MAX);
    struct Case {
        std::int32_t from;
        bool forward;
        std::int32_t to;
    };
    for (const Case &c : {Case{6, true, 7}, Case{6, false, 5}, Case{VOLUME_MAX, true, VOLUME_MIN},
                          Case{VOLUME_MIN, false, VOLUME_MAX}, Case{VOLUME_MIN, true, 1}}) {
        Settings.volume = c.from;
        ME_Stp(volume, c.forward);
        EXPECT_EQ(Settings.volume, c.to) << c.from << (c.forward ? " forward" : " backward");
    }
    Settings = before;
}
