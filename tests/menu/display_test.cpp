#include "menu/display.h"

#include "common/controls.h"
#include "common/settings.h"
#include "menu/entry.h"
#include "menu/manager.h"
#include "menu/menu.h"
#include "menu_fonts.h"
#include "support/events.h"
#include "support/sdl_support.h"
#include "support/test_clock.h"
#include "video/fade.h"
#include "video/queue.h"
#include "video/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <unistd.h>

namespace {

// Single channels tell these apart: red separates text from background, and blue separates white
// from yellow. The checks on blended and faded pixels rely on this.
constexpr Rgb BLUE{0, 0, 255};
constexpr Rgb YELLOW{255, 255, 0};
constexpr Rgb WHITE{255, 255, 255};

// The colour key is switched off so that no fill colour is treated as transparent when the surface
// is drawn.
SDL_Surface *filled(int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface *surface = ssur_create(w, h, 0);
    SDL_SetColorKey(surface, 0, 0);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, r, g, b));
    return surface;
}

// The program-wide state the display reads or writes, as at program start
// with the dim effect off.
void reset_display_state() {
    // Has to happen before MM_Ini, whose setup it would otherwise wipe out.
    menu_manager = MenuManager{};
    Settings.dim = 0;
    quit_requested = 0;
    sdl_rect_count = 0;
}

// Sends a key release, which is enough for MM_Evt to move the selection.
void key(SDLKey sym) {
    const InputControl control = input_of(key_up(sym));
    MM_Evt(&control);
}

// A blue background, yellow labels and white highlights; "AA" is current.
class MenuDisplayTest : public SdlTest {
  protected:
    // The entries are added before MM_Adj and MM_Shw, because the tests read their positions from
    // then on. The empty label acts as a separator, and "CC" is a label that can't be selected.
    void SetUp() override {
        SdlTest::SetUp();
        reset_display_state();
        MM_Ini(160, 110, 0, filled(320, 240, 0, 0, 255), nullptr, make_block_font(255, 255, 0),
               make_block_font(255, 255, 255));
        menu = M_Crt();
        MM_Add(menu);
        M_Add(menu, aa = ME_CrtAct("AA", 1));
        M_Add(menu, bb = ME_CrtAct("BB", 2));
        M_Add(menu, ME_CrtLbl(""));
        M_Add(menu, cc = ME_CrtLbl("CC"));
        MM_Adj();
        MM_Shw(0);
    }

    void TearDown() override {
        // Undoes SetUp in reverse: the menus go before the base fixture takes down what they were
        // drawn on.
        MM_Trm();
        SdlTest::TearDown();
    }

    // Leaves the rectangle queue empty, so tests that count rectangles call MM_Hid, MM_Upd and
    // MM_Drw themselves.
    void frame(int ms) {
        MM_Hid(menu);
        MM_Upd(menu, ms);
        MM_Drw(menu);
        sdl_refresh();
    }

    // One pixel at the label's origin is enough, since the block font's glyphs cover it.
    static Rgb seen(const MenuEntry *entry) { return pixel_rgb(sdl_screen, entry->x, entry->y); }

    Menu *menu = nullptr;
    MenuEntry *aa = nullptr, *bb = nullptr, *cc = nullptr;
};

} // namespace

TEST(MenuHighlight, LevelsAndOpacitiesAfterFrames) {
    // A level runs from 0, fully highlighted, to 255, plain. It grows by 0.28 per millisecond, so
    // 10 ms give 2.8. The opacity is 255 less the whole part of the level: 255 - 2 = 253.
    EXPECT_FLOAT_EQ(MM_FadeLevel(0.0f, MM_SPEED, 10), 2.8f);
    EXPECT_EQ(MM_HighlightAlpha(MM_FadeLevel(0.0f, MM_SPEED, 10)), 253);
    EXPECT_EQ(MM_HighlightAlpha(254.5f), 1);
    EXPECT_EQ(MM_HighlightAlpha(0.0f), 255);
    // The level stops at 255: 1000 ms would give 280, 250 + 28 would give 278, and even 254.9 +
    // 0.28 passes the limit.
    EXPECT_EQ(MM_FadeLevel(0.0f, MM_SPEED, 1000), 255.0f);
    EXPECT_EQ(MM_FadeLevel(250.0f, MM_SPEED, 100), 255.0f);
    EXPECT_EQ(MM_FadeLevel(254.9f, MM_SPEED, 1), 255.0f);
}

TEST_F(MenuDisplayTest, ShowPaintsBackgroundAndStartsCurrentHighlight) {
    EXPECT_EQ(pixel_rgb(sdl_screen, 0, 0), BLUE);
    EXPECT_EQ(seen(aa), BLUE); // labels wait for the first draw
    EXPECT_EQ(aa->level, 0.0f);
    EXPECT_EQ(sdl_rect_count, 0);
}

TEST_F(MenuDisplayTest, CurrentEntryInHighlightFontOthersInNormal) {
    frame(1);
    EXPECT_EQ(seen(aa), WHITE);
    EXPECT_EQ(seen(bb), YELLOW);
    EXPECT_EQ(seen(cc), YELLOW);
    // The pixel just left of the label must stay background, so the text doesn't spill over that
    // edge.
    EXPECT_EQ(pixel_rgb(sdl_screen, aa->rect.x - 1, aa->y), BLUE);
}

// The fonts draw centred on an entry's place: each label's blocks lie in its
// rectangle and beside it is the background. The glyphs' top row, blank in
// the game's fonts, lies above the rectangle, so the blocks leave its last
// row free.
TEST_F(MenuDisplayTest, LabelsAreDrawnCentredOnTheirPlacesInTheirRectangles) {
    frame(1);
    for (const MenuEntry *entry : {aa, bb, cc}) {
        const MenuRect &r = entry->rect;
        ASSERT_GT(r.w, 0) << entry->name;
        int wrong = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x - 2; x < r.x + r.w + 2; ++x) {
                const bool ink = x >= r.x && x < r.x + r.w && y < r.y + r.h - 1;
                wrong += (pixel_rgb(sdl_screen, x, y) != BLUE) != ink;
            }
        EXPECT_EQ(wrong, 0) << entry->name;
    }
}

TEST_F(MenuDisplayTest, DrawQueuesEveryLabelButSeparators) {
    MM_Drw(menu);
    // The menu has four entries, but the empty one queues nothing. The two glyphs of "AA" make a
    // rectangle 8 pixels wide.
    ASSERT_EQ(sdl_rect_count, 3);
    EXPECT_EQ(sdl_rects[0].x, aa->rect.x);
    EXPECT_EQ(sdl_rects[0].w, 8);
}

// The screen already shows what an unchanged frame would draw: nothing is
// queued, so nothing reaches the display; a changed label is queued once.
TEST_F(MenuDisplayTest, OnlyLabelsThatChangedAreQueued) {
    frame(1);
    MM_Hid(menu);
    MM_Drw(menu);
    EXPECT_EQ(sdl_rect_count, 0);
    EXPECT_EQ(seen(aa), WHITE);
    EXPECT_EQ(seen(bb), YELLOW);

    // aa starts to fade and bb turns from yellow to white, while cc looks the same as before and
    // is not queued.
    key(SDLK_DOWN);
    MM_Hid(menu);
    MM_Upd(menu, 10);
    MM_Drw(menu);
    ASSERT_EQ(sdl_rect_count, 2); // the old and the new current entry
    EXPECT_EQ(sdl_rects[0].y, aa->rect.y);
    EXPECT_EQ(sdl_rects[1].y, bb->rect.y);
    sdl_refresh();
    frame(1000); // the fade ends: aa once more, then it rests
    EXPECT_EQ(seen(aa), YELLOW);
    MM_Hid(menu);
    MM_Drw(menu);
    EXPECT_EQ(sdl_rect_count, 0);
}

TEST_F(MenuDisplayTest, HiddenMenuLeavesTheScreenWhenAnotherIsDrawn) {
    Menu *other = M_Crt();
    MM_Add(other);
    // An empty label queues nothing of its own, so the three rectangles counted below all come
    // from erasing the hidden menu.
    M_Add(other, ME_CrtLbl(""));
    frame(1);
    MM_Hid(menu);
    MM_Drw(other);
    EXPECT_EQ(sdl_rect_count, 3);
    EXPECT_EQ(seen(aa), BLUE);
    EXPECT_EQ(seen(bb), BLUE);
    EXPECT_EQ(seen(cc), BLUE);
}

// A scene that leaves the menu fades out the background alone.
TEST_F(MenuDisplayTest, AFadeTakesTheHiddenLabelsOffFirst) {
    frame(1);
    MM_Hid(menu);
    EXPECT_EQ(seen(aa), WHITE); // only marked
    Rgb faded_aa{}, faded_bb{};
    // The current pause is already in the list when on_pause runs, so size + 1 picks out the first
    // pause of this fade and later steps leave the samples alone.
    const std::size_t first_pause = test_clock.pauses.size() + 1;
    test_clock.on_pause = [&] {
        if (test_clock.pauses.size() == first_pause) {
            faded_aa = seen(aa);
            faded_bb = seen(bb);
        }
    };
    sdl_fade_out(SDL_FADE_STEPS, SDL_FADE_PAUSE_MS, SDL_FADE_TOP / 2);
    // The callback refers to local variables, so it has to be removed before they go out of scope.
    test_clock.on_pause = nullptr;
    // The fade's first frame shows the blue background: no white or yellow in it.
    EXPECT_EQ(faded_aa.r, 0);
    // Some blue must be left, otherwise a screen that is already black would also pass the checks
    // for zero red.
    EXPECT_GT(faded_aa.b, 0);
    EXPECT_EQ(faded_bb.r, 0);
    // The fade took the labels off, so this draw has to put them back although their levels have
    // not changed.
    MM_Drw(menu);
    EXPECT_EQ(seen(aa), WHITE);
    EXPECT_EQ(seen(bb), YELLOW);
}

TEST_F(MenuDisplayTest, LostSelectionFadesOut) {
    frame(1);
    key(SDLK_DOWN);
    frame(10);
    EXPECT_EQ(menu->cur, bb);
    EXPECT_FLOAT_EQ(aa->level, 2.8f);
    EXPECT_EQ(seen(bb), WHITE);

    aa->level = 127.0f; // halfway: the highlight at opacity 128 over the text
    // No time passes, so the level stays at 127. White at opacity 128 over yellow keeps red and
    // green high and brings blue to about 128; the ranges leave room for rounding.
    frame(0);
    const Rgb half = seen(aa);
    EXPECT_GE(half.r, 248);
    EXPECT_GE(half.g, 248);
    EXPECT_GT(half.b, 100);
    EXPECT_LT(half.b, 160);

    frame(1000);
    EXPECT_EQ(aa->level, 255.0f);
    EXPECT_EQ(seen(aa), YELLOW);
    EXPECT_EQ(bb->level, 0.0f); // the current entry never fades
}

TEST_F(MenuDisplayTest, RegainedSelectionIsDrawnFullyHighlighted) {
    key(SDLK_DOWN);
    // 300 ms bring aa to 84. Once it is current again it returns to 0 at once instead of fading
    // back.
    frame(300);
    EXPECT_GT(aa->level, 80.0f);
    key(SDLK_UP);
    frame(10);
    EXPECT_EQ(aa->level, 0.0f);
    EXPECT_EQ(seen(aa), WHITE);
    EXPECT_FLOAT_EQ(bb->level, 2.8f);
}

TEST_F(MenuDisplayTest, MenuNotShownKeepsItsLevels) {
    Menu *other = M_Crt();
    MM_Add(other);
    MenuEntry *x = ME_CrtAct("X", 1);
    MenuEntry *y = ME_CrtAct("Y", 2);
    M_Add(other, x);
    M_Add(other, y);
    y->level = 40.0f;
    // Only the menu given to MM_Upd advances, so y keeps its 40. The later 100 ms on its own menu
    // add 28, while x, the current entry there, stays at 0.
    frame(500);
    EXPECT_EQ(y->level, 40.0f);
    MM_Upd(other, 100);
    EXPECT_FLOAT_EQ(y->level, 68.0f);
    EXPECT_EQ(x->level, 0.0f);
}

TEST_F(MenuDisplayTest, ShowDrawsLogoAndSetsModeToBackground) {
    menu_manager.logo = filled(20, 10, 255, 0, 0);
    menu_manager.logo_x = 30;
    menu_manager.logo_y = 40;
    // The pointer is about to be overwritten, so the old background is freed first. The new one
    // differs in size from 320 by 240, which makes the change of video mode visible.
    SDL_FreeSurface(menu_manager.bkgnd);
    menu_manager.bkgnd = filled(300, 200, 0, 0, 255);
    // A level other than 0, to show that MM_Shw restarts the highlight.
    aa->level = 99.0f;
    MM_Shw(1);
    EXPECT_EQ(sdl_screen->w, 300);
    EXPECT_EQ(sdl_screen->h, 200);
    // The 20 by 10 logo at 30, 40 covers x 30 to 49 and y 40 to 49, so 49, 49 is its last pixel
    // and 50, 40 lies just outside.
    EXPECT_EQ(pixel_rgb(sdl_screen, 30, 40), (Rgb{255, 0, 0}));
    EXPECT_EQ(pixel_rgb(sdl_screen, 49, 49), (Rgb{255, 0, 0}));
    EXPECT_EQ(pixel_rgb(sdl_screen, 50, 40), BLUE);
    EXPECT_EQ(aa->level, 0.0f);
}

TEST_F(MenuDisplayTest, ShowWithDimFadesUpToTheBackground) {
    Settings.dim = 1;
    // Starts from black, so the blue checked below must have been painted by MM_Shw.
    SDL_FillRect(sdl_screen, nullptr, 0);
    MM_Shw(0);
    EXPECT_EQ(pixel_rgb(sdl_screen, 5, 5), BLUE);
    EXPECT_EQ(seen(aa), BLUE);
}

// Nothing is highlighted: the background shows, and the label in the normal font.
TEST_F(MenuDisplayTest, ShowWithoutSelectableEntryDrawsItsLabelsPlain) {
    Menu *labels = M_Crt();
    MM_Add(labels);
    MenuEntry *only = ME_CrtLbl("Plain");
    M_Add(labels, only);
    MM_Adj();
    // MM_Shw shows the manager's current menu, so this one is made current first.
    menu_manager.cur_menu = labels;
    MM_Shw(0);
    EXPECT_EQ(seen(only), BLUE);
    MM_Drw(labels);
    EXPECT_EQ(labels->cur, nullptr);
    EXPECT_EQ(seen(only), YELLOW);
    EXPECT_EQ(pixel_rgb(sdl_screen, 5, 5), BLUE);
}

// A show paints the background over every label: the next draw puts them all back.
TEST_F(MenuDisplayTest, ShowTakesTheLabelsOffSoThatTheNextDrawPutsThemBack) {
    frame(1);
    EXPECT_EQ(seen(aa), WHITE);
    MM_Shw(0);
    EXPECT_EQ(seen(aa), BLUE);
    EXPECT_EQ(seen(bb), BLUE);
    frame(1);
    EXPECT_EQ(seen(aa), WHITE);
    EXPECT_EQ(seen(bb), YELLOW);
    EXPECT_EQ(seen(cc), YELLOW);
}

TEST_F(MenuDisplayTest, ShowEndsProgramWithoutMenuToShow) {
    menu_manager.cur_menu = nullptr;
    // The call runs in a child process, so its exit doesn't end the test, which goes on to the
    // empty menu.
    EXPECT_EXIT(MM_Shw(0), testing::ExitedWithCode(1),
                "^MM_Shw\\(\\): Ups\\.\\.\\. no current or empty menu defined!\n");
    Menu *empty = M_Crt();
    MM_Add(empty);
    menu_manager.cur_menu = empty;
    EXPECT_EXIT(MM_Shw(0), testing::ExitedWithCode(1), "no current or empty menu defined");
    MM_Drw(empty); // an empty menu draws nothing
    EXPECT_EQ(sdl_rect_count, 0);
}

namespace {

// The program's own menu fonts, read from the source tree's pictures.
class MenuPictureFontTest : public SdlTest {
  protected:
    void SetUp() override {
        SdlTest::SetUp();
        // The pictures are opened by bare file name, so the working directory moves to the source
        // tree. The old one is saved first for TearDown to restore.
        ASSERT_TRUE(getcwd(cwd_, sizeof cwd_));
        ASSERT_EQ(chdir(KOLUMO_SOURCE_DIR), 0);
        reset_display_state();
        MM_Ini(160, 110, 0, filled(320, 240, 0, 0, 255), nullptr, load("f_yellow.bmp"),
               load("f_white.bmp"));
    }

    void TearDown() override {
        MM_Trm();
        EXPECT_EQ(chdir(cwd_), 0);
        SdlTest::TearDown();
    }

    // Loads the strip once just to measure it: the glyphs share its width equally, so one glyph is
    // the strip width divided by the glyph count. The font then reads the file itself.
    static BmpFont *load(const char *name) {
        SDL_Surface *strip = ssur_load(name, 0);
        const int width = strip->w / SFNT_STRIP_COUNT;
        SDL_FreeSurface(strip);
        return sfnt_load_fixed(name, SFNT_STRIP_FIRST, SFNT_STRIP_COUNT, width);
    }

    char cwd_[4096] = {};
};

} // namespace

// Glyphs are drawn one row above the label's rectangle; erasing the rectangle
// leaves nothing behind only because both fonts keep that row blank.
TEST_F(MenuPictureFontTest, ErasingLabelsLeavesNoInkOfEitherFont) {
    Menu *menu = M_Crt();
    MM_Add(menu);
    char name[ME_NAME_SIZE] = {};
    int length = 0;
    // Covers the printable ASCII characters from 33 to 126, split into labels that leave room for
    // the terminator. The last label is added at 126 even if it is shorter.
    for (int code = SDLK_SPACE + 1; code < SDLK_DELETE; ++code) {
        name[length++] = static_cast<char>(code);
        if (length == ME_NAME_SIZE - 1 || code == SDLK_DELETE - 1) {
            M_Add(menu, ME_CrtAct(name, 1));
            std::fill(std::begin(name), std::end(name), '\0');
            length = 0;
        }
    }
    MM_Adj();
    MM_Shw(0);
    for (MenuEntry *entry : M_Entries(menu))
        entry->level = ME_LEVEL_FULL; // every label in the normal and the highlight font

    MM_Drw(menu);
    // Proves that the labels were drawn at all; without this, a menu that drew nothing would pass
    // the final check.
    int inked = 0;
    for (int y = 0; y < sdl_screen->h; ++y)
        for (int x = 0; x < sdl_screen->w; ++x)
            inked += pixel_rgb(sdl_screen, x, y) != BLUE;
    EXPECT_GT(inked, 0);

    // An empty menu adds no ink, so drawing it only removes the hidden labels.
    Menu *empty = M_Crt();
    MM_Add(empty);
    MM_Hid(menu);
    MM_Drw(empty);
    // Scans the whole screen, since leftover ink would lie outside the erased rectangles. The
    // assertion stops at the first such pixel.
    for (int y = 0; y < sdl_screen->h; ++y)
        for (int x = 0; x < sdl_screen->w; ++x)
            ASSERT_EQ(pixel_rgb(sdl_screen, x, y), BLUE) << x << "," << y;
}
