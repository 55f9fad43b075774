/*
 * Draws the menu through two functions handed to MM_UseDrawing: one puts the background back, the
 * other writes the labels, and both queue the rectangles they touch. One flag, set together with
 * that choice, decides whether the end of a frame marks the score panel stale. The clock's delay
 * function reaches that step by itself.
 */
#include "full_redraw.h"

#include "game/draw.h"
#include "menu/display.h"
#include "menu/entry.h"
#include "menu/manager.h"
#include "menu/menu.h"
#include "video/blit.h"
#include "video/font.h"
#include "video/queue.h"
#include "video/screen.h"

#include <SDL/SDL.h>

namespace {

bool on = false;

// The current entry is written in hfont alone. Another gets font first and, while its level is
// below ME_LEVEL_NONE, hfont over it with an alpha taken from that level.
void draw_entry(const Menu *menu, MenuEntry *entry) {
    if (entry == menu->cur) {
        sfnt_write_copy(menu_manager.hfont, sdl_screen, entry->x, entry->y, entry->label,
                        SFNT_NO_BLEND);
    } else {
        sfnt_write_copy(menu_manager.font, sdl_screen, entry->x, entry->y, entry->label,
                        SFNT_NO_BLEND);
        if (entry->level < ME_LEVEL_NONE)
            sfnt_write_copy(menu_manager.hfont, sdl_screen, entry->x, entry->y, entry->label,
                            MM_HighlightAlpha(entry->level));
    }
    sdl_add_rect(entry->rect.x, entry->rect.y, entry->rect.w, entry->rect.h);
}

// Every label's rectangle back to the background, queued.
void hide(Menu *menu) {
    for (const MenuEntry *entry : M_Entries(menu)) {
        const MenuRect &r = entry->rect;
        ssur_copy(menu_manager.bkgnd, r.x, r.y, r.w, r.h, sdl_screen, r.x, r.y);
        sdl_add_rect(r.x, r.y, r.w, r.h);
    }
}

// Every label formatted and written onto the screen, queued.
void draw(Menu *menu) {
    if (menu->entries.count == 0)
        return;
    for (MenuEntry *entry : M_Entries(menu))
        ME_Fmt(entry, menu_manager.font);
    for (MenuEntry *entry : M_Entries(menu))
        draw_entry(menu, entry);
}

constexpr MenuDrawing FULL_REDRAW{hide, draw};

void delay_frame(Uint32 ms) {
    // Before the sleep, so that the panel is already stale when the next frame is drawn.
    full_redraw_frame_end();
    SDL_Delay(ms);
}

} // namespace

const TimerClock FULL_REDRAW_SDL_CLOCK{SDL_GetTicks, delay_frame};

void full_redraw_use(bool use) {
    on = use;
    MM_UseDrawing(use ? &FULL_REDRAW : nullptr);
}

bool full_redraw_on() {
    return on;
}

void full_redraw_frame_end() {
    if (on)
        game_score_stale();
}
