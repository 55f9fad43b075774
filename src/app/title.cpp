#include "app/title.h"

#include "common/board_sizes.h"
#include "common/records_file.h"
#include "common/settings.h"
#include "menu/entry.h"
#include "menu/manager.h"
#include "menu/menu.h"
#include "video/font.h"
#include "video/host.h"
#include "video/screen.h"

#include <array>

namespace {

// The menu fonts are 7 pixels wide, not 10: at 10 the longest label,
// "Reveal Cards At Beginning: Until Key Pressed", would be 440 pixels wide
// and run off both sides of the 320-pixel screen; at 7 it is 308.
constexpr int MENU_GLYPH_WIDTH = 7;

// The menu column's centre above the title's bottom edge (the manager moves it
// 10 lower), and where a logo would go (the title has none).
constexpr int MENU_ABOVE_BOTTOM = 100;
constexpr int LOGO_Y = 50;
// The small print's anchor points, inset from the title's bottom corners.
constexpr int SMALL_PRINT_MARGIN = 2;

constexpr const char *SMALL_PRINT_LEFT = "Kolumo memory game";
constexpr const char *SMALL_PRINT_RIGHT = "Find all the pairs!";

constexpr auto CARDS_OPTIONS = board_size_labels();
constexpr std::array<const char *, 3> REVEAL_OPTIONS{"Off", "For 5 Seconds", "Until Key Pressed"};

constexpr const char *RECORDS_HEADING = "Best time | fewest tries";

// The records screen's line of each board size, in the sizes' order; owned by
// the menu manager, rewritten whenever the records may have changed.
std::array<MenuEntry *, board_sizes.size()> records_lines{};

// The small print becomes part of the background, so every menu shows it.
void draw_small_print(SDL_Surface *title) {
    BmpFont *font =
        sfnt_load_fixed("stan_font.bmp", SFNT_STRIP_FIRST, SFNT_STRIP_COUNT, SFNT_SMALL_WIDTH);
    const int bottom = title->h - SMALL_PRINT_MARGIN;
    font->align = SFNT_LEFT | SFNT_BOTTOM;
    sfnt_write_copy(font, title, SMALL_PRINT_MARGIN, bottom, SMALL_PRINT_LEFT, SDL_ALPHA_OPAQUE);
    font->align = SFNT_RIGHT | SFNT_BOTTOM;
    sfnt_write_copy(font, title, title->w - SMALL_PRINT_MARGIN, bottom, SMALL_PRINT_RIGHT,
                    SDL_ALPHA_OPAQUE);
    sfnt_free(font);
}

void build_main_menu(Menu *main_menu, Menu *graphics, Menu *audio, Menu *records) {
    M_Add(main_menu, ME_CrtAct("Start Game", ACT_START));
    M_Add(main_menu, ME_CrtLbl(""));
    M_Add(main_menu, ME_CrtSwtN("Cards:", &Settings.board_size, CARDS_OPTIONS.data(),
                                static_cast<int>(CARDS_OPTIONS.size())));
    M_Add(main_menu, ME_CrtSwtN("Reveal Cards At Beginning:", &Settings.reveal,
                                REVEAL_OPTIONS.data(), static_cast<int>(REVEAL_OPTIONS.size())));
    M_Add(main_menu, ME_CrtLbl(""));
    M_Add(main_menu, ME_CrtSub("Graphics", graphics));
    M_Add(main_menu, ME_CrtSub("Audio", audio));
    M_Add(main_menu, ME_CrtSub("Records", records));
    M_Add(main_menu, ME_CrtLbl(""));
    M_Add(main_menu, ME_CrtAct("Quit", ACT_QUIT));
}

void build_graphics_menu(Menu *graphics, Menu *main_menu) {
    M_Add(graphics, ME_CrtSwt("Fullscreen:", &Settings.fullscreen, "Off", "On"));
    M_Add(graphics, ME_CrtSwt("Dim Effect:", &Settings.dim, "Off", "On"));
    M_Add(graphics, ME_CrtLbl(""));
    M_AddBack(graphics, ME_CrtSub("Back", main_menu));
}

// The volume in whole steps over the settings' range; the range entry wraps
// from the loudest to silence and back, as the switches wrap.
void build_audio_menu(Menu *audio, Menu *main_menu) {
    M_Add(audio, ME_CrtSwt("Sound:", &Settings.sound, "Off", "On"));
    M_Add(audio, ME_CrtRng("Volume:", &Settings.volume, VOLUME_MIN, VOLUME_MAX, 1));
    M_Add(audio, ME_CrtLbl(""));
    M_AddBack(audio, ME_CrtSub("Back", main_menu));
}

void build_records_menu(Menu *records, Menu *main_menu) {
    M_Add(records, ME_CrtLbl(RECORDS_HEADING));
    M_Add(records, ME_CrtLbl(""));
    for (MenuEntry *&line : records_lines) {
        line = ME_CrtLbl("");
        M_Add(records, line);
    }
    M_Add(records, ME_CrtLbl(""));
    M_AddBack(records, ME_CrtSub("Back", main_menu));
}

} // namespace

void title_show_records() {
    for (std::size_t i = 0; i < board_sizes.size(); ++i) {
        MenuEntry *line = records_lines[i];
        const char *label = board_sizes[i].label;
        rec_list_text(label, rec_find(Records, label), line->name, sizeof line->name);
        ME_Fmt(line, menu_manager.font); // laid out at once, as the display shows it from now on
    }
}

void title_build() {
    // The menus' background covers the screen, and the menu column is placed
    // by its size: a picture of any other size leaves the menu off the screen.
    const SsurSizes screen{sdl_screen->w, sdl_screen->h, sdl_screen->w, sdl_screen->h};
    SDL_Surface *title = ssur_load_sized("title.bmp", SDL_HWSURFACE, screen, "title_build");
    host_set_key(title, false, 0);
    BmpFont *font =
        sfnt_load_fixed("f_yellow.bmp", SFNT_STRIP_FIRST, SFNT_STRIP_COUNT, MENU_GLYPH_WIDTH);
    BmpFont *hfont =
        sfnt_load_fixed("f_white.bmp", SFNT_STRIP_FIRST, SFNT_STRIP_COUNT, MENU_GLYPH_WIDTH);
    MM_Ini(title->w / 2, title->h - MENU_ABOVE_BOTTOM, LOGO_Y, title, nullptr, font, hfont);
    draw_small_print(title);

    Menu *main_menu = M_Crt();
    MM_Add(main_menu);
    Menu *graphics = M_Crt();
    MM_Add(graphics);
    Menu *audio = M_Crt();
    MM_Add(audio);
    Menu *records = M_Crt();
    MM_Add(records);
    build_main_menu(main_menu, graphics, audio, records);
    build_graphics_menu(graphics, main_menu);
    build_audio_menu(audio, main_menu);
    build_records_menu(records, main_menu);
    title_show_records();
    MM_Adj();
}
