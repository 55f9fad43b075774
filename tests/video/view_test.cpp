/*
 * Checks how a 320 x 240 game screen is put into a window or fullscreen mode of another size, and
 * how pointer positions find their way back. The first tests are tables of cases for functions
 * that turn settings, sizes and positions into plans, views and pixels, with no video mode set.
 * The ScaledScreenTest cases then run the same rules through a real video mode: sdl_use_scaling
 * comes first, because sdl_setvideomode sizes the window by it, then drawing goes to sdl_screen
 * and a refresh carries it to the surface SDL shows. That scaling is state shared between tests,
 * so the fixture resets it after each one.
 */
#include "video/view.h"

#include "support/events.h"
#include "support/sdl_support.h"
#include "video/input.h"
#include "video/queue.h"
#include "video/screen.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// The whole text has to be a plain number from 1 to 16. A sign, a fraction, a trailing letter or
// even a leading space gives 0, and so does a number too long for an integer, which must not wrap
// round into the range.
TEST(SdlScaleOf, WholeNumbersFromOneToTheMostElseNone) {
    struct Case {
        const char *text;
        int scale;
    };
    const std::array<Case, 11> cases{{{"1", 1},
                                      {"3", 3},
                                      {"16", 16},
                                      {"17", 0},
                                      {"0", 0},
                                      {"-2", 0},
                                      {"2.5", 0},
                                      {"3x", 0},
                                      {" 3", 0},
                                      {"", 0},
                                      {"99999999999999999999", 0}}};
    for (const Case &c : cases)
        EXPECT_EQ(sdl_scale_of(c.text), c.scale) << c.text;
    // Null is a valid argument with the same answer as empty text, so a caller need not check for
    // it first.
    EXPECT_EQ(sdl_scale_of(nullptr), 0);
}

TEST(SdlModePlan, WindowOfTheFactorOnTheClassicLibraryDesktopsModeInFullscreen) {
    struct Case {
        const char *what;
        // In order: whether the compatibility library is in use, the desktop's width and height (0
        // when unknown), the player's factor (0 for none) and, where given, whether the window
        // takes the desktop's size.
        SdlScaling scaling;
        bool fullscreen;
        SdlModePlan plan;
    };
    // In a window the chosen factor leaves room on the desktop: 1280 x 720 would just hold 960 x
    // 720, yet the plan is factor 2. Fullscreen and desktop windows take the largest fit, so 1920
    // x 1080 gives 4 in fullscreen (1080 / 240 = 4.5). The player's factor replaces the window's
    // choice even when the result is taller than the desktop, as 1600 x 1200 is, but in the other
    // two modes it only lowers the fit: 9 stays 4. An unknown desktop, or one smaller than the
    // screen, falls back to 320 x 240 at 1.
    const std::array<Case, 23> cases{{
        {"classic, 1920 x 1080", {false, 1920, 1080, 0}, false, {960, 720, 3}},
        {"classic, 1280 x 720", {false, 1280, 720, 0}, false, {640, 480, 2}},
        {"classic, the console", {false, 320, 240, 0}, false, {320, 240, 1}},
        {"classic, desktop unknown", {false, 0, 0, 0}, false, {320, 240, 1}},
        {"classic, the player's 1", {false, 1920, 1080, 1}, false, {320, 240, 1}},
        {"classic, the player's 5", {false, 1920, 1080, 5}, false, {1600, 1200, 5}},
        {"compatibility library scales its window", {true, 1920, 1080, 0}, false, {320, 240, 1}},
        {"fullscreen on 1920 x 1080", {false, 1920, 1080, 0}, true, {1920, 1080, 4}},
        {"fullscreen on 1920 x 1080, compat", {true, 1920, 1080, 0}, true, {1920, 1080, 4}},
        {"fullscreen at most the player's", {true, 1920, 1080, 2}, true, {1920, 1080, 2}},
        {"fullscreen, the player's above the fit", {false, 1920, 1080, 9}, true, {1920, 1080, 4}},
        {"fullscreen at the player's 1", {false, 1920, 1080, 1}, true, {320, 240, 1}},
        {"fullscreen on the console", {false, 320, 240, 0}, true, {320, 240, 1}},
        {"fullscreen, desktop unknown", {true, 0, 0, 0}, true, {320, 240, 1}},
        {"desktop window on 960 x 544, compat", {true, 960, 544, 0, true}, false, {960, 544, 2}},
        {"desktop window on 960 x 544, classic", {false, 960, 544, 0, true}, false, {960, 544, 2}},
        {"desktop window on 1280 x 720", {true, 1280, 720, 0, true}, false, {1280, 720, 3}},
        {"desktop window on 480 x 320 at 1", {true, 480, 320, 0, true}, false, {480, 320, 1}},
        {"desktop window at most the player's", {true, 1280, 720, 2, true}, false, {1280, 720, 2}},
        {"desktop window in fullscreen at 1", {true, 480, 320, 0, true}, true, {480, 320, 1}},
        {"desktop window on the console", {false, 320, 240, 0, true}, false, {320, 240, 1}},
        {"desktop window, desktop smaller", {true, 200, 100, 0, true}, false, {320, 240, 1}},
        {"desktop window, desktop unknown", {true, 0, 0, 0, true}, false, {320, 240, 1}},
    }};
    for (const Case &c : cases) {
        const SdlModePlan plan = sdl_mode_plan(c.scaling, 320, 240, c.fullscreen);
        EXPECT_EQ(plan.width, c.plan.width) << c.what;
        EXPECT_EQ(plan.height, c.plan.height) << c.what;
        EXPECT_EQ(plan.scale, c.plan.scale) << c.what;
    }
}

// The match is exact, so another case or a trailing space counts as unknown. Unknown is kept apart
// from unset and empty text, which both mean the scaled window.
TEST(SdlWindowSizeOf, DesktopOnlyByItsNameUnsetOrEmptyScaled) {
    struct Case {
        const char *text;
        SdlWindowSize size;
    };
    const std::array<Case, 6> cases{{{nullptr, SDL_WINDOW_SIZE_SCALED},
                                     {"", SDL_WINDOW_SIZE_SCALED},
                                     {"desktop", SDL_WINDOW_SIZE_DESKTOP},
                                     {"Desktop", SDL_WINDOW_SIZE_UNKNOWN},
                                     {"desktop ", SDL_WINDOW_SIZE_UNKNOWN},
                                     {"1", SDL_WINDOW_SIZE_UNKNOWN}}};
    for (const Case &c : cases)
        EXPECT_EQ(sdl_window_size_of(c.text), c.size) << (c.text ? c.text : "(unset)");
}

// This is the factor left to the compatibility library, whose plan above keeps the window mode at
// 320 x 240. In a desktop window it must be 1, even against the player's 5, since the plan there
// already has the desktop's size and its own factor; a second scaling would multiply the two.
TEST(SdlLibraryScale, TheWindowsFactorExceptInADesktopWindow) {
    struct Case {
        const char *what;
        SdlScaling scaling;
        int scale;
    };
    const std::array<Case, 5> cases{
        {{"1920 x 1080", {true, 1920, 1080, 0}, 3},
         {"the player's 5", {true, 1920, 1080, 5}, 5},
         {"desktop unknown", {true, 0, 0, 0}, 1},
         {"desktop window", {true, 1920, 1080, 0, true}, 1},
         {"desktop window, the player's 5", {true, 1920, 1080, 5, true}, 1}}};
    for (const Case &c : cases)
        EXPECT_EQ(sdl_library_scale(c.scaling, 320, 240), c.scale) << c.what;
}

TEST(SdlPlanScales, WheneverTheModeIsNotTheScreenItself) {
    struct Case {
        SdlModePlan plan;
        bool scales;
    };
    // The factor alone does not decide it: 480 x 320 at factor 1 still needs a copy, because the
    // picture has to be moved to the centre. One differing side is enough, as in 320 x 480.
    const std::array<Case, 4> cases{{{{320, 240, 1}, false},
                                     {{960, 720, 3}, true},
                                     {{480, 320, 1}, true},
                                     {{320, 480, 1}, true}}};
    for (const Case &c : cases)
        EXPECT_EQ(sdl_plan_scales(c.plan, 320, 240), c.scales)
            << c.plan.width << "x" << c.plan.height;
}

TEST(SdlViewFit, TheLargestWholeFactorCentred) {
    struct Case {
        // The last number is an upper limit on the factor, not a request for it.
        int window_w, window_h, most;
        SdlView view;
    };
    // For 1366 x 768 the height decides: 768 / 240 gives 3, below the limit of 9, and the borders
    // are (1366 - 960) / 2 = 203 and (768 - 720) / 2 = 24. A window smaller than the screen still
    // gets factor 1 and offsets of 0, never a factor of 0 or a negative offset.
    const std::array<Case, 8> cases{{{960, 720, 3, {3, 0, 0}},
                                     {960, 544, 2, {2, 160, 32}},
                                     {480, 320, 1, {1, 80, 40}},
                                     {1920, 1080, 4, {4, 320, 60}},
                                     {1920, 1080, 2, {2, 640, 300}},
                                     {1366, 768, 9, {3, 203, 24}},
                                     {320, 240, 4, {1, 0, 0}},
                                     {200, 100, 4, {1, 0, 0}}}};
    for (const Case &c : cases) {
        const SdlView view = sdl_view_fit(c.window_w, c.window_h, 320, 240, c.most);
        EXPECT_EQ(view.scale, c.view.scale) << c.window_w << "x" << c.window_h;
        EXPECT_EQ(view.x, c.view.x) << c.window_w << "x" << c.window_h;
        EXPECT_EQ(view.y, c.view.y) << c.window_w << "x" << c.window_h;
    }
}

TEST(SdlViewToGame, WindowPixelsBackToGamePixelsRoundingDown) {
    struct Case {
        SdlView view;
        int x, y, game_x, game_y;
    };
    // Positions on the border are not clamped. With the picture at 320, window x 319 is -1 / 4,
    // which must round down to -1; C++ division would give 0 and turn a click on the border into
    // one on the first column. At the far side 1600 becomes (1600 - 320) / 4 = 320, one past the
    // last column.
    const std::array<Case, 7> cases{{{{1, 0, 0}, 17, 33, 17, 33},
                                     {{3, 0, 0}, 0, 0, 0, 0},
                                     {{3, 0, 0}, 959, 719, 319, 239},
                                     {{3, 0, 0}, 5, 6, 1, 2},
                                     {{4, 320, 60}, 320, 60, 0, 0},
                                     {{4, 320, 60}, 319, 59, -1, -1},
                                     {{4, 320, 60}, 1600, 1020, 320, 240}}};
    for (const Case &c : cases) {
        int x = c.x, y = c.y;
        sdl_view_to_game(c.view, x, y);
        EXPECT_EQ(x, c.game_x) << c.x;
        EXPECT_EQ(y, c.game_y) << c.y;
    }
}

TEST(SdlViewScalePixels, EachPixelBecomesABlockAndNothingElseIsTouched) {
    // A 4 x 3 screen of 16-bit pixels; the area (1, 1, 2, 2) at factor 3 with
    // the picture at (2, 1) of a 20 x 12 window.
    constexpr int SW = 4, SH = 3, WW = 20, WH = 12, K = 3;
    std::array<Uint16, SW * SH> screen{};
    for (int i = 0; i < SW * SH; ++i)
        screen[static_cast<std::size_t>(i)] = static_cast<Uint16>(0x100 + i);
    // The three pixel sizes are run through the same picture; at 3 bytes a pixel cannot be copied
    // as one 16-bit or 32-bit value.
    for (const int bytes : {2, 4, 3}) {
        // The source bytes are all 0x0B or less, so a window byte still at 0xEE was not written.
        std::vector<Uint8> from(SW * SH * bytes), window(WW * WH * bytes, 0xEE);
        for (int i = 0; i < SW * SH; ++i)
            for (int b = 0; b < bytes; ++b)
                from[static_cast<std::size_t>(i * bytes + b)] =
                    static_cast<Uint8>(screen[static_cast<std::size_t>(i)] >> (b % 2 * 8));
        const SdlView view{K, 2, 1};
        sdl_view_scale_pixels(from.data(), SW * bytes, window.data(), WW * bytes, bytes, view,
                              {1, 1, 2, 2});
        // The walk covers the whole window, not just the area, so that a write beside the blocks
        // is found too.
        for (int y = 0; y < WH; ++y)
            for (int x = 0; x < WW; ++x) {
                const int gx = (x - 2) / K, gy = (y - 1) / K;
                // The area starts one game pixel into the picture and is two wide and high, so it
                // covers window x 5 to 10 and y 4 to 9. The source is read only for these;
                // elsewhere gx and gy can lie outside the screen.
                const bool inside = x >= 2 + K && x < 2 + 3 * K && y >= 1 + K && y < 1 + 3 * K;
                for (int b = 0; b < bytes; ++b) {
                    const Uint8 want =
                        inside ? from[static_cast<std::size_t>((gy * SW + gx) * bytes + b)] : 0xEE;
                    ASSERT_EQ(window[static_cast<std::size_t>((y * WW + x) * bytes + b)], want)
                        << bytes << " bytes, at " << x << "," << y;
                }
            }
    }
}

class ScaledScreenTest : public SdlTest {
  protected:
    void TearDown() override {
        // Done before the base class tears down, so that the next test does not inherit this one's
        // desktop size or factor.
        sdl_use_scaling({});
        SdlTest::TearDown();
    }
};

// What the window shows at (x, y), in the screen's pixel values.
Uint32 window_pixel(int x, int y) {
    // Read from SDL's own surface, since sdl_screen is a separate one whenever the plan scales.
    return pixel_value(SDL_GetVideoSurface(), x, y);
}

TEST_F(ScaledScreenTest, TheClassicLibrarysWindowShowsTheScreenInBlocksOfTheFactor) {
    sdl_use_scaling({false, 1920, 1080, 0});
    ASSERT_EQ(sdl_setvideomode(320, 240, 16, 0), 0);
    ASSERT_EQ(SDL_GetVideoSurface()->w, 960);
    ASSERT_EQ(SDL_GetVideoSurface()->h, 720);
    EXPECT_EQ(sdl_screen->w, 320);
    EXPECT_EQ(sdl_screen->h, 240);
    EXPECT_NE(sdl_screen, SDL_GetVideoSurface());
    // Pixel values are compared across the two surfaces below, which needs the same depth in both.
    EXPECT_EQ(sdl_screen->format->BitsPerPixel, SDL_GetVideoSurface()->format->BitsPerPixel);
    SDL_Rect area{10, 20, 5, 4};
    SDL_FillRect(sdl_screen, &area, SDL_MapRGB(sdl_screen->format, 255, 0, 0));
    // Filling the surface only changes sdl_screen; the area must be queued for sdl_refresh to
    // carry it over.
    sdl_add_rect(10, 20, 5, 4);
    sdl_refresh();
    const Uint32 red = SDL_MapRGB(sdl_screen->format, 255, 0, 0);
    // At factor 3 the area (10, 20, 5, 4) becomes x 30 to 44 and y 60 to 71. The loops go one game
    // pixel, three window pixels, further on each side to catch a block that spills over.
    for (int y = 57; y < 75; ++y)
        for (int x = 27; x < 48; ++x) {
            const bool inside = x >= 30 && x < 45 && y >= 60 && y < 72;
            ASSERT_EQ(window_pixel(x, y), inside ? red : 0u) << x << "," << y;
        }
}

TEST_F(ScaledScreenTest, OnlyTheQueuedAreasReachTheWindow) {
    sdl_use_scaling({false, 1280, 720, 0});
    ASSERT_EQ(sdl_setvideomode(320, 240, 16, 0), 0);
    const Uint32 white = SDL_MapRGB(sdl_screen->format, 255, 255, 255);
    SDL_FillRect(sdl_screen, nullptr, white);
    sdl_add_rect(0, 0, 2, 2);
    sdl_refresh();
    // Factor 2 turns the queued 2 x 2 area into window pixels 0 to 3, so (3, 3) is its last pixel
    // and (4, 4) the first beyond it.
    EXPECT_EQ(window_pixel(3, 3), white);
    EXPECT_EQ(window_pixel(4, 4), 0u); // drawn, but not queued
    // Four zeros stand for the whole screen, as with SDL_UpdateRect, so even the last window pixel
    // turns white.
    sdl_update_rect(0, 0, 0, 0);
    EXPECT_EQ(window_pixel(639, 479), white);
}

// Fills the screen white and shows it: the window shows it from (x, y) at
// the factor, black around it, at the pixels just outside and just inside
// its corners.
void expect_white_screen_at(int x, int y, int scale) {
    const Uint32 white = SDL_MapRGB(sdl_screen->format, 255, 255, 255);
    SDL_FillRect(sdl_screen, nullptr, white);
    sdl_update_rect(0, 0, 0, 0);
    // Both are one past the picture. The window needs a border of at least one pixel on every
    // side, or the outer two reads would fall outside the surface.
    const int right = x + 320 * scale, bottom = y + 240 * scale;
    EXPECT_EQ(window_pixel(x - 1, y - 1), 0u);
    EXPECT_EQ(window_pixel(x, y), white);
    EXPECT_EQ(window_pixel(right - 1, bottom - 1), white);
    EXPECT_EQ(window_pixel(right, bottom), 0u);
}

TEST_F(ScaledScreenTest, FullscreenCentresTheLargestWholeFactorOnBlack) {
    // A desktop the dummy drivers of both libraries offer in fullscreen.
    sdl_use_scaling({false, 1024, 768, 0});
    ASSERT_EQ(sdl_setvideomode(320, 240, 16, SDL_FULLSCREEN), 0);
    ASSERT_EQ(SDL_GetVideoSurface()->w, 1024);
    // 1024 / 320 and 768 / 240 both give 3, which leaves (1024 - 960) / 2 = 32 and (768 - 720) / 2
    // = 24 as borders.
    EXPECT_EQ(sdl_view().scale, 3);
    EXPECT_EQ(sdl_view().x, 32);
    EXPECT_EQ(sdl_view().y, 24);
    expect_white_screen_at(32, 24, 3);
    // And back to the window, at the window's factor.
    ASSERT_EQ(sdl_setvideomode(320, 240, 16, 0), 0);
    // The same desktop gives factor 2 here, not 3, so the plan has to be made anew at each mode
    // change.
    EXPECT_EQ(SDL_GetVideoSurface()->w, 640);
    EXPECT_EQ(sdl_view().scale, 2);
}

TEST_F(ScaledScreenTest, ADesktopWindowCentresEvenFactorOneOnBlack) {
    sdl_use_scaling({false, 480, 320, 0, true});
    ASSERT_EQ(sdl_setvideomode(320, 240, 16, 0), 0);
    ASSERT_EQ(SDL_GetVideoSurface()->w, 480);
    ASSERT_EQ(SDL_GetVideoSurface()->h, 320);
    // Even at factor 1 the screen needs its own surface, because its pixels land 80 to the right
    // and 40 down in the window.
    EXPECT_NE(sdl_screen, SDL_GetVideoSurface());
    EXPECT_EQ(sdl_view().scale, 1);
    EXPECT_EQ(sdl_view().x, 80);
    EXPECT_EQ(sdl_view().y, 40);
    expect_white_screen_at(80, 40, 1);
}

TEST_F(ScaledScreenTest, AtFactorOneTheScreenIsTheWindow) {
    sdl_use_scaling({false, 1920, 1080, 1});
    ASSERT_EQ(sdl_setvideomode(320, 240, 16, 0), 0);
    // With the player's factor of 1 nothing is enlarged or moved, so drawing goes straight to the
    // window's surface without a copy.
    EXPECT_EQ(sdl_screen, SDL_GetVideoSurface());
    EXPECT_EQ(sdl_screen->w, 320);
    EXPECT_EQ(sdl_view().scale, 1);
}

// The next control that a loop acts on: newer compatibility libraries queue
// window events of their own for a while after the mode is set.
bool next_control(InputControl *control) {
    // The limit keeps a library that goes on queueing events from hanging the test; an empty queue
    // ends the search at once.
    for (int events = 0; events < 100; ++events) {
        if (!input_poll(control))
            return false;
        if (control->kind != INPUT_NONE)
            return true;
    }
    return false;
}

TEST_F(ScaledScreenTest, PointerPositionsComeInGamePixels) {
    sdl_use_scaling({false, 1920, 1080, 0});
    ASSERT_EQ(sdl_setvideomode(320, 240, 16, 0), 0);
    // Drops what setting the mode has queued, so that the two events pushed below come first.
    for (SDL_Event event; SDL_PollEvent(&event);) {
    }
    // At factor 3 with no border, 959 / 3 rounds down to 319, the last column, and 100 / 3 to 33.
    // The motion's 30 and 31 fall in the same block and both give 10.
    SDL_Event up = button_up(1, 959, 100);
    SDL_Event moved = motion_to(30, 31);
    ASSERT_EQ(SDL_PushEvent(&up), 0);
    ASSERT_EQ(SDL_PushEvent(&moved), 0);
    InputControl control;
    ASSERT_TRUE(next_control(&control));
    EXPECT_EQ(control.kind, INPUT_RELEASE);
    EXPECT_EQ(control.x, 319);
    EXPECT_EQ(control.y, 33);
    ASSERT_TRUE(next_control(&control));
    EXPECT_EQ(control.kind, INPUT_MOTION);
    EXPECT_EQ(control.x, 10);
    EXPECT_EQ(control.y, 10);
}

} // namespace
