#include "menu/manager.h"

#include "menu/display.h"
#include "menu/entry.h"
#include "video/screen.h"
#include "video/sound.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

MenuManager menu_manager;

namespace {

constexpr std::int32_t LABEL_ALIGN = SFNT_HCENTER | SFNT_VCENTER;
constexpr std::int32_t COLUMN_Y_OFFSET = 10;

void call_back(const MenuEntry *entry) {
    if (entry->callback)
        entry->callback();
}

void make_current(Menu *menu, MenuEntry *entry) {
    menu->cur = entry;
    entry->level = ME_LEVEL_FULL;
}

bool key_held_by_an_entry(std::int32_t key) {
    for (const Menu *menu : MM_Menus())
        for (const MenuEntry *entry : M_Entries(menu))
            if (entry->kind == ME_KEY && *ME_BoundInt(entry) == key)
                return true;
    return false;
}

bool key_allowed(std::int32_t key) {
    // The table covers the platform's key codes; anything outside it is refused.
    return key >= 0 && key < MM_KEY_COUNT && menu_manager.keys[static_cast<std::size_t>(key)];
}

void capture_key(MenuEntry *waiting, const InputControl *control) {
    if (control->kind != INPUT_KEY)
        return;
    const std::int32_t key = control->key;
    if (!key_allowed(key) || key_held_by_an_entry(key))
        return;
    *ME_BoundInt(waiting) = key;
    call_back(waiting);
}

bool contains(const MenuRect &r, int px, int py) {
    return r.x <= px && px < r.x + r.w && r.y <= py && py < r.y + r.h;
}

// A new current entry is heard; one the pointer merely stays on is not.
void step_to(Menu *menu, MenuEntry *entry) {
    if (entry != menu->cur)
        snd_play(SND_STEP);
    make_current(menu, entry);
}

void select_at(Menu *menu, int px, int py) {
    for (MenuEntry *entry : M_Entries(menu)) {
        if (ME_Selectable(entry) && contains(entry->rect, px, py)) {
            step_to(menu, entry);
            return;
        }
    }
}

// The nearest selectable entry before (up) or after the current one; no wrap.
void select_neighbour(Menu *menu, bool up) {
    DynList *entries = &menu->entries;
    const DynEntry *link = DL_GetE(entries, menu->cur);
    if (!link)
        return;
    const DynEntry *end = up ? &entries->head : &entries->tail;
    for (link = up ? link->prev : link->next; link != end; link = up ? link->prev : link->next) {
        if (ME_Selectable(M_EntryOf(link))) {
            step_to(menu, M_EntryOf(link));
            return;
        }
    }
}

// A direction or confirm, of a pad or of the arrow keys and Return: steps
// between the entries or acts on the current one.
std::int32_t step_or_act(Menu *menu, int command) {
    switch (command) {
    case INPUT_CMD_CONFIRM:
    case INPUT_CMD_RIGHT:
        return MM_Act(true);
    case INPUT_CMD_LEFT:
        return MM_Act(false);
    case INPUT_CMD_UP:
        select_neighbour(menu, true);
        return 0;
    case INPUT_CMD_DOWN:
        select_neighbour(menu, false);
        return 0;
    default:
        return 0;
    }
}

// The arrow keys and Return step and act as the pad's directions and confirm
// do; every other key, Space among them, goes to the current entry's editing.
std::int32_t key_released(Menu *menu, const InputControl *control) {
    if (input_moves_or_confirms(control->command) && control->key != INPUT_KEY_SPACE)
        return step_or_act(menu, control->command);
    ME_Edt(menu->cur, control->key, control->ch);
    return 0;
}

bool waits_for_key(const MenuEntry *entry) {
    return entry->kind == ME_KEY && *ME_BoundInt(entry) == ME_KEY_NONE;
}

} // namespace

void MM_Ini(std::int32_t x, std::int32_t y, std::int32_t logo_y, SDL_Surface *bkgnd,
            SDL_Surface *logo, BmpFont *font, BmpFont *hfont) {
    font->align = LABEL_ALIGN;
    hfont->align = LABEL_ALIGN;
    menu_manager.bkgnd = bkgnd;
    menu_manager.logo = logo;
    menu_manager.font = font;
    menu_manager.hfont = hfont;
    menu_manager.x = x;
    menu_manager.y = y + COLUMN_Y_OFFSET;
    if (logo) {
        menu_manager.logo_y = logo_y;
        menu_manager.logo_x = (bkgnd->w - logo->w) / 2;
    }
    dl_init(&menu_manager.menus, DL_AUTODELETE, M_Del);
    menu_manager.speed = MM_SPEED;
    menu_manager.cur_menu = nullptr;
    MM_Clr(); // labels made with other fonts or on another background
}

void MM_Add(Menu *menu) {
    if (dl_add(&menu_manager.menus, menu) != 0) {
        if (!menu)
            return; // misuse, reported by the list
        // A menu left out of the tree could never be shown or freed.
        std::fputs("MM_Add(): Ups... not enough memory to register a menu\n", stdout);
        std::exit(1);
    }
    if (menu_manager.menus.count == 1)
        menu_manager.cur_menu = menu;
}

std::int32_t MM_LineY(std::int32_t column_y, std::int32_t h, std::int32_t n, std::int32_t i) {
    return column_y - (h * n) / 2 + i * h + h / 2;
}

void MM_Adj() {
    const std::int32_t h = menu_manager.font->height;
    for (const Menu *menu : MM_Menus()) {
        const auto n = static_cast<std::int32_t>(menu->entries.count);
        std::int32_t i = 0;
        for (MenuEntry *entry : M_Entries(menu)) {
            entry->x = menu_manager.x;
            entry->y = MM_LineY(menu_manager.y, h, n, i++);
        }
    }
}

void MM_Keys() {
    auto &keys = menu_manager.keys;
    keys.fill(0);
    for (std::size_t code = INPUT_KEY_SPACE; code <= INPUT_KEY_DELETE; ++code)
        keys[code] = 1;
    // f, p and r stay the game's own.
    keys['f'] = keys['p'] = keys['r'] = 0;
    for (std::size_t code = INPUT_KEY_UP; code <= INPUT_KEY_LEFT; ++code)
        keys[code] = 1;
}

std::int32_t MM_Act(bool forward) {
    Menu *menu = menu_manager.cur_menu;
    if (!menu || !menu->cur)
        return 0;
    MenuEntry *entry = menu->cur;
    switch (entry->kind) {
    case ME_SUBMENU:
        call_back(entry);
        menu_manager.cur_menu = entry->submenu;
        break;
    case ME_SWITCH:
    case ME_RANGE:
        ME_Stp(entry, forward);
        call_back(entry);
        break;
    case ME_ACTION:
        call_back(entry);
        break;
    case ME_KEY:
        *ME_BoundInt(entry) = ME_KEY_NONE;
        call_back(entry);
        break;
    default:
        return 0;
    }
    // After the change, so that the sound switched on, or the new volume, is heard.
    snd_play(SND_CHOICE);
    return entry->kind == ME_ACTION ? entry->action : 0;
}

bool MM_Back(std::int32_t *action) {
    Menu *menu = menu_manager.cur_menu;
    if (!menu || !menu->back)
        return false;
    make_current(menu, menu->back);
    *action = MM_Act(true);
    return true;
}

std::int32_t MM_Evt(const InputControl *control) {
    Menu *menu = menu_manager.cur_menu;
    // A menu without a selectable entry has nothing to act on.
    if (!menu || !menu->cur)
        return 0;
    if (waits_for_key(menu->cur)) {
        capture_key(menu->cur, control);
        return 0;
    }
    switch (control->kind) {
    case INPUT_MOTION:
        select_at(menu, control->x, control->y);
        return 0;
    case INPUT_RELEASE:
        return MM_Act(control->button == INPUT_BUTTON_LEFT);
    case INPUT_KEY:
        return key_released(menu, control);
    case INPUT_JOY:
        return step_or_act(menu, control->command);
    default:
        return 0;
    }
}

void MM_Trm() {
    ssur_free(menu_manager.bkgnd);
    ssur_free(menu_manager.logo);
    if (menu_manager.font)
        sfnt_free(menu_manager.font);
    if (menu_manager.hfont)
        sfnt_free(menu_manager.hfont);
    dl_clear(&menu_manager.menus);
    MM_Clr();
}
