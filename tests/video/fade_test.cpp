/*
 * Tests fades at three depths: the list of levels, the picture a fade leaves behind, and the
 * frames the program's timed fades show. A level is how dark a frame is, so its opacity is 255
 * minus the level. DimFadeTest hooks the test clock's pause callback to sample one pixel per frame
 * and compares it with a blend made by SDL. The last tests feed events to sdl_wait_key and check
 * which of them end the wait.
 */
#include "video/fade.h"

#include "support/events.h"
#include "support/sdl_support.h"
#include "support/test_clock.h"
#include "video/queue.h"
#include "video/screen.h"

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

constexpr Rgb BLACK{0, 0, 0};

std::vector<int> levels(int steps, int top, bool fade_in, int max = 256) {
    std::array<int, 256> out{};
    // max caps how many levels are written, so it must not exceed the 256 places of out; the
    // returned count says how many are valid.
    const int count = sdl_fade_levels(steps, top, fade_in, out.data(), max);
    return {out.begin(), out.begin() + count};
}

std::vector<int> opacities(const std::vector<int> &fade_levels) {
    std::vector<int> result;
    for (const int level : fade_levels)
        result.push_back(255 - level);
    return result;
}

TEST(FadeLevels, GameFadesShowNineFrames) {
    // The step is 255 / 8 = 31 in whole numbers. Nine levels from 0 to 248 therefore end at
    // opacity 7, not 0.
    EXPECT_EQ(opacities(levels(8, 255, false)),
              (std::vector<int>{255, 224, 193, 162, 131, 100, 69, 38, 7}));
    // A fade in counts down from the top level, 255, 224 and so on to 7, so it stops just short of
    // full opacity.
    EXPECT_EQ(opacities(levels(8, 255, true)),
              (std::vector<int>{0, 31, 62, 93, 124, 155, 186, 217, 248}));
}

TEST(FadeLevels, OtherArguments) {
    EXPECT_EQ(levels(4, 100, false), (std::vector<int>{0, 25, 50, 75, 100}));
    EXPECT_EQ(levels(4, 100, true), (std::vector<int>{100, 75, 50, 25, 0}));
    EXPECT_EQ(levels(1, 255, false), (std::vector<int>{0, 255}));
    // The limit of 3 cuts the list after its third level instead of spreading the fade over three
    // frames.
    EXPECT_EQ(levels(8, 255, false, 3), (std::vector<int>{0, 31, 62}));
}

TEST(FadeLevels, ArgumentsOutOfRangeStayInRange) {
    // Zero, negative and oversized steps or tops must still give at least one level, and each has
    // to fit a Uint8 opacity.
    for (const auto &[steps, top] :
         {std::pair{0, 255}, {-3, 255}, {300, 255}, {8, 1000}, {8, -5}}) {
        const std::vector<int> got = levels(steps, top, false);
        ASSERT_FALSE(got.empty()) << steps << " " << top;
        for (const int level : got) {
            EXPECT_GE(level, 0);
            EXPECT_LE(level, 255);
        }
    }
}

class FadeTest : public SdlTest {
  protected:
    // Stripes of colour, so that any pixel left changed shows.
    void draw_picture() {
        // Eight stripes of 40 pixels fill the 320 columns. Red rises and green falls by 32 per
        // stripe while blue alternates, so neighbours differ in all three channels.
        for (int i = 0; i < 8; ++i) {
            SDL_Rect stripe{static_cast<Sint16>(i * 40), 0, 40, 240};
            SDL_FillRect(sdl_screen, &stripe,
                         SDL_MapRGB(sdl_screen->format, 32 * i, 255 - 32 * i, i % 2 ? 255 : 0));
        }
        picture_ = screen_pixels();
    }

    static std::vector<Uint32> screen_pixels() {
        std::vector<Uint32> pixels;
        // Sampling each 7th row and 5th column keeps the list short and still gives eight columns
        // per stripe.
        for (int y = 0; y < sdl_screen->h; y += 7)
            for (int x = 0; x < sdl_screen->w; x += 5)
                pixels.push_back(pixel_value(sdl_screen, x, y));
        return pixels;
    }

    std::vector<Uint32> picture_;
};

TEST_F(FadeTest, FadeOutEndsBlack) {
    draw_picture();
    sdl_add_rect(1, 2, 3, 4);
    sdl_fade_out(8, 0, 255);
    // Steps of 39 reach all eight stripes: 0 and 39 lie in the first, 312 in the last.
    for (int x = 0; x < 320; x += 39)
        EXPECT_EQ(pixel_rgb(sdl_screen, x, 120), BLACK) << x;
    EXPECT_EQ(sdl_rect_count, 1); // the queue is left for the next refresh
}

TEST_F(FadeTest, FadeOutBelowTheTopLevelEndsDimmed) {
    draw_picture();
    sdl_fade_out(8, 0, 100);
    // The step is 100 / 8 = 12, so the ninth and last level is 8 x 12 = 96. That leaves green near
    // 159, between the two bounds.
    const Rgb dimmed = pixel_rgb(sdl_screen, 10, 10); // green 255 at opacity 255 - 96
    EXPECT_GT(dimmed.g, 100);
    EXPECT_LT(dimmed.g, 255);
}

TEST_F(FadeTest, FadeInEndsOnThePicture) {
    draw_picture();
    sdl_fade_in(8, 0, 255);
    EXPECT_EQ(screen_pixels(), picture_);
}

// The program's fades, watched frame by frame at each of their pauses.
class DimFadeTest : public FadeTest {
  protected:
    void SetUp() override {
        FadeTest::SetUp();
        draw_picture();
        picture_pixel = pixel_value(sdl_screen, 10, 10);
        // Set after the base SetUp, which puts a fresh clock in place and would drop the callback.
        test_clock.on_pause = [this] { frames.push_back(pixel_value(sdl_screen, 10, 10)); };
    }

    // What SDL makes of the picture's pixel at (10, 10) blended over black.
    Uint32 blended(int opacity) {
        const SDL_PixelFormat *f = sdl_screen->format;
        // The screen's own pixel format is used so that the expected value is rounded in the same
        // way as the frames.
        SDL_Surface *line = SDL_CreateRGBSurface(0, sdl_screen->w, 1, f->BitsPerPixel, f->Rmask,
                                                 f->Gmask, f->Bmask, f->Amask);
        SDL_Surface *black = SDL_CreateRGBSurface(0, sdl_screen->w, 1, f->BitsPerPixel, f->Rmask,
                                                  f->Gmask, f->Bmask, f->Amask);
        SDL_FillRect(line, nullptr, picture_pixel);
        SDL_FillRect(black, nullptr, 0);
        SDL_SetAlpha(line, SDL_SRCALPHA, static_cast<Uint8>(opacity));
        SDL_BlitSurface(line, nullptr, black, nullptr);
        const Uint32 value = pixel_value(black, 10, 0);
        SDL_FreeSurface(line);
        SDL_FreeSurface(black);
        return value;
    }

    void expect_frames(const std::vector<int> &opacities) {
        // Stops here on a wrong frame count, because the loop below indexes both lists together.
        ASSERT_EQ(frames.size(), opacities.size());
        // Each frame is held for one pause of 20 ms, so nine frames take 180 ms.
        EXPECT_EQ(test_clock.pauses, std::vector<Uint32>(opacities.size(), 20));
        for (std::size_t i = 0; i < opacities.size(); ++i)
            EXPECT_EQ(frames[i], blended(opacities[i])) << "frame " << i;
    }

    Uint32 picture_pixel = 0;
    std::vector<Uint32> frames;
};

TEST_F(DimFadeTest, FadeOutPlaysNineFramesOfTwentyMillisecondsThenBlack) {
    sdl_fade_out_if_dim(1, false);
    expect_frames({255, 224, 193, 162, 131, 100, 69, 38, 7});
    // The last frame shown still has opacity 7; full black has to come from a step after the
    // frames.
    EXPECT_EQ(pixel_rgb(sdl_screen, 10, 10), BLACK);
}

TEST_F(DimFadeTest, FadeInPlaysNineFramesOfTwentyMillisecondsThenThePicture) {
    EXPECT_TRUE(sdl_fade_in_if_dim(1, false));
    expect_frames({0, 31, 62, 93, 124, 155, 186, 217, 248});
    EXPECT_EQ(screen_pixels(), picture_);
}

TEST_F(DimFadeTest, WithDimOffNothingIsPlayed) {
    sdl_fade_out_if_dim(0, false);
    EXPECT_FALSE(sdl_fade_in_if_dim(0, false));
    EXPECT_TRUE(test_clock.pauses.empty());
    EXPECT_EQ(screen_pixels(), picture_);
}

TEST_F(DimFadeTest, WhileQuittingNothingIsPlayedAndTheFadeInStillCountsAsDue) {
    sdl_fade_out_if_dim(1, true);
    // The result tells whether a fade in was due, not whether it was played, so it stays true
    // while quitting.
    EXPECT_TRUE(sdl_fade_in_if_dim(1, true));
    EXPECT_TRUE(test_clock.pauses.empty());
    EXPECT_EQ(screen_pixels(), picture_);
}

class WaitKeyTest : public SdlTest {
  protected:
    static void push(Uint8 type) {
        SDL_Event event{};
        event.type = type;
        // SDL_PushEvent returns 0 when the event was queued; a full queue would otherwise look
        // like a fault in the wait.
        ASSERT_EQ(SDL_PushEvent(&event), 0);
    }
};

TEST_F(WaitKeyTest, ReturnsOnAReleaseAndLeavesLaterEventsQueued) {
    for (const Uint8 release : {SDL_KEYUP, SDL_MOUSEBUTTONUP}) {
        for (const Uint8 ignored :
             {SDL_KEYDOWN, SDL_MOUSEBUTTONDOWN, SDL_MOUSEMOTION, SDL_JOYBUTTONDOWN})
            push(ignored);
        push(release);
        // This key press comes after the release and must still be queued, while the four events
        // before the release must be gone. The queue is then empty for the second round.
        push(SDL_KEYDOWN);
        EXPECT_FALSE(sdl_wait_key());
        SDL_Event next;
        ASSERT_EQ(SDL_PollEvent(&next), 1);
        EXPECT_EQ(next.type, SDL_KEYDOWN);
        EXPECT_EQ(SDL_PollEvent(&next), 0);
    }
}

TEST_F(WaitKeyTest, WaitsOnTheClockUntilAReleaseArrives) {
    test_clock_feed({{100, motion_to(5, 5)}, {200, joy_select()}, {300, button_up(3, 5, 5)}});
    EXPECT_FALSE(sdl_wait_key());
    EXPECT_EQ(test_clock.now, 300u);
    // The wait looks for events between pauses of 10 ms, so reaching the release at 300 ms takes
    // 30 of them.
    EXPECT_EQ(test_clock_pauses_of(10), 30);
    SDL_Event left;
    EXPECT_EQ(SDL_PollEvent(&left), 0);
}

TEST_F(WaitKeyTest, AConfirmButtonEndsTheWaitOtherButtonsDoNot) {
    // Only button 14 ends the wait: stopping at 100 or 200 ms would mean that one of the other two
    // had been taken as a confirmation.
    test_clock_feed({{100, joy_select()}, {200, joy_button(0)}, {300, joy_button(14)}});
    EXPECT_FALSE(sdl_wait_key());
    EXPECT_EQ(test_clock.now, 300u);
}

TEST_F(WaitKeyTest, QuitEventEndsTheWaitAndSaysSo) {
    push(SDL_MOUSEMOTION);
    push(SDL_QUIT);
    EXPECT_TRUE(sdl_wait_key());
}

} // namespace
