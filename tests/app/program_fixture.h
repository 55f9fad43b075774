// What the tests that run the whole program in this process share: a fresh
// empty home directory, the dummy video driver, and the test clock removed
// after the run (whether or not the run installed it); and a settings file
// written for the program to start from.
#pragma once

#include "app/config_file.h"
#include "support/sdl_support.h"
#include "support/test_clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Writes the settings s as the settings file at path.
inline void write_settings_file(const std::string &path, const SettingsRecord &s) {
    std::uint8_t bytes[CFG_FILE_SIZE];
    cfg_encode(s, bytes);
    std::FILE *file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(bytes, 1, sizeof bytes, file), sizeof bytes);
    std::fclose(file);
}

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
