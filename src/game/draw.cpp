#include "game/draw.h"

#include "common/controls.h"
#include "common/records_file.h"
#include "common/settings.h"
#include "game/turn.h"
#include "video/blit.h"
#include "video/fade.h"
#include "video/host.h"
#include "video/pixel.h"
#include "video/queue.h"
#include "video/screen.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int SHADOW_OFF = 8;
constexpr int SHADOW_ALPHA = 128;
constexpr int BACK_FRAME_X = 32; // the card back lies right of the face frame in button.bmp
// The panel's texts end one pixel left of the screen's right edge; "Pairs
// left:" hangs from its top row, "Tries:" and "Time:" stand on their rows.
constexpr int PANEL_TEXT_INSET = 1;
constexpr int PAIRS_TOP = 6;
// The record to beat hangs below "Pairs left", in the corner's rows that no
// card reaches on any board: 14 to 23, a row of gap kept above.
constexpr int RECORD_TOP = 15;
constexpr int RECORD_BELOW = 24;
constexpr int TRIES_BOTTOM = 4; // above the screen's bottom edge
constexpr int TIME_BOTTOM = 12; // above the screen's bottom edge
constexpr std::size_t TEXT_SIZE = 64;
constexpr std::size_t TIME_SIZE = 32;
constexpr std::size_t NAME_SIZE = 16;
constexpr std::int32_t MS_PER_SECOND = 1000;
constexpr int CURSOR_GAP = 1;       // pixels between the card and the cursor
constexpr int CURSOR_THICKNESS = 4; // the cursor reaches 37 of the cell's 40 pixels
constexpr Uint32 CURSOR_RGB = 0xFFE800;

// The score panel's two corners at the screen's right edge, at its top and at
// its bottom.
constexpr int PANEL_W = 120;
constexpr int PANEL_H = 25;

// What the score panel's two corners show, so that a corner is drawn again
// only when its texts change. A drawing over a corner marks it stale: the
// board's backdrop, a cell that reaches into it, new pictures and font.
struct PanelShown {
    bool upper; // "Pairs left" shows pairs_left, and the record line record
    bool lower; // "Time" and "Tries" show seconds and tries
    std::array<char, REC_PANEL_CHARS + 1> record;
    std::int32_t pairs_left;
    std::int32_t tries;
    std::int32_t seconds;
};

PanelShown panel;

// What the board drew under each corner of the panel (backdrop, shadows,
// frames), kept as it draws, so that a corner drawn again restores the board
// and not the bare backdrop over the outermost cells of a 5-row board.
SDL_Surface *under_upper = nullptr;
SDL_Surface *under_lower = nullptr;

struct Corner {
    int x, y;
    SDL_Surface *under;
    bool *shown;
};

std::array<Corner, 2> corners() {
    const int x = sdl_screen->w - PANEL_W;
    return {{{x, 0, under_upper, &panel.upper},
             {x, sdl_screen->h - PANEL_H, under_lower, &panel.lower}}};
}

SDL_Surface *make_under_corner() {
    SDL_Surface *under = ssur_create(PANEL_W, PANEL_H, 0);
    host_set_key(under, false, 0); // the board's black is drawn back too
    return under;
}

// After the board drew the area (x, y, w, h) of the screen: the parts of it
// under the panel's corners are kept, and those corners are due again.
void keep_under_corners(int x, int y, int w, int h) {
    for (const Corner &corner : corners()) {
        const int left = std::max(x, corner.x), top = std::max(y, corner.y);
        const int right = std::min(x + w, corner.x + PANEL_W);
        const int bottom = std::min(y + h, corner.y + PANEL_H);
        if (right <= left || bottom <= top)
            continue;
        if (corner.under)
            ssur_copy(sdl_screen, left, top, right - left, bottom - top, corner.under,
                      left - corner.x, top - corner.y);
        *corner.shown = false;
    }
}

// A corner of the panel back to what the board drew there.
void restore_corner(const Corner &corner) {
    if (corner.under)
        ssur_copy(corner.under, 0, 0, PANEL_W, PANEL_H, sdl_screen, corner.x, corner.y);
    else
        ssur_copy(game_pictures.back, corner.x, corner.y, PANEL_W, PANEL_H, sdl_screen, corner.x,
                  corner.y);
}

// Copies an area of the backdrop to the same place on the screen.
void restore(int x, int y, int w, int h) {
    ssur_copy(game_pictures.back, x, y, w, h, sdl_screen, x, y);
}

// Whatever colour a card picture has in its top-left corner is transparent in
// all of it, so that the face frame shows around the drawing. The pixel is read
// in its own size: its bytes copied to the start of a 32-bit value would give
// a wrong key on a big-endian CPU (0xF81F0000 for magenta).
void key_by_first_pixel(SDL_Surface *picture) {
    SDL_LockSurface(picture);
    const Uint32 key = ssur_pixel_value(picture->pixels, picture->format->BytesPerPixel);
    SDL_UnlockSurface(picture);
    host_set_key(picture, true, key);
}

SDL_Surface *make_shadow() {
    SDL_Surface *shadow = ssur_create(GAME_CARD, GAME_CARD, 0);
    dst_surf = shadow;
    dst_rect = {0, 0, GAME_CARD, GAME_CARD};
    ssur_fill(0x000000);
    host_set_key(shadow, false, 0);
    return shadow;
}

// A picture of the game at least min_w x min_h and at most the given
// maximum, or the end of the program: a larger card would be drawn outside
// the cell that is restored, a smaller frame or backdrop leaves parts of the
// board undrawn, and nothing larger than the screen is ever read.
SDL_Surface *load_sized(const char *name, int min_w, int min_h, int max_w, int max_h) {
    return ssur_load_sized(name, 0, {min_w, min_h, max_w, max_h}, "game_load");
}

void load_images(GamePictures *pictures) {
    pictures->image_count = GAME_IMAGE_COUNT;
    pictures->images =
        static_cast<SDL_Surface **>(std::calloc(GAME_IMAGE_COUNT, sizeof(SDL_Surface *)));
    if (!pictures->images) {
        std::fprintf(stderr, "ERR: game_load: not enough memory\n");
        std::exit(1);
    }
    for (int i = 0; i < pictures->image_count; ++i) {
        char name[NAME_SIZE];
        std::snprintf(name, sizeof name, "%i.bmp", i);
        pictures->images[i] = load_sized(name, 1, 1, GAME_CARD, GAME_CARD);
        key_by_first_pixel(pictures->images[i]);
    }
}

void draw_face(int x, int y, int value) {
    ssur_copy(game_pictures.button, 0, 0, GAME_CARD, GAME_CARD, sdl_screen, x, y);
    SDL_Surface *picture = game_pictures.images[value];
    ssur_copy(picture, 0, 0, picture->w, picture->h, sdl_screen,
              x + ((GAME_CARD - picture->w) >> 1), y + ((GAME_CARD - picture->h) >> 1));
}

void fill_screen_rect(int x, int y, int w, int h, Uint32 rgb) {
    dst_surf = sdl_screen;
    dst_rect = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                static_cast<Uint16>(h)};
    ssur_fill(rgb);
}

// The card cursor: a bracket below and right of the card, in the gap of its
// own cell, so that it never covers the card and the cell's redraw removes it.
void draw_cursor(int x, int y) {
    constexpr int reach = GAME_CARD + CURSOR_GAP + CURSOR_THICKNESS;
    fill_screen_rect(x, y + GAME_CARD + CURSOR_GAP, reach, CURSOR_THICKNESS, CURSOR_RGB);
    fill_screen_rect(x + GAME_CARD + CURSOR_GAP, y, CURSOR_THICKNESS, reach, CURSOR_RGB);
}

void write_text(BmpFont *font, std::int32_t align, int x, int y, const char *format, int value) {
    char text[TEXT_SIZE];
    std::snprintf(text, sizeof text, format, value);
    font->align = align;
    sfnt_write(font, sdl_screen, x, y, text, SDL_ALPHA_OPAQUE);
}

// The records' line for the board's size; empty while it has none.
std::array<char, REC_PANEL_CHARS + 1> record_text(const Game *game) {
    char label[REC_LABEL_SIZE];
    rec_label(game->cols, game->rows, label, sizeof label);
    std::array<char, REC_PANEL_CHARS + 1> text{};
    rec_panel_text(rec_find(Records, label), text.data(), text.size());
    return text;
}

void write_upper_texts(const Game *game, const char *record) {
    BmpFont *font = game_pictures.font;
    const int right = sdl_screen->w - PANEL_TEXT_INSET;
    write_text(font, SFNT_RIGHT | SFNT_TOP, right, PAIRS_TOP, "Pairs left: %i", game->pairs_left);
    // A taller font of the player's would reach the cards: no line then.
    if (record[0] && RECORD_TOP + font->height <= RECORD_BELOW) {
        char text[TEXT_SIZE];
        std::snprintf(text, sizeof text, "%s", record);
        sfnt_write(font, sdl_screen, right, RECORD_TOP, text, SDL_ALPHA_OPAQUE);
    }
}

void write_lower_texts(const Game *game) {
    const int right = sdl_screen->w - PANEL_TEXT_INSET;
    const int h = sdl_screen->h;
    write_text(game_pictures.font, SFNT_RIGHT | SFNT_BOTTOM, right, h - TRIES_BOTTOM, "Tries: %i",
               game->tries);
    char time[TIME_SIZE];
    game_time_text(game->time_ms, time, sizeof time);
    char text[TEXT_SIZE];
    std::snprintf(text, sizeof text, "Time: %s", time);
    sfnt_write(game_pictures.font, sdl_screen, right, h - TIME_BOTTOM, text, SDL_ALPHA_OPAQUE);
}

void draw_upper_corner(const Game *game, const char *record) {
    const int w = sdl_screen->w;
    restore_corner(corners()[0]);
    write_upper_texts(game, record);
    sdl_add_rect(w - PANEL_W, 0, PANEL_W, PANEL_H);
}

void draw_lower_corner(const Game *game) {
    const int w = sdl_screen->w;
    const int h = sdl_screen->h;
    restore_corner(corners()[1]);
    write_lower_texts(game);
    sdl_add_rect(w - PANEL_W, h - PANEL_H, PANEL_W, PANEL_H);
}

int font_measure(const void *context, const char *text) {
    return sfnt_width(static_cast<const BmpFont *>(context), text);
}

} // namespace

GamePictures game_pictures;

void game_score_stale() {
    panel.upper = false;
    panel.lower = false;
}

void game_draw_backdrop() {
    restore(0, 0, sdl_screen->w, sdl_screen->h);
    keep_under_corners(0, 0, sdl_screen->w, sdl_screen->h);
}

void game_load() {
    GamePictures &pictures = game_pictures;
    const int w = sdl_screen->w;
    const int h = sdl_screen->h;
    pictures.back = load_sized("back.bmp", w, h, w, h);
    host_set_key(pictures.back, false, 0);
    pictures.button = load_sized("button.bmp", BACK_FRAME_X + GAME_CARD, GAME_CARD, w, h);
    pictures.shadow = make_shadow();
    pictures.shadow_off = SHADOW_OFF;
    load_images(&pictures);
    pictures.font =
        sfnt_load_fixed("stan_font.bmp", SFNT_STRIP_FIRST, SFNT_STRIP_COUNT, SFNT_SMALL_WIDTH);
    under_upper = make_under_corner();
    under_lower = make_under_corner();
    for (const Corner &corner : corners())
        ssur_copy(pictures.back, corner.x, corner.y, PANEL_W, PANEL_H, corner.under, 0, 0);
    game_score_stale();
}

void game_free() {
    GamePictures &pictures = game_pictures;
    ssur_free(pictures.back);
    ssur_free(pictures.button);
    ssur_free(pictures.shadow);
    if (pictures.images) {
        for (int i = 0; i < pictures.image_count; ++i)
            ssur_free(pictures.images[i]);
        std::free(pictures.images);
        pictures.images = nullptr;
    }
    if (pictures.font)
        sfnt_free(pictures.font);
    pictures.font = nullptr;
    ssur_free(under_upper);
    ssur_free(under_lower);
}

void game_draw_card(Game *game, int col, int row, int face) {
    const int x = game->board_x + GAME_CELL * col;
    const int y = game->board_y + GAME_CELL * row;
    const int shadow_off = game_pictures.shadow_off;
    const int size = shadow_off + GAME_CARD;
    restore(x, y, size, size);
    sdl_add_rect(x, y, size, size);
    const std::int32_t value = game->cards[col + row * game->cols];
    if (value != CARD_REMOVED) {
        ssur_set_blit(game_pictures.shadow, 0, 0, GAME_CARD, GAME_CARD, sdl_screen, x + shadow_off,
                      y + shadow_off);
        ssur_alpha_blit(SHADOW_ALPHA);
        if (face == GAME_FACE_UP)
            draw_face(x, y, value);
        else
            ssur_copy(game_pictures.button, BACK_FRAME_X, 0, GAME_CARD, GAME_CARD, sdl_screen, x,
                      y);
    }
    if (game->cursor_shown && col == game->cursor_col && row == game->cursor_row)
        draw_cursor(x, y);
    keep_under_corners(x, y, size, size);
}

void game_draw_cards(Game *game, int face) {
    for (int col = 0; col < game->cols; ++col)
        for (int row = 0; row < game->rows; ++row)
            game_draw_card(game, col, row, face);
    sdl_refresh();
}

void game_draw_board(Game *game) {
    game_draw_backdrop();
    sdl_fade_in_if_dim(Settings.dim, quit_requested);
    sdl_update_rect(0, 0, 0, 0);
    game_draw_cards(game, GAME_FACE_DOWN);
}

void game_time_text(std::int32_t time_ms, char *buf, std::size_t size) {
    const std::int32_t seconds = time_ms / MS_PER_SECOND;
    const std::int32_t minutes = seconds / 60;
    std::snprintf(buf, size, "%i:%02i", static_cast<int>(minutes),
                  static_cast<int>(seconds - 60 * minutes));
}

void game_draw_score(Game *game) {
    // The time text changes once a second: most frames leave both corners as they are.
    PanelShown &shown = panel;
    const std::int32_t seconds = game->time_ms / MS_PER_SECOND;
    const std::array<char, REC_PANEL_CHARS + 1> record = record_text(game);
    if (!shown.upper || shown.pairs_left != game->pairs_left || shown.record != record) {
        draw_upper_corner(game, record.data());
        shown.upper = true;
        shown.pairs_left = game->pairs_left;
        shown.record = record;
    }
    if (!shown.lower || shown.tries != game->tries || shown.seconds != seconds) {
        draw_lower_corner(game);
        shown.lower = true;
        shown.tries = game->tries;
        shown.seconds = seconds;
    }
}

void game_draw_win_message(const RecWinTexts *records) {
    BmpFont *font = game_pictures.font;
    GameWinLayout layout;
    game_win_layout(font_measure, font, sdl_screen->w, sdl_screen->h, font->height, records,
                    &layout);
    font->align = SFNT_HCENTER | SFNT_TOP;
    const int cx = sdl_screen->w >> 1;
    for (int i = 0; i < layout.count; ++i)
        sfnt_write(font, sdl_screen, cx, layout.rows[i].y, layout.rows[i].text.data(),
                   SDL_ALPHA_OPAQUE);
    sdl_update_rect(0, 0, 0, 0);
}
