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
    DynEntry *cursor;            // entry last returned or found
};

void dl_init(DynList *list, std::uint32_t flags, void (*destroy)(void *));
int dl_add(DynList *list, void *item);
int dl_insert(DynList *list, std::uint32_t index, void *item);
int dl_delete_entry(DynList *list, DynEntry *entry);
int dl_delete_item(DynList *list, void *item);
int dl_delete_index(DynList *list, std::uint32_t index);
void *dl_get(DynList *list, std::uint32_t index);
DynEntry *DL_GetE(DynList *list, void *item);
void dl_clear(DynList *list);
DynEntry *dl_next(DynList *list);
DynEntry *dl_prev(DynList *list);
