// What the tests share: SDL on the dummy video driver with the game's screen,
// reading pixels the way a player would see them, and a scratch directory.
#pragma once

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <string>

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb &) const = default;
};

// SDL started with timer and video and a 320 x 240 x 16 window, and the timer
// on a fresh test clock; torn down after.
class SdlTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

// The colour of one pixel of a surface, in 8 bits per channel.
Rgb pixel_rgb(SDL_Surface *surface, int x, int y);

// The raw pixel value of one pixel of a surface.
Uint32 pixel_value(SDL_Surface *surface, int x, int y);

// A new empty directory below the system's temporary directory.
std::string make_temp_dir();

// Text of a whole file; empty when it cannot be read.
std::string read_file(const std::string &path);
