// The game's pictures: one card picture, button.bmp or back.bmp replaced by
// any bytes, the game's pictures loaded, then a board of each size dealt and
// drawn with every face up and down and the score panel over it. The first
// byte chooses the picture (0 to 19 a card, 20 the button, 21 the backdrop);
// the rest is the file.
#include "harness.h"

#include "common/settings.h"
#include "game/board.h"
#include "game/draw.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int PICTURE_CHOICES = GAME_IMAGE_COUNT + 2;
constexpr std::array<std::array<int, 2>, 5> BOARD_SIZES{{{4, 4}, {5, 4}, {6, 4}, {6, 5}, {8, 5}}};

Game game;

std::string picture_name(std::uint8_t choice) {
    const int picture = choice % PICTURE_CHOICES;
    if (picture == GAME_IMAGE_COUNT)
        return "button.bmp";
    if (picture == GAME_IMAGE_COUNT + 1)
        return "back.bmp";
    char name[16];
    std::snprintf(name, sizeof name, "%i.bmp", picture);
    return name;
}

void load(void *) {
    game_load(&game);
}

void play_every_size() {
    for (const auto &size : BOARD_SIZES) {
        game_deal(&game, size[0], size[1]);
        game_draw_cards(&game, 1);
        game_draw_cards(&game, 0);
        game.time_ms = 4502000;
        game_draw_score(&game);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_start_sdl();
    Settings = {}; // no fades, no reveal: nothing waits
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::string path = "kolumo/gfx/" + picture_name(data[0]);
    const std::string original = fuzz_read(path);
    fuzz_write(path, data + 1, size - 1);
    if (fuzz_refusable(load, nullptr))
        play_every_size();
    std::free(game.cards);
    game_free(&game);
    game = Game{};
    fuzz_write(path, reinterpret_cast<const std::uint8_t *>(original.data()), original.size());
    return 0;
}
