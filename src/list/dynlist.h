// A doubly linked list of untyped item pointers with head and tail sentinels
// built into the list record and a destroy policy chosen at dl_init. The list
// record lives inside its owner; the module allocates and frees the entries.
// Misuse is reported on stderr and answered with 1 or null.
#pragma once

#include <cstdint>

constexpr std::uint32_t DL_AUTODELETE = 1; // deleting an entry destroys its item
constexpr std::uint32_t DL_NOCALLBACK = 2; // ...with free() instead of destroy

struct DynEntry {
    DynEntry *next; // the tail sentinel after the last entry; null in the tail
    DynEntry *prev; // the head sentinel before the first entry; null in the head
    void *item;     // never null in a real entry; null in both sentinels
};

struct DynList {
    std::uint32_t flags;
    std::uint32_t count;
    DynEntry head;
    DynEntry tail;
    void (*destroy)(void *item); // may be null
    // The entry dl_get, DL_GetE, dl_next or dl_prev last moved to (a
    // sentinel at either end): where dl_next and dl_prev step on from.
    DynEntry *cursor;
};

// Makes list empty with the given flags and destroy function; the cursor on the head.
void dl_init(DynList *list, std::uint32_t flags, void (*destroy)(void *));

// Appends item, or inserts it before position index; 0 when done.
int dl_add(DynList *list, void *item);
int dl_insert(DynList *list, std::uint32_t index, void *item);

// Deletes an entry, the entry of item or the entry at index (destroying the
// item as the flags say); 0 when done.
int dl_delete_entry(DynList *list, DynEntry *entry);
int dl_delete_item(DynList *list, void *item);
int dl_delete_index(DynList *list, std::uint32_t index);

// The item at index, or the entry holding item (null when none); both move the cursor there.
void *dl_get(DynList *list, std::uint32_t index);
DynEntry *DL_GetE(DynList *list, void *item);

// Deletes every entry.
void dl_clear(DynList *list);

// Moves the cursor one entry on or back and returns that entry; null (with a
// warning) when it reaches the tail or the head.
DynEntry *dl_next(DynList *list);
DynEntry *dl_prev(DynList *list);
