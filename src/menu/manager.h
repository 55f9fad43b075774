// The menu manager: the one program-wide state of the title-screen menus —
// background, fonts, the menu column, the registered menus with the one that
// is shown, and the keys that key entries may capture. It takes the player's controls
// and hands back the action id of an activated action entry.
#pragma once

#include "list/dynlist.h"
#include "menu/menu.h"
#include "video/font.h"
#include "video/input.h"

#include <array>
#include <cstdint>

struct SDL_Surface;

constexpr int MM_KEY_COUNT = INPUT_KEY_COUNT; // every key code is below it
constexpr float MM_SPEED = 0.28f;             // highlight fade, level units per millisecond

struct MenuManager {
    SDL_Surface *bkgnd; // owned, freed by MM_Trm
    SDL_Surface *logo;  // owned, may be null
    BmpFont *font;      // owned: normal font, also measures and spaces the labels
    BmpFont *hfont;     // owned: highlight font
    std::int32_t x;     // centre of every label
    std::int32_t y;     // centre of the menu column (the value given to MM_Ini + 10)
    std::int32_t logo_x, logo_y;
    float speed;
    DynList menus;                               // owned Menu records, destroyed through M_Del
    Menu *cur_menu;                              // the shown menu; null until the first MM_Add
    std::array<std::uint8_t, MM_KEY_COUNT> keys; // 1 where a key entry may capture the key
};

extern MenuManager menu_manager;

// The registered menus in list order: for (Menu *menu : MM_Menus()).
inline MenuWalk<Menu> MM_Menus() {
    return MenuWalk<Menu>(menu_manager.menus);
}

// Sets the manager up, owning bkgnd, logo (may be null) and both fonts: the
// labels centred on x, the menu column on y + 10, a logo centred at logo_y.
void MM_Ini(std::int32_t x, std::int32_t y, std::int32_t logo_y, SDL_Surface *bkgnd,
            SDL_Surface *logo, BmpFont *font, BmpFont *hfont);

// Registers menu, which the manager owns from now on; the first becomes the shown one.
void MM_Add(Menu *menu);

// The centre y of line i of n lines of height h, the block centred on column_y.
std::int32_t MM_LineY(std::int32_t column_y, std::int32_t h, std::int32_t n, std::int32_t i);

// Lays out every registered menu: each entry centred on the column, line by line.
void MM_Adj();

// Fills the table of keys that key entries may capture. Library code the game
// does not use (its menus have no key entries); kept and tested.
void MM_Keys();

// Activates the current entry of the shown menu; returns an action id or 0.
std::int32_t MM_Act(bool forward);

// Escape in the shown menu: makes its back entry current and activates it,
// the action id (or 0) in action; false in a menu without one, where Escape
// quits.
bool MM_Back(std::int32_t *action);

// Hands one control to the shown menu; returns an action id or 0.
std::int32_t MM_Evt(const InputControl *control);

// Frees the background, the logo, the fonts, every menu and the display's record.
void MM_Trm();
