// The game's pictures: one card picture, button.bmp, back.bmp or title.bmp
// replaced by any bytes, the game's pictures loaded, then a board of each
// size dealt and drawn with every face up and down and the score panel over
// it, or the title screen built with its menus. The first byte chooses the
// picture (0 to 19 a card, 20 the button, 21 the backdrop, 22 the title); the
// rest is the file.
#include "harness.h"

#include "app/title.h"
#include "common/settings.h"
#include "game/draw.h"
#include "game/play.h"
#include "menu/display.h"
#include "menu/manager.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int TITLE_CHOICE = GAME_IMAGE_COUNT + 2;
constexpr int PICTURE_CHOICES = GAME_IMAGE_COUNT + 3;
constexpr std::array<std::array<int, 2>, 5> BOARD_SIZES{{{4, 4}, {5, 4}, {6, 4}, {6, 5}, {8, 5}}};

Game game;

std::string picture_name(std::uint8_t choice) {
    const int picture = choice % PICTURE_CHOICES;
    if (picture == GAME_IMAGE_COUNT)
        return "button.bmp";
    if (picture == GAME_IMAGE_COUNT + 1)
        return "back.bmp";
    if (picture == TITLE_CHOICE)
        return "title.bmp";
    char name[16];
    std::snprintf(name, sizeof name, "%i.bmp", picture);
    return name;
}

void load(void *) {
    game_load();
}

void build_title(void *) {
    title_build();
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
    if (data[0] % PICTURE_CHOICES == TITLE_CHOICE) {
        if (fuzz_refusable(build_title, nullptr)) {
            MM_Shw(0);
            MM_Drw(menu_manager.cur_menu);
            MM_Trm();
        }
    } else if (fuzz_refusable(load, nullptr)) {
        play_every_size();
    }
    std::free(game.cards);
    game_free();
    game = Game{};
    fuzz_write(path, reinterpret_cast<const std::uint8_t *>(original.data()), original.size());
    return 0;
}
