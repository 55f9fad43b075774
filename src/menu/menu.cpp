/*
 * Creates, fills and frees menus; a menu's list owns its entries, while cur and back only point
 * into it.
 */
#include "menu/menu.h"

#include <cstdio>
#include <cstdlib>

Menu *M_Crt() {
    auto *menu = static_cast<Menu *>(std::calloc(1, sizeof(Menu)));
    if (!menu) {
        std::fputs("M_Crt(): Ups... not enough memory to create a menu\n", stdout);
        std::exit(1);
    }
    menu->cur = nullptr;
    menu->back = nullptr;
    dl_init(&menu->entries, DL_AUTODELETE, ME_Del);
    return menu;
}

void M_Add(Menu *menu, MenuEntry *entry) {
    if (dl_add(&menu->entries, entry) != 0) {
        if (!entry)
            return; // misuse, reported by the list
        // A menu without its entry is not worth going on with.
        std::fputs("M_Add(): Ups... not enough memory to add a menu entry\n", stdout);
        std::exit(1);
    }
    // Labels are passed over: a label followed by two actions leaves the first action current and
    // fully highlighted.
    if (!menu->cur && ME_Selectable(entry)) {
        entry->level = ME_LEVEL_FULL;
        menu->cur = entry;
    }
}

void M_AddBack(Menu *menu, MenuEntry *entry) {
    M_Add(menu, entry);
    // M_Add returns on a null entry, so an earlier back entry stays.
    if (entry)
        menu->back = entry;
}

void M_Del(void *menu) {
    auto *record = static_cast<Menu *>(menu);
    // The list is part of the record, so it is cleared before the record goes.
    dl_clear(&record->entries);
    std::free(record);
}
