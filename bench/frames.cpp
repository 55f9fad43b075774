// The frame benchmark: frames of the program's real loops (the menu loop and
// the turn loop) and deals, on the dummy video driver with a clock that moves
// only when the program pauses, each once with the full redraw and once
// with the program's own. Besides the time it counts the pixels pushed to the
// display and the heap allocations, per frame or per deal. Run from the
// project root (the pictures are read from kolumo/gfx); scripts/bench runs it.

#include "app/shell.h"
#include "common/controls.h"
#include "common/settings.h"
#include "counters.h"
#include "full_redraw.h"
#include "game/play.h"
#include "menu/display.h"
#include "menu/manager.h"
#include "video/sound.h"
#include "video/timer.h"

#include <benchmark/benchmark.h>

#include <SDL/SDL.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

namespace {

constexpr int BATCH = 1000;     // frames per run of a loop
constexpr int SETTLE = 400;     // frames for a highlight to fade out completely
constexpr int FADING_ENTRY = 2; // "Cards:", below the current "Start Game"
constexpr int TURNED_CELL = 5;  // a card away from the score panel
constexpr int GAME_COLS = 6;    // the default board
constexpr int GAME_ROWS = 4;

Game game;

// The clock: time moves by every pause, and each frame's pause runs a hook
// that sets up the next frame and ends the loop after its frames.
Uint32 now_ms = 0;
int frames_left = 0;
void (*before_frame)() = nullptr;

Uint32 bench_ticks() {
    return now_ms;
}

void bench_delay(Uint32 ms) {
    now_ms += ms;
    full_redraw_frame_end();
    if (ms != TIMER_FRAME_PAUSE_MS)
        return;
    if (--frames_left <= 0)
        quit_requested = 1; // the loop ends at the top of the next frame
    else if (before_frame)
        before_frame();
}

MenuEntry *main_menu_entry(int index) {
    int i = 0;
    for (MenuEntry *entry : M_Entries(menu_manager.cur_menu))
        if (i++ == index)
            return entry;
    return nullptr;
}

void menu_frames(int count) {
    frames_left = count;
    shell_menu_loop(&game);
    quit_requested = 0;
}

void game_frames(int count) {
    frames_left = count;
    game_run(&game);
    quit_requested = 0;
}

void idle() {}

// A highlight that is still fading, at another level in every frame.
void keep_fading() {
    static bool odd = false;
    odd = !odd;
    main_menu_entry(FADING_ENTRY)->level = odd ? 100.0f : 110.0f;
}

// The play time held: no second passes, so the score panel stays as it is.
void hold_time() {
    game.time_ms = 0;
}

// A left click on a face-down card in every frame: it is turned face up.
void turn_card() {
    hold_time();
    game.state = TURN_IDLE;
    const int col = TURNED_CELL % game.cols, row = TURNED_CELL / game.cols;
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONUP;
    event.button.type = SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = SDL_RELEASED;
    event.button.x = static_cast<Uint16>(game.board_x + GAME_CELL * col + GAME_CARD / 2);
    event.button.y = static_cast<Uint16>(game.board_y + GAME_CELL * row + GAME_CARD / 2);
    SDL_PushEvent(&event);
}

// Pixels pushed and allocations per iteration, as counters beside the time.
struct Counted {
    std::uint64_t pixels = bench_pixels_pushed();
    std::uint64_t allocations = bench_allocations();

    void report(benchmark::State &state) const {
        const auto per = benchmark::Counter::kAvgIterations;
        state.counters["pixels"] =
            benchmark::Counter(static_cast<double>(bench_pixels_pushed() - pixels), per);
        state.counters["allocs"] =
            benchmark::Counter(static_cast<double>(bench_allocations() - allocations), per);
    }
};

void show_menu(bool reference) {
    full_redraw_use(reference);
    Settings.dim = 0;
    MM_Shw(0);
    before_frame = idle;
    menu_frames(SETTLE);
}

// Times frames of one scene with hook run before each, and reports the work counted.
void measure(benchmark::State &state, void (*frames)(int), void (*hook)()) {
    before_frame = hook;
    hook();
    const Counted counted;
    while (state.KeepRunningBatch(BATCH))
        frames(BATCH);
    counted.report(state);
    before_frame = idle;
}

void menu_benchmark(benchmark::State &state, bool reference, void (*hook)()) {
    show_menu(reference);
    measure(state, menu_frames, hook);
}

void game_benchmark(benchmark::State &state, bool reference, void (*hook)()) {
    full_redraw_use(reference);
    Settings.dim = 0;
    Settings.reveal = REVEAL_OFF;
    game_deal(&game, GAME_COLS, GAME_ROWS);
    before_frame = hold_time;
    game_frames(SETTLE);
    measure(state, game_frames, hook);
    show_menu(reference);
}

void deal_benchmark(benchmark::State &state, bool reference, BoardSize size) {
    full_redraw_use(reference);
    Settings.dim = 0;
    Settings.reveal = REVEAL_OFF;
    const Counted counted;
    for (auto _ : state)
        game_deal(&game, size.cols, size.rows);
    counted.report(state);
    show_menu(reference);
}

void register_both(const std::string &name,
                   const std::function<void(benchmark::State &, bool)> &run) {
    for (bool reference : {true, false}) {
        benchmark::RegisterBenchmark(
            (name + (reference ? "/reference" : "/own")).c_str(),
            [run, reference](benchmark::State &state) { run(state, reference); });
    }
}

// The frames that sound adds to, on SDL's audio driver of the run (the
// dummy one unless SDL_AUDIODRIVER names another): a menu step with sound
// off, the step that opens the device, a step into the open device, and
// the idle frame that closes it. Each frame is timed alone.
constexpr int SOUND_FRAMES = 60;

enum class SoundCase { OFF, OPENS, OPEN, CLOSES };

void step_key() {
    static bool down = false;
    down = !down;
    SDL_Event event{};
    event.type = SDL_KEYUP;
    event.key.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    event.key.keysym.sym = down ? SDLK_DOWN : SDLK_UP;
    SDL_PushEvent(&event);
}

void wait_until_mixed() {
    while (snd_busy())
        SDL_Delay(1);
}

// Sets up one timed frame of the case, outside the time.
void prepare_sound_frame(SoundCase which) {
    Settings.sound = which == SoundCase::OFF ? 0 : 1;
    if (which == SoundCase::OPENS)
        snd_stop();
    if (which == SoundCase::OPEN && !snd_device_open())
        snd_play(SND_STEP);
    if (which == SoundCase::CLOSES) {
        if (!snd_device_open())
            snd_play(SND_STEP);
        wait_until_mixed();
        snd_idle(); // idle from now on the clock
        now_ms += SND_LINGER_MS;
    } else {
        step_key();
    }
}

void sound_benchmark(benchmark::State &state, SoundCase which) {
    show_menu(false);
    const std::int32_t sound = Settings.sound;
    bool closed = true;
    for (auto _ : state) {
        state.PauseTiming();
        prepare_sound_frame(which);
        state.ResumeTiming();
        menu_frames(1);
        state.PauseTiming();
        closed = closed && (which != SoundCase::CLOSES || !snd_device_open());
        state.ResumeTiming();
    }
    if (!closed || (which == SoundCase::OPENS && !snd_device_open()))
        state.SkipWithError("no audio device opened or closed: SDL_AUDIODRIVER?");
    snd_stop();
    Settings.sound = sound;
}

void register_all() {
    for (const auto &[name, which] : {std::pair{"sound_off_step_frame", SoundCase::OFF},
                                      std::pair{"sound_opening_step_frame", SoundCase::OPENS},
                                      std::pair{"sound_open_step_frame", SoundCase::OPEN},
                                      std::pair{"sound_closing_idle_frame", SoundCase::CLOSES}})
        benchmark::RegisterBenchmark(name, [which](benchmark::State &state) {
            sound_benchmark(state, which);
        })->Iterations(SOUND_FRAMES);
    register_both("menu_idle_frame",
                  [](benchmark::State &s, bool r) { menu_benchmark(s, r, idle); });
    register_both("menu_fading_frame",
                  [](benchmark::State &s, bool r) { menu_benchmark(s, r, keep_fading); });
    register_both("game_idle_frame",
                  [](benchmark::State &s, bool r) { game_benchmark(s, r, hold_time); });
    register_both("game_turn_frame",
                  [](benchmark::State &s, bool r) { game_benchmark(s, r, turn_card); });
    for (std::size_t i = 0; i < board_sizes.size(); ++i) {
        const BoardSize size = board_sizes[i];
        register_both("deal_" + std::to_string(size.cols) + "x" + std::to_string(size.rows),
                      [size](benchmark::State &s, bool r) { deal_benchmark(s, r, size); });
    }
}

char home[] = "/tmp/kolumo-bench-XXXXXX";

// The program as it starts, with the menu on the screen, settings from an
// empty home (the defaults) and no fades.
void start_program() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0); // a driver named by the caller wins
    if (!mkdtemp(home))
        std::abort();
    setenv("HOME", home, 1);
    timer_use_clock({bench_ticks, bench_delay});
    shell_start(&game);
    std::srand(1);
    show_menu(false);
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    start_program();
    register_all();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shell_stop(&game);
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return 0;
}
