// A scratch data directory for the tests of the loaders: each test runs with a
// new temporary directory as working directory, pictures go to kolumo/gfx in it.
#pragma once

#include "support/sdl_support.h"

#include <filesystem>
#include <string>

class GfxDirTest : public SdlTest {
  protected:
    void SetUp() override {
        SdlTest::SetUp();
        root_ = make_temp_dir();
        ASSERT_FALSE(root_.empty());
        std::error_code error;
        std::filesystem::create_directories(root_ + "/kolumo/gfx", error);
        ASSERT_FALSE(error) << error.message();
        old_dir_ = std::filesystem::current_path(error);
        std::filesystem::current_path(root_, error);
        ASSERT_FALSE(error) << error.message();
    }

    void TearDown() override {
        std::error_code error;
        std::filesystem::current_path(old_dir_, error);
        std::filesystem::remove_all(root_, error);
        SdlTest::TearDown();
    }

    std::string gfx_path(const std::string &name) const { return root_ + "/kolumo/gfx/" + name; }

    // The game's own pictures, for a test that then replaces one of them.
    void copy_game_pictures() const {
        std::error_code error;
        std::filesystem::copy(std::string(KOLUMO_SOURCE_DIR) + "/kolumo/gfx", gfx_path(""),
                              std::filesystem::copy_options::recursive, error);
        ASSERT_FALSE(error) << error.message();
    }

    void save_bmp(SDL_Surface *surface, const std::string &name) const {
        ASSERT_EQ(SDL_SaveBMP(surface, gfx_path(name).c_str()), 0) << SDL_GetError();
    }

  private:
    std::string root_;
    std::filesystem::path old_dir_;
};
