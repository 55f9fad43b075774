// The six settings of the run, shared by every room: the menus edit them in
// place, the game and the display read them. Their file lives in app.
#pragma once

#include <cstdint>

struct SettingsRecord {
    std::int32_t dim;
    std::int32_t fullscreen;
    std::int32_t sound;  // 0 silent, 1 the effects are played
    std::int32_t volume; // VOLUME_MIN (silence) to VOLUME_MAX (full scale)
    std::int32_t board_size;
    std::int32_t reveal;
};

// The values of reveal: how all cards are shown before play begins.
constexpr std::int32_t REVEAL_OFF = 0;
constexpr std::int32_t REVEAL_TIMED = 1;     // for five seconds or until a release
constexpr std::int32_t REVEAL_UNTIL_KEY = 2; // until a release

// The volume steps of the Audio menu. Eight steps of the sound module's
// SND_STEP_DB each span 21 dB from the quietest to full scale, enough for a
// quiet room on a small speaker; the default 6 lies two steps (6 dB) below the
// top, leaving the player room to turn it up in a noisy one; and a short walk
// round the range (it wraps) on the pad.
constexpr std::int32_t VOLUME_MIN = 0;
constexpr std::int32_t VOLUME_MAX = 8;

// Menu entries keep pointers into it, so it stays in place for the whole run.
extern SettingsRecord Settings;
