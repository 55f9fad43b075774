// A game played through the real program with SDL's disk audio driver,
// which writes what the device would play to a file: the menu's choice, the
// cards turned, the pair found and the mismatch reach it in that order at
// the volume set, and nothing at all with sound off or at volume 0.
#include "app/program_fixture.h"
#include "app/shell.h"
#include "common/controls.h"
#include "game/game.h"
#include "menu/manager.h"
#include "video/libsettings.h"
#include "video/sound.h"

#include "support/events.h"
#include "support/sdl_support.h"
#include "support/test_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<std::int16_t> effect_at(int effect, std::int32_t volume) {
    const std::string bytes = read_file(std::string("kolumo/sfx/") + SND_FILES[effect]);
    const auto *raw = reinterpret_cast<const std::uint8_t *>(bytes.data());
    std::size_t at = 0;
    int frames = 0;
    std::vector<std::int16_t> samples;
    if (!snd_parse_wav(raw, bytes.size(), &at, &frames))
        return samples;
    for (int i = 0; i < frames; ++i) {
        const auto s = static_cast<std::int16_t>(raw[at + 2 * i] | (raw[at + 2 * i + 1] << 8));
        samples.push_back(static_cast<std::int16_t>(snd_scaled(s, snd_gain(volume))));
    }
    return samples;
}

// Where expected lies whole in out at or after from; npos when it does not.
std::size_t find_from(const std::vector<std::int16_t> &out,
                      const std::vector<std::int16_t> &expected, std::size_t from) {
    const auto at = std::search(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(),
                                expected.begin(), expected.end());
    return at == out.end() ? std::string::npos : static_cast<std::size_t>(at - out.begin());
}

std::size_t sounding(const std::vector<std::int16_t> &samples) {
    return static_cast<std::size_t>(
        std::count_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; }));
}

int peak_of(const std::vector<std::int16_t> &samples) {
    int peak = 0;
    for (std::int16_t s : samples)
        peak = std::max(peak, std::abs(int{s}));
    return peak;
}

constexpr Uint32 GIVE_UP_MS = 600000; // ten minutes on the test clock

// What a pause of the program's lets happen here: the audio thread, which
// runs on its own, mixes what it was given. A run that misses its end is
// sent quit events after GIVE_UP_MS, and fails, instead of hanging.
void wait_for_the_mixing() {
    for (int i = 0; i < 20000 && snd_busy(); ++i)
        SDL_Delay(1);
    if (test_clock.now < GIVE_UP_MS)
        return;
    ADD_FAILURE() << "the run outlived " << GIVE_UP_MS << " ms";
    push_events({quit_event()});
}

class SoundPlay : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        quit_requested = 0;
        output = home + "/out.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1);
        test_clock_install();
    }

    void TearDown() override {
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ProgramTest::TearDown();
    }

    // Plays a pair and then a mismatch on a 4 x 4 board from the menu.
    void play_a_pair_and_a_mismatch(std::int32_t sound, std::int32_t volume) {
        play(sound, volume, &SoundPlay::pair_then_mismatch);
    }

    // Starts the program with these settings: the file's and, whatever
    // became of its reading, the record's before the first frame.
    void start_with(const SettingsRecord &settings) {
        write_settings_file(home + "/.kolumo.cfg", settings);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        shell_start(&game);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        Settings = settings;
    }

    // Finds every pair of a 4 x 4 board at full volume, and goes on after the win.
    void clear_the_board() { play(1, VOLUME_MAX, &SoundPlay::all_pairs); }

    // Starts a game of 4 x 4 from the menu and clicks the cells that plan
    // gives for the dealt board, one turn after the other, goes on after a
    // win, then leaves. Each pause first lets the audio thread finish what
    // it was given, so that the effects follow each other in the output as
    // they did on the board.
    void play(std::int32_t sound, std::int32_t volume,
              std::vector<int> (SoundPlay::*plan)() const) {
        start_with({0, 0, sound, volume, 0, 0});
        std::vector<int> clicks; // cells: a pair, then two cards that differ
        std::size_t next = 0;
        bool left = false;
        test_clock.on_pause = [&] {
            wait_for_the_mixing();
            opened = opened || snd_device_open() || SDL_WasInit(SDL_INIT_AUDIO);
            if (!game.cards || left)
                return;
            if (clicks.empty())
                clicks = (this->*plan)();
            SDL_Event peek;
            if (game.state == TURN_WON &&
                SDL_PeepEvents(&peek, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) == 0)
                push_events({key_up(SDLK_SPACE)}); // the win message waits for a key
            const bool idle = SDL_PeepEvents(&peek, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) == 0 &&
                              (game.state == TURN_IDLE || game.state == TURN_ONE_SHOWN);
            if (!idle)
                return;
            if (next < clicks.size()) {
                const int cell = clicks[next++];
                const int x = game.board_x + GAME_CELL * (cell % game.cols) + GAME_CARD / 2;
                const int y = game.board_y + GAME_CELL * (cell / game.cols) + GAME_CARD / 2;
                push_events({button_up(SDL_BUTTON_LEFT, x, y)});
            } else if (game.state == TURN_IDLE) {
                push_events({joy_select(), key_up(SDLK_ESCAPE)});
                left = true;
            }
        };
        push_events({key_up(SDLK_RETURN)});
        shell_menu_loop(&game);
        test_clock.on_pause = nullptr;
        shell_stop(&game);
    }

    // Every pair of the board in turn.
    std::vector<int> all_pairs() const {
        const int n = game.cols * game.rows;
        std::vector<int> clicks;
        std::vector<bool> taken(static_cast<std::size_t>(n));
        for (int a = 0; a < n; ++a)
            for (int b = a + 1; b < n && !taken[static_cast<std::size_t>(a)]; ++b)
                if (!taken[static_cast<std::size_t>(b)] && game.cards[a] == game.cards[b]) {
                    clicks.insert(clicks.end(), {a, b});
                    taken[static_cast<std::size_t>(a)] = taken[static_cast<std::size_t>(b)] = true;
                }
        return clicks;
    }

    std::vector<int> pair_then_mismatch() const {
        const int n = game.cols * game.rows;
        int twin = 1;
        while (twin < n && game.cards[twin] != game.cards[0])
            ++twin;
        int a = 1;
        while (a == twin)
            ++a;
        int b = a + 1;
        while (b == twin || game.cards[b] == game.cards[a])
            ++b;
        return {0, twin, a, b};
    }

    std::vector<std::int16_t> played() const {
        const std::string bytes = read_file(output);
        std::vector<std::int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }

    std::string output;
    Game game{};
    bool opened = false; // the device, or the audio subsystem, at any pause
};

} // namespace

TEST_F(SoundPlay, TheMenuAndTheCardsAreHeardInOrderAtTheSetVolume) {
    const SDL_version *linked = SDL_Linked_Version();
    const bool converted = lib_is_compat(linked->major, linked->minor, linked->patch);
    for (const std::int32_t volume : {VOLUME_MAX, 5}) {
        std::filesystem::remove(output);
        play_a_pair_and_a_mismatch(1, volume);
        EXPECT_TRUE(opened);
        const std::vector<std::int16_t> out = played();
        ASSERT_FALSE(out.empty()) << volume;
        // SDL 2 converts to a rate of its own: there its loudness is compared.
        int loudest = 0;
        std::size_t sound = 0;
        for (int effect : {SND_CHOICE, SND_TURN, SND_PAIR, SND_MISMATCH})
            loudest = std::max(loudest, peak_of(effect_at(effect, volume)));
        EXPECT_NEAR(peak_of(out), loudest, loudest * 0.05) << volume;
        if (converted)
            continue;
        std::size_t at = 0;
        for (int effect :
             {SND_CHOICE, SND_TURN, SND_TURN, SND_PAIR, SND_TURN, SND_TURN, SND_MISMATCH}) {
            const std::vector<std::int16_t> expected = effect_at(effect, volume);
            at = find_from(out, expected, at);
            ASSERT_NE(at, std::string::npos) << SND_FILES[effect] << " at volume " << volume;
            at += expected.size();
            sound += sounding(expected);
        }
        EXPECT_EQ(sounding(out), sound) << "nothing else was played at volume " << volume;
    }
}

TEST_F(SoundPlay, SoundOffOrVolumeZeroOpensNoDeviceForTheWholeGame) {
    for (const auto &[sound, volume] : {std::pair{0, 6}, std::pair{1, 0}}) {
        play_a_pair_and_a_mismatch(sound, volume);
        EXPECT_FALSE(std::filesystem::exists(output)) << sound << " " << volume;
        EXPECT_FALSE(opened) << sound << " " << volume;
        std::remove((home + "/.kolumo.cfg").c_str());
        quit_requested = 0;
        std::free(game.cards);
        game = Game{};
    }
}

// The last pair of a board is heard as the board cleared, not as a pair.
TEST_F(SoundPlay, ClearingTheBoardEndsWithItsOwnEffect) {
    const SDL_version *linked = SDL_Linked_Version();
    if (lib_is_compat(linked->major, linked->minor, linked->patch))
        GTEST_SKIP() << "SDL 2 converts the effects: the order is read on the classic library";
    clear_the_board();
    const std::vector<std::int16_t> out = played();
    std::vector<int> heard{SND_CHOICE};
    for (int pair = 1; pair <= 8; ++pair)
        heard.insert(heard.end(), {SND_TURN, SND_TURN, pair < 8 ? SND_PAIR : SND_CLEARED});
    std::size_t at = 0;
    for (int effect : heard) {
        const std::vector<std::int16_t> expected = effect_at(effect, VOLUME_MAX);
        at = find_from(out, expected, at);
        ASSERT_NE(at, std::string::npos) << SND_FILES[effect];
        at += expected.size();
    }
    EXPECT_EQ(find_from(out, effect_at(SND_PAIR, VOLUME_MAX), at), std::string::npos);
}

// A move of the selection is heard as a step, a changed setting as a
// choice at its new volume, and the pointer that stays on its entry as
// nothing.
TEST_F(SoundPlay, TheMenuStepsAndChoosesAudibly) {
    const SDL_version *linked = SDL_Linked_Version();
    if (lib_is_compat(linked->major, linked->minor, linked->patch))
        GTEST_SKIP() << "SDL 2 converts the effects: the order is read on the classic library";
    start_with({0, 0, 1, 5, 0, 0});
    test_clock.on_pause = [] { wait_for_the_mixing(); };
    const MenuEntry *audio = nullptr;
    for (const MenuEntry *entry : M_Entries(menu_manager.cur_menu))
        if (std::string(entry->name) == "Audio")
            audio = entry;
    ASSERT_NE(audio, nullptr);
    push_events({key_up(SDLK_DOWN), key_up(SDLK_DOWN), key_up(SDLK_DOWN), key_up(SDLK_DOWN),
                 motion_to(audio->x, audio->y), motion_to(audio->x + 1, audio->y),
                 key_up(SDLK_RETURN), key_up(SDLK_DOWN), key_up(SDLK_RIGHT), key_up(SDLK_ESCAPE),
                 key_up(SDLK_ESCAPE)});
    shell_menu_loop(&game);
    test_clock.on_pause = nullptr;
    shell_stop(&game);
    const std::vector<std::int16_t> out = played();
    struct Heard {
        int effect;
        std::int32_t volume;
    };
    // Four steps to Audio (the pointer over it adds none), into it, a step to
    // Volume, 5 to 6, and back by Escape; the second Escape quits silently.
    std::size_t at = 0, sound = 0;
    for (const Heard h :
         {Heard{SND_STEP, 5}, Heard{SND_STEP, 5}, Heard{SND_STEP, 5}, Heard{SND_STEP, 5},
          Heard{SND_CHOICE, 5}, Heard{SND_STEP, 5}, Heard{SND_CHOICE, 6}, Heard{SND_CHOICE, 6}}) {
        const std::vector<std::int16_t> expected = effect_at(h.effect, h.volume);
        at = find_from(out, expected, at);
        ASSERT_NE(at, std::string::npos) << SND_FILES[h.effect] << " at " << h.volume;
        at += expected.size();
        sound += sounding(expected);
    }
    EXPECT_EQ(sounding(out), sound) << "nothing else was played";
}
