// The six settings of the run, shared by every room: the menus edit them in
// place, the game and the display read them. Their file lives in app.
#pragma once

#include <cstdint>

struct SettingsRecord {
    std::int32_t dim;
    std::int32_t fullscreen;
    std::int32_t sound;  // carried from file to file, not interpreted
    std::int32_t volume; // carried from file to file, not interpreted
    std::int32_t board_size;
    std::int32_t reveal;
};

// The values of reveal: how all cards are shown before play begins.
constexpr std::int32_t REVEAL_OFF = 0;
constexpr std::int32_t REVEAL_TIMED = 1;     // for five seconds or until a release
constexpr std::int32_t REVEAL_UNTIL_KEY = 2; // until a release

// Menu entries keep pointers into it, so it stays in place for the whole run.
extern SettingsRecord Settings;
