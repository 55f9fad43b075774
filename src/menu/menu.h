// A menu: an ordered list of entries that it owns, with one current entry.
#pragma once

#include "list/dynlist.h"
#include "menu/entry.h"

struct Menu {
    DynList entries; // owned MenuEntry records, destroyed through ME_Del
    MenuEntry *cur;  // the current entry; null until a selectable entry is added
};

// A new empty menu; no memory ends the program.
Menu *M_Crt();

// Appends entry, which the menu owns from now on; the first selectable entry
// becomes current.
void M_Add(Menu *menu, MenuEntry *entry);

// Destroy callback of the manager's menu list: the entries, then the menu.
void M_Del(void *menu);
