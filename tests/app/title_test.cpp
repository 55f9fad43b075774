// The title screen as title_build makes it: the menu fonts and the small print
// written into the background.
#include "app/title.h"

#include "menu/manager.h"
#include "support/sdl_support.h"
#include "video/font.h"
#include "video/screen.h"

#include <gtest/gtest.h>

namespace {

class TitleTest : public SdlTest {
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

    SDL_Surface *plain = nullptr; // the title picture as loaded
};

} // namespace

// At 7 pixels a glyph the longest label, 44 characters, is 308 pixels wide
// and fits the 320-pixel screen; at the strip's own 10 it would not.
TEST_F(TitleTest, MenuFontsAreSevenPixelsWideSoTheLongestLabelFits) {
    const char *longest = "Reveal Cards At Beginning: Until Key Pressed";
    for (const BmpFont *font : {menu_manager.font, menu_manager.hfont}) {
        EXPECT_EQ(sfnt_width(font, "W"), 7);
        EXPECT_EQ(sfnt_width(font, longest), 308);
    }
}

// One text stands in the bottom left corner, the other ends at the bottom
// right one, each two pixels in.
TEST_F(TitleTest, SmallPrintStandsInBothBottomCornersOfTheBackground) {
    const int w = plain->w;
    EXPECT_GT(small_print_pixels(2, w / 2), 0);
    EXPECT_EQ(small_print_pixels(0, 2), 0);
    EXPECT_GT(small_print_pixels(w - 20, w - 2), 0);
    EXPECT_EQ(small_print_pixels(w - 2, w), 0);
}
