// The sound effects as the device gets them: SDL's disk audio driver writes
// what would be played to a file, read here sample by sample. The device is
// opened only for an effect with sound on and a volume above 0, and closed
// again once it has been idle long enough on the test clock.
#include "video/sound.h"

#include "common/settings.h"
#include "support/sdl_support.h"
#include "support/test_clock.h"
#include "video/libsettings.h"
#include "video/timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The samples of an effect as its committed file holds them.
std::vector<std::int16_t> effect_samples(int effect) {
    const std::string bytes = read_file(std::string("kolumo/sfx/") + SND_FILES[effect]);
    std::size_t at = 0;
    int frames = 0;
    const auto *raw = reinterpret_cast<const std::uint8_t *>(bytes.data());
    if (!snd_parse_wav(raw, bytes.size(), &at, &frames))
        return {};
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(raw[at + 2 * i] | (raw[at + 2 * i + 1] << 8));
    return samples;
}

class DiskSound : public SdlTest {
  protected:
    void SetUp() override {
        SdlTest::SetUp();
        dir = make_temp_dir();
        output = dir + "/out.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1); // faster than real time
        Settings = {1, 0, 1, VOLUME_MAX, 2, 0};
        snd_load();
    }

    void TearDown() override {
        snd_free();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
        SdlTest::TearDown();
    }

    // Waits for the audio thread to have mixed every effect (it runs on its
    // own, not on the test clock), then closes the device so that the file
    // holds all it wrote.
    void finish() {
        finish_mixing();
        snd_stop();
    }

    static void finish_mixing() {
        for (int i = 0; i < 20000 && snd_busy(); ++i)
            SDL_Delay(1);
        ASSERT_FALSE(snd_busy());
    }

    std::vector<std::int16_t> played() const {
        const std::string bytes = read_file(output);
        std::vector<std::int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }

    std::string dir, output;
};

int peak_of(const std::vector<std::int16_t> &samples) {
    int peak = 0;
    for (std::int16_t s : samples)
        peak = std::max(peak, std::abs(int{s}));
    return peak;
}

std::size_t first_sound(const std::vector<std::int16_t> &samples) {
    std::size_t i = 0;
    while (i < samples.size() && samples[i] == 0)
        ++i;
    return i;
}

// Whether out is silence but for expected, sample for sample.
bool holds_exactly(const std::vector<std::int16_t> &out,
                   const std::vector<std::int16_t> &expected) {
    const std::size_t heard = first_sound(out), lead = first_sound(expected);
    if (heard == out.size() || lead == expected.size() || heard < lead ||
        out.size() < heard - lead + expected.size())
        return false;
    const std::size_t start = heard - lead;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const bool inside = i >= start && i < start + expected.size();
        if (out[i] != (inside ? expected[i - start] : 0))
            return false;
    }
    return true;
}

} // namespace

// On the classic library the device takes the effects' own format, and the
// output is the effect's samples at the volume's gain, sample for sample. SDL
// 2 (under the compatibility library) plays at a rate and in channels of its
// own, converted; there the loudness is compared: the output's peak at each
// volume against its peak at full volume, as the gains stand to each other.
TEST_F(DiskSound, EveryEffectReachesTheOutputAtTheSetVolume) {
    const SDL_version *linked = SDL_Linked_Version();
    const bool converted = lib_is_compat(linked->major, linked->minor, linked->patch);
    for (int effect = 0; effect < SND_COUNT; ++effect) {
        const std::vector<std::int16_t> samples = effect_samples(effect);
        ASSERT_FALSE(samples.empty()) << SND_FILES[effect];
        int full_peak = 0;
        for (int volume : {VOLUME_MAX, 6, 1}) {
            std::filesystem::remove(output);
            Settings.volume = volume;
            snd_play(effect);
            ASSERT_TRUE(snd_device_open()) << SDL_GetError();
            finish();
            const std::vector<std::int16_t> out = played();
            const int peak = peak_of(out);
            if (volume == VOLUME_MAX)
                full_peak = peak;
            const double expected = double(snd_gain(volume)) / SND_UNITY;
            EXPECT_NEAR(double(peak) / full_peak, expected, 0.002 + expected * 0.01)
                << SND_FILES[effect] << " at volume " << volume;
            if (converted)
                continue;
            std::vector<std::int16_t> scaled = samples;
            for (std::int16_t &s : scaled)
                s = static_cast<std::int16_t>(snd_scaled(s, snd_gain(volume)));
            EXPECT_TRUE(holds_exactly(out, scaled)) << SND_FILES[effect] << " at volume " << volume;
        }
        EXPECT_GT(full_peak, 0) << SND_FILES[effect];
    }
}

TEST_F(DiskSound, SoundOffOrVolumeZeroOpensNothingAndPlaysNothing) {
    struct Case {
        std::int32_t sound, volume;
    };
    for (const Case c : {Case{0, VOLUME_MAX}, Case{0, 6}, Case{1, 0}, Case{1, -4}}) {
        Settings.sound = c.sound;
        Settings.volume = c.volume;
        for (int effect = 0; effect < SND_COUNT; ++effect)
            snd_play(effect);
        EXPECT_FALSE(snd_device_open()) << c.sound << " " << c.volume;
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

TEST_F(DiskSound, TheDeviceClosesOnlyAfterLingeringIdleOnTheClock) {
    snd_play(SND_STEP);
    finish_mixing();
    const Uint32 idle_from = test_clock.now;
    while (test_clock.now - idle_from + TIMER_FRAME_PAUSE_MS < SND_LINGER_MS) {
        snd_idle();
        ASSERT_TRUE(snd_device_open()) << test_clock.now - idle_from << " ms idle";
        timer_delay(TIMER_FRAME_PAUSE_MS);
    }
    timer_delay(TIMER_FRAME_PAUSE_MS);
    snd_idle();
    EXPECT_FALSE(snd_device_open());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u); // no audio thread of SDL's left either
    snd_play(SND_STEP);
    EXPECT_TRUE(snd_device_open()); // and the next effect opens it again
}

TEST_F(DiskSound, AnEffectPlayedBeforeTheLingerEndsKeepsTheDeviceOpen) {
    snd_play(SND_STEP);
    for (Uint32 ms = 0; ms < 3 * SND_LINGER_MS; ms += TIMER_FRAME_PAUSE_MS) {
        if (ms % (SND_LINGER_MS / 2) == 0)
            snd_play(SND_STEP);
        snd_idle();
        ASSERT_TRUE(snd_device_open()) << ms;
        timer_delay(TIMER_FRAME_PAUSE_MS);
    }
}

TEST(NoSoundDevice, TheGamePlaysOnSilentlyWithOneLineForTheRun) {
    for (const char *driver : {"no-such-driver", "disk"}) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        // The disk driver cannot open its file in a folder that does not exist.
        setenv("SDL_DISKAUDIOFILE", "/nonexistent/kolumo/out.raw", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        Settings = {1, 0, 1, VOLUME_MAX, 2, 0};
        snd_load();
        testing::internal::CaptureStderr();
        for (int round = 0; round < 3; ++round)
            for (int effect = 0; effect < SND_COUNT; ++effect)
                snd_play(effect);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(snd_device_open()) << driver;
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << driver;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(said.rfind("no sound: ", 0), 0u) << said;
        snd_free();
        SDL_Quit();
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
}

TEST(SoundGain, EachStepIsTheSameNumberOfDecibelsAndZeroIsSilence) {
    EXPECT_EQ(snd_gain(VOLUME_MIN), 0);
    EXPECT_EQ(snd_gain(VOLUME_MAX), SND_UNITY);
    for (std::int32_t v = VOLUME_MIN + 2; v <= VOLUME_MAX; ++v) {
        const double step = 20 * std::log10(double(snd_gain(v)) / snd_gain(v - 1));
        EXPECT_NEAR(step, SND_STEP_DB, 0.01) << v;
    }
    EXPECT_EQ(snd_gain(-1), 0);
    EXPECT_EQ(snd_gain(INT32_MIN), 0);
    EXPECT_EQ(snd_gain(VOLUME_MAX + 1), SND_UNITY);
    EXPECT_EQ(snd_gain(INT32_MAX), SND_UNITY);
}

TEST(SoundMix, OverlappingEffectsAddUpAndEndingOnesFreeTheirVoice) {
    std::array<std::int16_t, 4> a_samples{1000, -2000, 30000, 4};
    std::array<std::int16_t, 2> b_samples{500, 20000};
    const SndClip a{a_samples.data(), 4}, b{b_samples.data(), 2};
    struct Case {
        const char *what;
        std::array<SndVoice, SND_VOICES> voices;
        std::array<std::int16_t, 5> out;
        int busy_after;
    };
    const Case cases[] = {
        {"one at full scale", {{{&a, 0, SND_UNITY}}}, {1000, -2000, 30000, 4, 0}, 0},
        {"one at half", {{{&a, 0, SND_UNITY / 2}}}, {500, -1000, 15000, 2, 0}, 0},
        {"two overlapping, saturating",
         {{{&a, 1, SND_UNITY}, {&b, 0, SND_UNITY}}},
         {-1500, 32767, 4, 0, 0},
         0},
        {"a voice already under way", {{{}, {&a, 2, SND_UNITY}}}, {30000, 4, 0, 0, 0}, 0},
        {"silence without voices", {}, {0, 0, 0, 0, 0}, 0},
    };
    for (const Case &c : cases) {
        std::array<SndVoice, SND_VOICES> voices = c.voices;
        std::array<std::int16_t, 5> out{};
        snd_mix(voices, out.data(), static_cast<int>(out.size()));
        EXPECT_EQ(out, c.out) << c.what;
        int busy = 0;
        for (const SndVoice &v : voices)
            busy += v.clip != nullptr;
        EXPECT_EQ(busy, c.busy_after) << c.what;
    }
}

TEST(SoundFiles, OnlyMono16BitPcmAtTheGamesRateIsTaken) {
    auto wav = [](std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                  std::uint32_t data_size, std::size_t data_present, bool extra_odd_chunk) {
        std::string w = "RIFF____WAVE";
        auto u16 = [&](std::uint32_t v) { w += char(v & 255), w += char(v >> 8 & 255); };
        auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
        if (extra_odd_chunk)
            w += std::string("LIST\x03\x00\x00\x00"
                             "abc\x00",
                             12);
        w += "fmt ";
        u32(16), u16(tag), u16(channels), u32(rate), u32(rate * channels * bits / 8);
        u16(channels * bits / 8), u16(bits);
        w += "data";
        u32(data_size);
        w += std::string(data_present, '\x01');
        return w;
    };
    struct Case {
        const char *what;
        std::string bytes;
        bool taken;
        int frames;
    };
    const Case cases[] = {
        {"the game's own form", wav(1, 1, 22050, 16, 8, 8, false), true, 4},
        {"after a chunk of odd size", wav(1, 1, 22050, 16, 8, 8, true), true, 4},
        {"stereo", wav(1, 2, 22050, 16, 8, 8, false), false, 0},
        {"another rate", wav(1, 1, 44100, 16, 8, 8, false), false, 0},
        {"8 bits", wav(1, 1, 22050, 8, 8, 8, false), false, 0},
        {"not PCM", wav(3, 1, 22050, 16, 8, 8, false), false, 0},
        {"data past the end", wav(1, 1, 22050, 16, 800, 8, false), false, 0},
        {"no samples", wav(1, 1, 22050, 16, 0, 0, false), false, 0},
        {"no RIFF", "RIFX" + wav(1, 1, 22050, 16, 8, 8, false).substr(4), false, 0},
        {"too short", "RIFF", false, 0},
    };
    for (const Case &c : cases) {
        std::size_t at = 0;
        int frames = 0;
        const bool taken = snd_parse_wav(reinterpret_cast<const std::uint8_t *>(c.bytes.data()),
                                         c.bytes.size(), &at, &frames);
        EXPECT_EQ(taken, c.taken) << c.what;
        if (taken) {
            EXPECT_EQ(frames, c.frames) << c.what;
            EXPECT_EQ(at, c.bytes.size() - 8) << c.what;
        }
    }
}

TEST_F(DiskSound, AMissingEffectIsNamedAndStaysSilent) {
    snd_free();
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::create_directories(dir + "/game/kolumo/sfx");
    for (int effect = 1; effect < SND_COUNT; ++effect)
        std::filesystem::copy_file(cwd / "kolumo/sfx" / SND_FILES[effect],
                                   dir + "/game/kolumo/sfx/" + SND_FILES[effect]);
    std::filesystem::current_path(dir + "/game");
    testing::internal::CaptureStderr();
    snd_load();
    const std::string said = testing::internal::GetCapturedStderr();
    std::filesystem::current_path(cwd);
    EXPECT_EQ(said, "ERR: snd_load: file 'kolumo/sfx/turn.wav' not found, not 16-bit mono at "
                    "22050 Hz or not enough memory; that effect stays silent\n");
    snd_play(SND_TURN);
    EXPECT_FALSE(snd_device_open());
    snd_play(SND_PAIR);
    EXPECT_TRUE(snd_device_open());
}

// Whatever driver SDL tries (with none named it tries the machine's own,
// which on a machine without a sound card fail, some of them drawing random
// numbers or writing to the standard error stream as they do), starting
// audio neither moves the random numbers that deal the cards nor says more
// than the one line for the run.
TEST(SoundStart, LeavesTheGamesRandomNumbersAndSaysAtMostOneLine) {
    for (const char *driver : {"", "dummy", "no-such-driver"}) {
        if (*driver)
            setenv("SDL_AUDIODRIVER", driver, 1);
        else
            unsetenv("SDL_AUDIODRIVER");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        Settings = {1, 0, 1, VOLUME_MAX, 2, 0};
        snd_load();
        std::srand(7);
        const int first = std::rand();
        std::srand(7);
        testing::internal::CaptureStderr();
        snd_play(SND_STEP);
        snd_play(SND_CHOICE);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::rand(), first) << driver;
        EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 1) << driver << ": " << said;
        snd_free();
        SDL_Quit();
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}
