// A menu: an ordered list of entries that it owns, with one current entry.
#pragma once

#include "list/dynlist.h"
#include "menu/entry.h"

struct Menu {
    DynList entries; // owned MenuEntry records, destroyed through ME_Del
    MenuEntry *cur;  // the current entry; null until a selectable entry is added
    MenuEntry *back; // one of entries, what Escape does here; null where Escape quits
};

// A new empty menu; no memory ends the program.
Menu *M_Crt();

// Appends entry, which the menu owns from now on; the first selectable entry
// becomes current.
void M_Add(Menu *menu, MenuEntry *entry);

// M_Add for the entry that leads back from a submenu: Escape released in the
// menu does what it does (MM_Back).
void M_AddBack(Menu *menu, MenuEntry *entry);

// Destroy callback of the manager's menu list: the entries, then the menu.
void M_Del(void *menu);

// The entry that a link of a menu's entry list holds.
inline MenuEntry *M_EntryOf(const DynEntry *link) {
    return static_cast<MenuEntry *>(link->item);
}

// The items of a menu list in list order, typed, for a range-for over a menu's
// entries (M_Entries), the manager's menus (MM_Menus) or an entry's option
// strings. The list must not change during the walk.
template <typename Item> class MenuWalk {
  public:
    class Iterator {
      public:
        explicit Iterator(const DynEntry *link) : link_(link) {}
        Item *operator*() const { return static_cast<Item *>(link_->item); }
        Iterator &operator++() {
            link_ = link_->next;
            return *this;
        }
        bool operator!=(const Iterator &other) const { return link_ != other.link_; }

      private:
        const DynEntry *link_;
    };

    explicit MenuWalk(const DynList &list) : list_(list) {}
    Iterator begin() const { return Iterator(list_.head.next); }
    Iterator end() const { return Iterator(&list_.tail); }

  private:
    const DynList &list_;
};

inline MenuWalk<MenuEntry> M_Entries(const Menu *menu) {
    return MenuWalk<MenuEntry>(menu->entries);
}
