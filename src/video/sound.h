// Sound effects through SDL 1.2's own audio. The effects are read from
// kolumo/sfx at start (16-bit mono WAV files at SND_RATE); playing one with
// sound on mixes it, at the volume setting's gain, into what the audio
// callback hands the device, where it overlaps whatever still plays. The
// audio subsystem is started and the device opened by the first effect, and
// both are stopped again by snd_idle once SND_LINGER_MS have passed without
// an effect: with sound off, or between bursts of play, the program runs no
// audio thread and costs what it costs without sound. Where no device opens,
// the game plays on silently after one warning.
#pragma once

#include <SDL/SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>

// The effects, in the order of their files in SND_FILES.
constexpr int SND_TURN = 0;     // a card turned face up
constexpr int SND_PAIR = 1;     // a pair found
constexpr int SND_MISMATCH = 2; // two cards turned back
constexpr int SND_CLEARED = 3;  // the last pair of a board found
constexpr int SND_STEP = 4;     // the menu's selection moved
constexpr int SND_CHOICE = 5;   // a menu entry chosen or a setting changed
constexpr int SND_COUNT = 6;

constexpr std::array<const char *, SND_COUNT> SND_FILES{"turn.wav",    "pair.wav", "mismatch.wav",
                                                        "cleared.wav", "step.wav", "choice.wav"};

constexpr int SND_RATE = 22050;
// 512 frames are 23 ms at SND_RATE: soon enough after a touch to belong to
// it, and half the wake-ups of the audio thread at 256.
constexpr int SND_BUFFER_FRAMES = 512;
// Effects that can sound at once; a fifth replaces the one nearest its end.
constexpr int SND_VOICES = 4;
// Each volume step is the same number of decibels.
constexpr double SND_STEP_DB = 3.0;
constexpr std::int32_t SND_UNITY = 32768; // the gain of full scale, in 1/32768

// How long the device stays open after the last effect has ended. Play comes
// in bursts: two cards turned and the pair or mismatch a second later, or a
// few steps through the menu, and the open device carries one burst
// without opening again for each effect; two idle seconds later the thread
// is gone and an idle menu or board costs nothing.
constexpr Uint32 SND_LINGER_MS = 2000;

// The longest effect file read, in bytes: a few seconds of sound.
constexpr std::size_t SND_MAX_FILE = 262144;

// The gain of a volume setting, in 1/SND_UNITY: 0 for silence, SND_UNITY at
// VOLUME_MAX, SND_STEP_DB less for each step below; a volume outside the
// range plays at the nearest bound.
std::int32_t snd_gain(std::int32_t volume);

// One effect as the device plays it: host-order samples at SND_RATE.
struct SndClip {
    std::int16_t *samples; // owned (snd_free); null when the effect is missing
    int frames;
};

// The samples of a 16-bit mono PCM WAV file at SND_RATE held in bytes[0, n):
// their place in bytes and their count. False for anything else.
bool snd_parse_wav(const std::uint8_t *bytes, std::size_t n, std::size_t *data_at, int *frames);

// An effect playing: its clip, how far it has come, and its gain.
struct SndVoice {
    const SndClip *clip; // null when the voice is free
    int at;
    std::int32_t gain;
};

// One sample scaled by a gain, rounded to the nearest.
inline std::int32_t snd_scaled(std::int32_t sample, std::int32_t gain) {
    return (sample * gain + SND_UNITY / 2) >> 15;
}

// Mixes n samples of the voices into out (saturating, though two effects
// never need it) and moves them on; a voice that ends is freed.
void snd_mix(std::array<SndVoice, SND_VOICES> &voices, std::int16_t *out, int n);

// Reads every effect from kolumo/sfx; a missing or unfit file is named in one
// line and that effect stays silent.
void snd_load();

// Plays an effect at Settings.volume when Settings.sound is on; returns at
// once. The first one starts the audio subsystem and opens the device.
void snd_play(int effect);

// Whether the device is open, and whether an effect is still being mixed.
bool snd_device_open();
bool snd_busy();

// Closes the device and stops the audio subsystem once no effect has played
// for SND_LINGER_MS on the timer's clock. Closing waits for the audio thread
// to end (23 ms on SDL 2, which lets the device drain), so only the loops'
// own frames call it, never a fade or anything timed: a frame of an idle
// screen may come that much later, unseen.
void snd_idle();

// Closes the device and stops the audio subsystem, when they run.
void snd_stop();

// snd_stop, and frees the effects (shutdown).
void snd_free();
