#include "menu/display.h"

#include "common/controls.h"
#include "common/reference.h"
#include "common/settings.h"
#include "menu/entry.h"
#include "menu/manager.h"
#include "menu/reference.h"
#include "video/blit.h"
#include "video/fade.h"
#include "video/queue.h"
#include "video/screen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Every frame the loop hides and draws the shown menu, but most frames change
// nothing on it. So a label is formatted again only when its value may have
// changed, its pixels are made once per text (the background under it with
// the normal text, and the highlight text on the transparent key) and laid
// onto the screen in a blit or two, and only a label that looks different from
// what the screen shows is drawn and queued. The pictures are made by the same
// glyph blits, at the same offsets, as drawing on the screen would do, so the
// screen gets the same pixels.

namespace {

// How a label looks: the highlight font alone on the current entry; else the
// normal text with the highlight laid over it at an opacity, or without one.
constexpr int LOOK_CURRENT = -1;
constexpr int LOOK_PLAIN = 0;

void blit_whole(SDL_Surface *surface, int x, int y, int w, int h) {
    ssur_set_blit(surface, 0, 0, w, h, sdl_screen, x, y);
    ssur_blit();
}

int look_of(const Menu *menu, const MenuEntry *entry) {
    if (entry == menu->cur)
        return LOOK_CURRENT;
    return entry->level < ME_LEVEL_NONE ? MM_HighlightAlpha(entry->level) : LOOK_PLAIN;
}

// A label drawn before the latest show of the background is gone; 0 is "never shown".
bool on_screen(const MenuEntry *entry) {
    return entry->view.shown_on != 0 && entry->view.shown_on == menu_manager.shows;
}

bool same_rect(const MenuRect &a, const MenuRect &b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool rect_holds(const MenuRect &outer, const MenuRect &inner) {
    return outer.x <= inner.x && outer.y <= inner.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// The background back under a label's rectangle, queued.
void restore(const MenuRect &r) {
    ssur_set_blit(menu_manager.bkgnd, r.x, r.y, r.w, r.h, sdl_screen, r.x, r.y);
    ssur_blit();
    sdl_add_rect(r.x, r.y, r.w, r.h);
}

void erase(MenuEntry *entry) {
    if (!on_screen(entry))
        return;
    restore(entry->view.made_rect);
    entry->view.shown_on = 0;
}

bool has_bound_int(const MenuEntry *entry) {
    return entry->kind == ME_SWITCH || entry->kind == ME_RANGE || entry->kind == ME_KEY;
}

// A text entry's buffer is not kept for comparison: it is formatted every time.
bool needs_format(const MenuEntry *entry) {
    const MenuLabelView &view = entry->view;
    if (!view.formatted || view.formatted_x != entry->x || view.formatted_y != entry->y ||
        view.formatted_font != menu_manager.font || entry->kind == ME_EDIT)
        return true;
    return has_bound_int(entry) && *ME_BoundInt(entry) != view.formatted_value;
}

void format(MenuEntry *entry) {
    ME_Fmt(entry, menu_manager.font);
    MenuLabelView &view = entry->view;
    view.formatted = true;
    view.formatted_value = has_bound_int(entry) ? *ME_BoundInt(entry) : 0;
    view.formatted_x = entry->x;
    view.formatted_y = entry->y;
    view.formatted_font = menu_manager.font;
}

bool pictures_fit(const MenuEntry *entry) {
    const MenuLabelView &view = entry->view;
    return std::strcmp(view.made_label, entry->label) == 0 &&
           same_rect(view.made_rect, entry->rect) && view.made_font == menu_manager.font &&
           view.made_hfont == menu_manager.hfont && view.made_bkgnd == menu_manager.bkgnd;
}

void drop_picture(SDL_Surface *&picture) {
    if (picture)
        SDL_FreeSurface(picture);
    picture = nullptr;
}

// Writes the label as the screen would get it: the glyphs at the screen's
// places, less the picture's corner (sfnt_write may rewrite its text: a copy).
void write_label(BmpFont *font, SDL_Surface *picture, const MenuEntry *entry,
                 const SDL_Rect &part) {
    char text[ME_LABEL_SIZE];
    std::memcpy(text, entry->label, sizeof text);
    sfnt_write(font, picture, entry->x - part.x, entry->y - part.y, text, SFNT_NO_BLEND);
}

// part: the label's rectangle cut to the screen. The glyphs' top row falls
// one row above it (sfnt_write centres a pixel high) and is left out: the
// menu fonts keep that row blank, which erasing by the rectangle relies on too.
void make_pictures(MenuEntry *entry, const SDL_Rect &part) {
    MenuLabelView &view = entry->view;
    drop_picture(view.text);
    drop_picture(view.highlight);
    view.text = ssur_create(part.w, part.h, 0);
    SDL_SetColorKey(view.text, 0, 0);
    ssur_set_blit(menu_manager.bkgnd, part.x, part.y, part.w, part.h, view.text, 0, 0);
    ssur_blit();
    write_label(menu_manager.font, view.text, entry, part);
    view.highlight = ssur_create(part.w, part.h, 0); // black: the transparent key
    write_label(menu_manager.hfont, view.highlight, entry, part);
}

void note_pictures(MenuEntry *entry) {
    MenuLabelView &view = entry->view;
    std::memcpy(view.made_label, entry->label, sizeof view.made_label);
    view.made_rect = entry->rect;
    view.made_font = menu_manager.font;
    view.made_hfont = menu_manager.hfont;
    view.made_bkgnd = menu_manager.bkgnd;
}

// Lays a picture onto the screen at an opacity (per-surface alpha is set only
// when it changes; SDL blits at 255 without blending).
void lay(SDL_Surface *picture, int opacity, const SDL_Rect &part) {
    if (!(picture->flags & SDL_SRCALPHA) || picture->format->alpha != opacity)
        SDL_SetAlpha(picture, SDL_SRCALPHA, static_cast<Uint8>(opacity));
    blit_whole(picture, part.x, part.y, part.w, part.h);
}

void show(const MenuEntry *entry, int look, const SDL_Rect &part) {
    const MenuLabelView &view = entry->view;
    if (look == LOOK_CURRENT) {
        ssur_set_blit(menu_manager.bkgnd, part.x, part.y, part.w, part.h, sdl_screen, part.x,
                      part.y);
        ssur_blit();
        lay(view.highlight, SDL_ALPHA_OPAQUE, part);
    } else {
        blit_whole(view.text, part.x, part.y, part.w, part.h);
        if (look != LOOK_PLAIN)
            lay(view.highlight, look, part);
    }
    sdl_add_rect(part.x, part.y, part.w, part.h);
}

void draw_entry(const Menu *menu, MenuEntry *entry) {
    MenuLabelView &view = entry->view;
    const int look = look_of(menu, entry);
    const bool fit = pictures_fit(entry);
    const bool shown = on_screen(entry);
    if (shown && fit && view.shown_look == look)
        return;
    // A label that shrank or moved leaves the rest of its old place to the background.
    if (shown && !fit && !rect_holds(entry->rect, view.made_rect))
        restore(view.made_rect);
    const MenuRect &r = entry->rect;
    int x = r.x, y = r.y, w = r.w, h = r.h;
    const bool visible = sdl_clip_rect(x, y, w, h, sdl_screen->w, sdl_screen->h);
    const SDL_Rect part = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                           static_cast<Uint16>(h)};
    if (!fit) {
        if (visible) {
            make_pictures(entry, part);
        } else {
            drop_picture(view.text);
            drop_picture(view.highlight);
        }
        note_pictures(entry);
    }
    if (visible)
        show(entry, look, part);
    view.shown_on = menu_manager.shows;
    view.shown_look = look;
}

} // namespace

void MM_Shw(int flag) {
    SDL_Surface *bkgnd = menu_manager.bkgnd;
    if (flag != 0)
        sdl_setvideomode(bkgnd->w, bkgnd->h, SDL_SCREEN_DEPTH, SDL_HWSURFACE);
    blit_whole(bkgnd, 0, 0, sdl_screen->w, sdl_screen->h);
    if (SDL_Surface *logo = menu_manager.logo)
        blit_whole(logo, menu_manager.logo_x, menu_manager.logo_y, logo->w, logo->h);
    // Every label is off the screen now.
    if (++menu_manager.shows == 0)
        menu_manager.shows = 1;
    menu_manager.hidden = nullptr;
    if (!sdl_fade_in_if_dim(Settings.dim, quit_requested))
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
#ifdef KOLUMO_REFERENCE
    if (reference_drawing)
        return MM_HidReference(menu);
#endif
    // Taken off at the next MM_Drw, unless that draws this menu again.
    menu_manager.hidden = menu;
}

void MM_Off() {
    if (const Menu *hidden = menu_manager.hidden)
        for (MenuEntry *entry : M_Entries(hidden))
            erase(entry);
    menu_manager.hidden = nullptr;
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
#ifdef KOLUMO_REFERENCE
    if (reference_drawing)
        return MM_DrwReference(menu);
#endif
    if (menu_manager.hidden != menu)
        MM_Off();
    menu_manager.hidden = nullptr;
    for (MenuEntry *entry : M_Entries(menu))
        if (needs_format(entry))
            format(entry);
    for (MenuEntry *entry : M_Entries(menu))
        draw_entry(menu, entry);
}
