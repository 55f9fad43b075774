/*
 * Implements the list by linking malloc'd entries between the head and tail sentinels, so that
 * adding and removing need no special case at either end. The public functions check their
 * arguments and then share a few helpers: link_after adds, entry_at and find search from the head,
 * and every deletion goes through unlink and then destroy. dl_init must come first, since the
 * other functions rely on the sentinels' links and the count. Lookups move the cursor from which
 * dl_next and dl_prev step.
 */
#include "list/dynlist.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char *CURSOR_WARNING =
    "uhhh... this entry pointer is 0! hope you'll check this...\n";

// Indexes are unsigned, but a caller's -1 should read as -1 in the message.
int as_signed(std::uint32_t index) {
    // For example, 4294967295 is printed as -1 by the messages' %i.
    return static_cast<std::int32_t>(index);
}

// The whole pointer value: a plain %x would cut it on a 64-bit host.
void report_missing_item(const char *operation, const void *item) {
    std::fprintf(stderr, "ERR: %s: list does not contain item 0x%" PRIxPTR "...\n", operation,
                 reinterpret_cast<std::uintptr_t>(item));
}

// before may be the head or a real entry but not the tail, whose next is null. On failure the list
// is unchanged and the item is not freed.
int link_after(DynList *list, DynEntry *before, void *item) {
    auto *entry = static_cast<DynEntry *>(std::malloc(sizeof(DynEntry)));
    if (!entry) {
        std::fputs("ERR: dl_insert: not enough memory...\n", stderr);
        return 1;
    }
    entry->item = item;
    entry->prev = before;
    entry->next = before->next;
    // The old neighbour is reached through before->next, so this must precede the next assignment.
    before->next->prev = entry;
    before->next = entry;
    ++list->count;
    return 0;
}

// Needs a linked entry, not a sentinel: both neighbours are written to without a test.
void unlink(DynList *list, DynEntry *entry) {
    entry->prev->next = entry->next;
    entry->next->prev = entry->prev;
    entry->next = nullptr;
    entry->prev = nullptr;
    --list->count;
}

// Treats the item by the list's policy and frees the unlinked entry.
int destroy(DynList *list, DynEntry *entry) {
    int result = 0;
    // Without DL_AUTODELETE the item is left alone and only the entry goes. With it but no way to
    // destroy the item, the result is 1, yet the entry is still freed.
    if (list->flags & DL_AUTODELETE) {
        if (list->flags & DL_NOCALLBACK) {
            std::free(entry->item);
        } else if (list->destroy) {
            list->destroy(entry->item);
        } else {
            std::fputs("ERR: dl_delete: no destroy callback installed...\n", stderr);
            result = 1;
        }
    }
    std::free(entry);
    return result;
}

// Walks from the head's side and does not check for the tail, so callers must first make sure that
// index is below count.
DynEntry *entry_at(DynList *list, std::uint32_t index) {
    DynEntry *entry = list->head.next;
    for (std::uint32_t i = 0; i < index; ++i)
        entry = entry->next;
    return entry;
}

// Compares addresses, not contents; an item added twice is found at its first entry.
DynEntry *find(DynList *list, const void *item) {
    for (DynEntry *entry = list->head.next; entry != &list->tail; entry = entry->next)
        if (entry->item == item)
            return entry;
    return nullptr;
}

} // namespace

void dl_init(DynList *list, std::uint32_t flags, void (*destroy_item)(void *)) {
    list->flags = flags;
    list->destroy = destroy_item;
    list->count = 0;
    // The sentinels point at each other inside the record, so a DynList must not be copied or
    // moved once initialised. Entries from an earlier use are not freed here.
    list->head = {&list->tail, nullptr, nullptr};
    list->tail = {nullptr, &list->head, nullptr};
    list->cursor = &list->head;
    // Only a warning: the list is set up and usable either way.
    if (!destroy_item && !(flags & DL_NOCALLBACK))
        std::fputs("dynamic list is asked to use callback but no function is specified...\n",
                   stderr);
}

int dl_add(DynList *list, void *item) {
    if (!item) {
        std::fputs("ERR: dl_insert: item is NULL...\n", stderr);
        return 1;
    }
    return link_after(list, list->tail.prev, item);
}

int dl_insert(DynList *list, std::uint32_t index, void *item) {
    // index may equal count: in a list of 3, index 3 walks to the third entry and links the new
    // one before the tail. Index 0 stays on the head.
    if (index > list->count) {
        std::fprintf(stderr, "ERR: dl_insert: index %i out of range...\n", as_signed(index));
        return 1;
    }
    if (!item) {
        std::fputs("ERR: dl_insert: item is NULL...\n", stderr);
        return 1;
    }
    DynEntry *before = &list->head;
    for (std::uint32_t i = 0; i < index; ++i)
        before = before->next;
    return link_after(list, before, item);
}

// Does not check that entry belongs to this list; the caller must ensure it, as the neighbours'
// links and this list's count are changed.
int dl_delete_entry(DynList *list, DynEntry *entry) {
    if (!entry) {
        std::fputs("ERR: dl_delete: entry is NULL...\n", stderr);
        return 1;
    }
    if (list->count == 0) {
        std::fputs("ERR: dl_delete: list is empty...\n", stderr);
        return 1;
    }
    if (entry == &list->head || entry == &list->tail) {
        std::fputs("ERR: dl_delete: trying to delete hd or tl..\n", stderr);
        return 1;
    }
    unlink(list, entry);
    return destroy(list, entry);
}

// If several entries hold the item, only the first is removed.
int dl_delete_item(DynList *list, void *item) {
    if (!item) {
        std::fputs("ERR: dl_delete: item is NULL...\n", stderr);
        return 1;
    }
    if (list->count == 0) {
        std::fputs("ERR: dl_delete: list is empty...\n", stderr);
        return 1;
    }
    DynEntry *entry = find(list, item);
    if (!entry) {
        report_missing_item("dl_delete", item);
        return 1;
    }
    unlink(list, entry);
    return destroy(list, entry);
}

int dl_delete_index(DynList *list, std::uint32_t index) {
    if (index >= list->count) {
        std::fprintf(stderr, "ERR: dl_delete: index %i out of range...\n", as_signed(index));
        return 1;
    }
    DynEntry *entry = entry_at(list, index);
    unlink(list, entry);
    return destroy(list, entry);
}

// A rejected index leaves the cursor where it was.
void *dl_get(DynList *list, std::uint32_t index) {
    if (index >= list->count) {
        std::fprintf(stderr, "ERR: dl_get: index %i out of range...\n", as_signed(index));
        return nullptr;
    }
    list->cursor = entry_at(list, index);
    return list->cursor->item;
}

DynEntry *DL_GetE(DynList *list, void *item) {
    if (!item) {
        std::fputs("ERR: DL_GetE: item is NULL...\n", stderr);
        return nullptr;
    }
    if (list->count == 0) {
        std::fputs("ERR: DL_GetE: list is empty...\n", stderr);
        return nullptr;
    }
    DynEntry *entry = find(list, item);
    if (!entry) {
        report_missing_item("DL_GetE", item);
        return nullptr;
    }
    list->cursor = entry;
    return entry;
}

void dl_clear(DynList *list) {
    DynEntry *entry = list->head.next;
    while (entry != &list->tail) {
        // Read before the deletion, which clears the entry's links and frees it.
        DynEntry *following = entry->next;
        dl_delete_entry(list, entry);
        entry = following;
    }
}

// After dl_init the cursor is on the head, so the first call gives the first entry. At the end it
// stays on the tail: further calls return null again, and dl_prev then gives the last entry.
DynEntry *dl_next(DynList *list) {
    if (list->cursor != &list->tail)
        list->cursor = list->cursor->next;
    if (list->cursor == &list->tail) {
        std::fputs(CURSOR_WARNING, stderr);
        return nullptr;
    }
    return list->cursor;
}

DynEntry *dl_prev(DynList *list) {
    // Stops on the head as dl_next does on the tail, so a following dl_next starts again at the
    // first entry.
    if (list->cursor != &list->head)
        list->cursor = list->cursor->prev;
    if (list->cursor == &list->head) {
        std::fputs(CURSOR_WARNING, stderr);
        return nullptr;
    }
    return list->cursor;
}
