// What the card game's tests share: SDL with the game's real pictures loaded,
// no fades and no reveal, and checks of what a cell shows on the screen.
#pragma once

#include "common/controls.h"
#include "common/settings.h"
#include "game/draw.h"
#include "support/sdl_support.h"
#include "video/fade.h"
#include "video/queue.h"
#include "video/screen.h"

#include <SDL/SDL.h>

#include <cstdint>
#include <cstdlib>

class GameTest : public SdlTest {
  protected:
    void SetUp() override {
        SdlTest::SetUp();
        Settings = {};
        quit_requested = 0;
        sdl_rect_count = 0;
        game_load();
    }

    void TearDown() override {
        std::free(game.cards);
        game_free();
        SdlTest::TearDown();
    }

  public:
    int cell_x(int col) const { return game.board_x + GAME_CELL * col; }
    int cell_y(int row) const { return game.board_y + GAME_CELL * row; }
    std::int32_t &card(int col, int row) { return game.cards[col + row * game.cols]; }

    // The whole 40 x 40 area of the cell shows the backdrop.
    bool shows_background(int col, int row) {
        for (int dy = 0; dy < GAME_CELL; ++dy)
            for (int dx = 0; dx < GAME_CELL; ++dx) {
                const int x = cell_x(col) + dx;
                const int y = cell_y(row) + dy;
                if (pixel_value(sdl_screen, x, y) != pixel_value(game_pictures.back, x, y))
                    return false;
            }
        return true;
    }

    // Every opaque pixel of the back frame shows on the card.
    bool shows_back(int col, int row) { return shows_frame(col, row, 32, nullptr); }

    // The face frame, and over it the card's picture, centred, where it is opaque.
    bool shows_face(int col, int row) {
        return shows_frame(col, row, 0, game_pictures.images[card(col, row)]);
    }

  private:
    bool shows_frame(int col, int row, int frame_x, SDL_Surface *picture) {
        Uint32 key = 0;
        int px = 0, py = 0;
        if (picture) {
            key = picture->format->colorkey;
            px = (GAME_CARD - picture->w) >> 1;
            py = (GAME_CARD - picture->h) >> 1;
        }
        int checked = 0;
        for (int dy = 0; dy < GAME_CARD; ++dy)
            for (int dx = 0; dx < GAME_CARD; ++dx) {
                Uint32 expected = pixel_value(game_pictures.button, frame_x + dx, dy);
                const int ix = dx - px, iy = dy - py;
                if (picture && ix >= 0 && iy >= 0 && ix < picture->w && iy < picture->h &&
                    pixel_value(picture, ix, iy) != key)
                    expected = pixel_value(picture, ix, iy);
                else if (expected == 0)
                    continue; // transparent frame pixel: shadow or backdrop below
                ++checked;
                if (pixel_value(sdl_screen, cell_x(col) + dx, cell_y(row) + dy) != expected)
                    return false;
            }
        return checked > 0;
    }

  public:
    Game game{};
};
