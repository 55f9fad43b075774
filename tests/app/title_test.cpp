// The title picture: the menus' background, and the menu column is placed by
// its size, so it is the screen's size or nothing.
#include "app/title.h"

#include "menu/manager.h"
#include "video/gfx_dir.h"
#include "video/screen.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

namespace {

class TitleTest : public GfxDirTest {
  protected:
    void SetUp() override {
        GfxDirTest::SetUp();
        std::error_code error;
        std::filesystem::copy(std::string(KOLUMO_SOURCE_DIR) + "/kolumo/gfx", gfx_path(""),
                              std::filesystem::copy_options::recursive, error);
        ASSERT_FALSE(error) << error.message();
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
