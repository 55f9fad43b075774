#include "menu/display.h"

#include "common/settings.h"
#include "menu/entry.h"
#include "menu/manager.h"
#include "video/blit.h"
#include "video/fade.h"
#include "video/queue.h"
#include "video/screen.h"

#include <cstdio>
#include <cstdlib>

namespace {

void blit_whole(SDL_Surface *surface, int x, int y, int w, int h) {
    ssur_set_blit(surface, 0, 0, w, h, sdl_screen, x, y);
    ssur_blit();
}

void draw_entry(const Menu *menu, MenuEntry *entry) {
    if (entry == menu->cur) {
        sfnt_write(menu_manager.hfont, sdl_screen, entry->x, entry->y, entry->label, SFNT_NO_BLEND);
    } else {
        sfnt_write(menu_manager.font, sdl_screen, entry->x, entry->y, entry->label, SFNT_NO_BLEND);
        if (entry->level < ME_LEVEL_NONE)
            sfnt_write(menu_manager.hfont, sdl_screen, entry->x, entry->y, entry->label,
                       MM_HighlightAlpha(entry->level));
    }
    sdl_add_rect(entry->rect.x, entry->rect.y, entry->rect.w, entry->rect.h);
}

} // namespace

void MM_Shw(int flag) {
    SDL_Surface *bkgnd = menu_manager.bkgnd;
    if (flag != 0)
        sdl_setvideomode(bkgnd->w, bkgnd->h, SDL_SCREEN_DEPTH, SDL_HWSURFACE);
    blit_whole(bkgnd, 0, 0, sdl_screen->w, sdl_screen->h);
    if (SDL_Surface *logo = menu_manager.logo)
        blit_whole(logo, menu_manager.logo_x, menu_manager.logo_y, logo->w, logo->h);
    if (!sdl_fade_in_if_dim(Settings.dim))
        sdl_update_rect(0, 0, 0, 0);

    const Menu *menu = menu_manager.cur_menu;
    if (!menu || menu->entries.count == 0) {
        std::fputs("MM_Shw(): Ups... no current or empty menu defined!\n", stderr);
        std::exit(1);
    }
    // A menu without a selectable entry has no highlight to start.
    if (menu->cur)
        menu->cur->level = ME_LEVEL_FULL;
    sdl_refresh();
}

void MM_Hid(Menu *menu) {
    for (const MenuEntry *entry : M_Entries(menu)) {
        const MenuRect &r = entry->rect;
        ssur_set_blit(menu_manager.bkgnd, r.x, r.y, r.w, r.h, sdl_screen, r.x, r.y);
        ssur_blit();
        sdl_add_rect(r.x, r.y, r.w, r.h);
    }
}

float MM_FadeLevel(float level, float speed, int ms) {
    const float faded = level + speed * static_cast<float>(ms);
    return faded > ME_LEVEL_NONE ? ME_LEVEL_NONE : faded;
}

int MM_HighlightAlpha(float level) {
    return SDL_ALPHA_OPAQUE - static_cast<int>(level);
}

void MM_Upd(Menu *menu, int ms) {
    for (MenuEntry *entry : M_Entries(menu)) {
        if (entry != menu->cur && entry->level < ME_LEVEL_NONE)
            entry->level = MM_FadeLevel(entry->level, menu_manager.speed, ms);
    }
}

void MM_Drw(Menu *menu) {
    if (menu->entries.count == 0)
        return;
    for (MenuEntry *entry : M_Entries(menu))
        ME_Fmt(entry, menu_manager.font);
    for (MenuEntry *entry : M_Entries(menu))
        draw_entry(menu, entry);
}
