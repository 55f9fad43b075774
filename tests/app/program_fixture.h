// What the tests that run the whole program in this process share: a fresh
// empty home directory, the dummy video driver, and the test clock removed
// after the run (whether or not the run installed it).
#pragma once

#include "support/sdl_support.h"
#include "support/test_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home = make_temp_dir();
        ASSERT_FALSE(home.empty());
        setenv("HOME", home.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }

    void TearDown() override { test_clock_remove(); }

    std::string home;
};
