#include "menu/display.h"

#include "common/controls.h"
#include "common/settings.h"
#include "list/dynlist.h"
#include "menu/entry.h"
#include "menu/manager.h"
#include "video/blit.h"
#include "video/fade.h"
#include "video/host.h"
#include "video/queue.h"
#include "video/screen.h"

#include <cstdint>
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

// What the display keeps of one label between frames, so that a label that
// did not change is neither formatted, drawn nor shown again.
struct LabelView {
    const MenuEntry *entry; // not owned: the entry the label belongs to
    // The label's pixels, made once per text, fonts, background and place:
    SDL_Surface *text;      // owned (MM_Clr): the background under the label with its text
    SDL_Surface *highlight; // owned (MM_Clr): the highlight text on the transparent key
    char made_label[ME_LABEL_SIZE];
    MenuRect made_rect; // the label's rectangle; the pictures cover its part on the screen
    const BmpFont *made_font, *made_hfont;
    const SDL_Surface *made_bkgnd;
    // What label and rect were last formatted from:
    bool formatted;
    std::int32_t formatted_value; // the bound integer of a switch, range or key
    std::int32_t formatted_x, formatted_y;
    const BmpFont *formatted_font;
    // What the screen shows: the pictures at made_rect in one look, until the
    // label is erased or MM_Shw paints the background over it.
    bool on_screen;
    int shown_look;
};

// The display's record of what the screen shows of the menus; nothing outside
// this file reads or marks it.
struct MenuScreen {
    bool ready;                 // labels initialised
    DynList labels;             // owned LabelView records, one per entry drawn, freed by MM_Clr
    const DynEntry *after_last; // the link after the view found last, or null
    const Menu *hidden;         // the menu MM_Hid marked, until the next MM_Drw or fade
    const MenuDrawing *drawing; // not owned: another way of drawing, or null
};

MenuScreen screen;

void free_view(void *item) {
    auto *view = static_cast<LabelView *>(item);
    ssur_free(view->text);
    ssur_free(view->highlight);
    std::free(view);
}

DynList *label_views() {
    if (!screen.ready) {
        dl_init(&screen.labels, DL_AUTODELETE, free_view);
        screen.ready = true;
    }
    return &screen.labels;
}

// The view of entry's label in the links from first up to end, or null.
LabelView *find_view(const MenuEntry *entry, const DynEntry *first, const DynEntry *end) {
    for (const DynEntry *link = first; link && link != end; link = link->next) {
        auto *view = static_cast<LabelView *>(link->item);
        if (view->entry == entry) {
            screen.after_last = link->next;
            return view;
        }
    }
    return nullptr;
}

// The view of an entry's label, a new one (never formatted nor shown) the
// first time; no memory ends the program. The views lie in the order in which
// the entries were first drawn, the order MM_Drw walks them in again: the
// search starts after the view found last.
LabelView &view_of(const MenuEntry *entry) {
    DynList *views = label_views();
    const DynEntry *start = screen.after_last ? screen.after_last : views->head.next;
    if (LabelView *view = find_view(entry, start, &views->tail))
        return *view;
    if (LabelView *view = find_view(entry, views->head.next, start))
        return *view;
    auto *view = static_cast<LabelView *>(std::calloc(1, sizeof(LabelView)));
    if (!view || dl_add(views, view) != 0) {
        std::fputs("MM_Drw(): Ups... not enough memory to keep a label\n", stderr);
        std::exit(1);
    }
    view->entry = entry;
    return *view;
}

void blit_whole(SDL_Surface *surface, int x, int y, int w, int h) {
    ssur_copy(surface, 0, 0, w, h, sdl_screen, x, y);
}

int look_of(const Menu *menu, const MenuEntry *entry) {
    if (entry == menu->cur)
        return LOOK_CURRENT;
    return entry->level < ME_LEVEL_NONE ? MM_HighlightAlpha(entry->level) : LOOK_PLAIN;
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
    ssur_copy(menu_manager.bkgnd, r.x, r.y, r.w, r.h, sdl_screen, r.x, r.y);
    sdl_add_rect(r.x, r.y, r.w, r.h);
}

void erase(const MenuEntry *entry) {
    LabelView &view = view_of(entry);
    if (!view.on_screen)
        return;
    restore(view.made_rect);
    view.on_screen = false;
}

void forget_hidden() {
    screen.hidden = nullptr;
    sdl_pending_drawing = nullptr;
}

// The labels that MM_Hid marked, taken off the screen at once.
void take_off_hidden() {
    if (const Menu *hidden = screen.hidden)
        for (const MenuEntry *entry : M_Entries(hidden))
            erase(entry);
    forget_hidden();
}

bool has_bound_int(const MenuEntry *entry) {
    return entry->kind == ME_SWITCH || entry->kind == ME_RANGE || entry->kind == ME_KEY;
}

// A text entry's buffer is not kept for comparison: it is formatted every time.
bool needs_format(const MenuEntry *entry, const LabelView &view) {
    if (!view.formatted || view.formatted_x != entry->x || view.formatted_y != entry->y ||
        view.formatted_font != menu_manager.font || entry->kind == ME_EDIT)
        return true;
    return has_bound_int(entry) && *ME_BoundInt(entry) != view.formatted_value;
}

void format(MenuEntry *entry, LabelView &view) {
    ME_Fmt(entry, menu_manager.font);
    view.formatted = true;
    view.formatted_value = has_bound_int(entry) ? *ME_BoundInt(entry) : 0;
    view.formatted_x = entry->x;
    view.formatted_y = entry->y;
    view.formatted_font = menu_manager.font;
}

bool pictures_fit(const MenuEntry *entry, const LabelView &view) {
    return std::strcmp(view.made_label, entry->label) == 0 &&
           same_rect(view.made_rect, entry->rect) && view.made_font == menu_manager.font &&
           view.made_hfont == menu_manager.hfont && view.made_bkgnd == menu_manager.bkgnd;
}

// Writes the label as the screen would get it: the glyphs at the screen's
// places, less the picture's corner.
void write_label(BmpFont *font, SDL_Surface *picture, const MenuEntry *entry,
                 const SDL_Rect &part) {
    sfnt_write_copy(font, picture, entry->x - part.x, entry->y - part.y, entry->label,
                    SFNT_NO_BLEND);
}

// part: the label's rectangle cut to the screen; the glyphs' blank top row
// above it is left out (SFNT_VCENTER).
void make_pictures(const MenuEntry *entry, LabelView &view, const SDL_Rect &part) {
    ssur_free(view.text);
    ssur_free(view.highlight);
    view.text = ssur_create(part.w, part.h, 0);
    host_set_key(view.text, false, 0);
    ssur_copy(menu_manager.bkgnd, part.x, part.y, part.w, part.h, view.text, 0, 0);
    write_label(menu_manager.font, view.text, entry, part);
    view.highlight = ssur_create(part.w, part.h, 0); // black: the transparent key
    write_label(menu_manager.hfont, view.highlight, entry, part);
}

void note_pictures(const MenuEntry *entry, LabelView &view) {
    std::memcpy(view.made_label, entry->label, sizeof view.made_label);
    view.made_rect = entry->rect;
    view.made_font = menu_manager.font;
    view.made_hfont = menu_manager.hfont;
    view.made_bkgnd = menu_manager.bkgnd;
}

// Lays a picture onto the screen at an opacity (per-surface alpha is set only
// when it changes; SDL blits at 255 without blending).
void lay(SDL_Surface *picture, int opacity, const SDL_Rect &part) {
    if (!host_alpha_is(picture, opacity))
        SDL_SetAlpha(picture, SDL_SRCALPHA, static_cast<Uint8>(opacity));
    blit_whole(picture, part.x, part.y, part.w, part.h);
}

void show(const LabelView &view, int look, const SDL_Rect &part) {
    if (look == LOOK_CURRENT) {
        ssur_copy(menu_manager.bkgnd, part.x, part.y, part.w, part.h, sdl_screen, part.x, part.y);
        lay(view.highlight, SDL_ALPHA_OPAQUE, part);
    } else {
        blit_whole(view.text, part.x, part.y, part.w, part.h);
        if (look != LOOK_PLAIN)
            lay(view.highlight, look, part);
    }
    sdl_add_rect(part.x, part.y, part.w, part.h);
}

void draw_entry(const Menu *menu, const MenuEntry *entry, LabelView &view) {
    const int look = look_of(menu, entry);
    const bool fit = pictures_fit(entry, view);
    const bool shown = view.on_screen;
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
            make_pictures(entry, view, part);
        } else {
            ssur_free(view.text);
            ssur_free(view.highlight);
        }
        note_pictures(entry, view);
    }
    if (visible)
        show(view, look, part);
    view.on_screen = true;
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
    DynList *views = label_views();
    for (const DynEntry *link = views->head.next; link != &views->tail; link = link->next)
        static_cast<LabelView *>(link->item)->on_screen = false;
    forget_hidden();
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
    if (screen.drawing)
        return screen.drawing->hide(menu);
    // Taken off at the next MM_Drw, unless that draws this menu again.
    screen.hidden = menu;
    sdl_pending_drawing = take_off_hidden;
}

void MM_Clr() {
    dl_clear(label_views());
    screen.after_last = nullptr;
    forget_hidden();
}

void MM_UseDrawing(const MenuDrawing *drawing) {
    screen.drawing = drawing;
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
    if (screen.drawing)
        return screen.drawing->draw(menu);
    if (screen.hidden != menu)
        take_off_hidden();
    forget_hidden();
    // Formatting a label changes no other label: each is formatted just before it is drawn.
    for (MenuEntry *entry : M_Entries(menu)) {
        LabelView &view = view_of(entry);
        if (needs_format(entry, view))
            format(entry, view);
        draw_entry(menu, entry, view);
    }
}
