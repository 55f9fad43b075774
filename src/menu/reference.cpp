/*
 * Draws every label of a menu in full on each call, keeping no record of what the screen shows;
 * hiding copies the background back over the rectangles last set by ME_Fmt.
 */
#include "menu/reference.h"

#include "menu/display.h"
#include "menu/entry.h"
#include "menu/manager.h"
#include "video/blit.h"
#include "video/queue.h"
#include "video/screen.h"

namespace {

void draw_entry(const Menu *menu, MenuEntry *entry) {
    if (entry == menu->cur) {
        sfnt_write(menu_manager.hfont, sdl_screen, entry->x, entry->y, entry->label, SFNT_NO_BLEND);
    } else {
        sfnt_write(menu_manager.font, sdl_screen, entry->x, entry->y, entry->label, SFNT_NO_BLEND);
        // A level of 40.7 lays the highlight over the normal text at opacity 215; at 255 nothing
        // would show.
        if (entry->level < ME_LEVEL_NONE)
            sfnt_write(menu_manager.hfont, sdl_screen, entry->x, entry->y, entry->label,
                       MM_HighlightAlpha(entry->level));
    }
    sdl_add_rect(entry->rect.x, entry->rect.y, entry->rect.w, entry->rect.h);
}

} // namespace

void MM_HidReference(Menu *menu) {
    for (const MenuEntry *entry : M_Entries(menu)) {
        const MenuRect &r = entry->rect;
        ssur_set_blit(menu_manager.bkgnd, r.x, r.y, r.w, r.h, sdl_screen, r.x, r.y);
        ssur_blit();
        sdl_add_rect(r.x, r.y, r.w, r.h);
    }
}

void MM_DrwReference(Menu *menu) {
    if (menu->entries.count == 0)
        return;
    // Drawing reads the label and queues the rect that this pass sets.
    for (MenuEntry *entry : M_Entries(menu))
        ME_Fmt(entry, menu_manager.font);
    for (MenuEntry *entry : M_Entries(menu))
        draw_entry(menu, entry);
}
