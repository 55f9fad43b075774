/*
 * Checks a doubly linked list of untyped item pointers through its return values, its stderr
 * messages and its links. The record holds its own head and tail entries, so the tests start from
 * those to read the chain in each direction and to see where the cursor stands. A list goes
 * through dl_init first and dl_clear last, and what deletion does with an item depends on the
 * flags given to dl_init. Messages are compared as whole strings, and each CaptureStderr must be
 * closed by GetCapturedStderr before the next one starts.
 */
#include "list/dynlist.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

constexpr const char *CURSOR_WARNING =
    "uhhh... this entry pointer is 0! hope you'll check this...\n";

// The items are addresses of static ints, which must not reach free(). Lists holding them either
// leave items alone or have no destroy function other than count_destroy, which frees nothing.
int a_item, b_item, x_item;
void *const A = &a_item;
void *const B = &b_item;
void *const X = &x_item;

// Collects items by the next links alone. An empty list has head.next equal to &tail, so the loop
// body doesn't run.
std::vector<void *> items_forward(const DynList &list) {
    std::vector<void *> items;
    for (const DynEntry *e = list.head.next; e != &list.tail; e = e->next)
        items.push_back(e->item);
    return items;
}

// Follows the prev links from the tail but puts each item at the front, so the result reads head
// to tail. The same expected vector then fits both walks, and a wrong prev link shows up even when
// the next links are right.
std::vector<void *> items_backward(const DynList &list) {
    std::vector<void *> items;
    for (const DynEntry *e = list.tail.prev; e != &list.head; e = e->prev)
        items.insert(items.begin(), e->item);
    return items;
}

std::string hex(const void *item) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%" PRIxPTR, reinterpret_cast<std::uintptr_t>(item));
    return buf;
}

// A plain list of A, B that leaves its items alone.
struct ListAB : testing::Test {
    DynList list;
    void SetUp() override {
        dl_init(&list, DL_NOCALLBACK, nullptr);
        dl_add(&list, A);
        dl_add(&list, B);
    }
    void TearDown() override { dl_clear(&list); }
};

// Shared by the whole program and not reset by count_destroy, so a test that reads it sets it to 0
// first.
int destroyed = 0;
void count_destroy(void *) {
    ++destroyed;
}

} // namespace

// Whatever the record held before, a list made by dl_init walks empty both
// ways, takes items at either end and walks them in order both ways.
TEST(DynListInit, ANewListIsEmptyBothWaysAndTakesItemsAtEitherEnd) {
    DynList list;
    std::memset(&list, 0xA5, sizeof list); // a record that held something else
    dl_init(&list, DL_NOCALLBACK, nullptr);
    EXPECT_EQ(items_forward(list), std::vector<void *>{});
    EXPECT_EQ(items_backward(list), std::vector<void *>{});
    CaptureStderr();
    EXPECT_EQ(dl_get(&list, 0), nullptr);
    EXPECT_EQ(GetCapturedStderr(), "ERR: dl_get: index 0 out of range...\n");
    EXPECT_EQ(dl_add(&list, A), 0);
    EXPECT_EQ(dl_insert(&list, 0, B), 0);
    EXPECT_EQ(dl_add(&list, X), 0);
    EXPECT_EQ(items_forward(list), (std::vector<void *>{B, A, X}));
    EXPECT_EQ(items_backward(list), (std::vector<void *>{B, A, X}));
    EXPECT_EQ(list.count, 3u);
    // The refused dl_get and the three insertions left the cursor alone, so the first step lands
    // on B even though B was put in front of A later.
    EXPECT_EQ(dl_next(&list)->item, B); // the cursor starts before the first entry
    dl_clear(&list);
}

// Deleting an entry would call the destroy function: a list told to use one
// but given none says so when it is made.
TEST(DynListInit, WarnsWhenItWouldCallADestroyFunctionItWasNotGiven) {
    struct Case {
        std::uint32_t flags;
        bool with_destroy;
        bool warned;
    };
    // The warning depends on a missing function without DL_NOCALLBACK. DL_AUTODELETE makes no
    // difference: flags of 0 warn too.
    for (const Case &c : {Case{DL_AUTODELETE, false, true}, Case{0, false, true},
                          Case{DL_AUTODELETE | DL_NOCALLBACK, false, false},
                          Case{DL_NOCALLBACK, false, false}, Case{DL_AUTODELETE, true, false}}) {
        DynList list;
        CaptureStderr();
        dl_init(&list, c.flags, c.with_destroy ? count_destroy : nullptr);
        EXPECT_EQ(GetCapturedStderr(),
                  c.warned
                      ? "dynamic list is asked to use callback but no function is specified...\n"
                      : "")
            << "flags " << c.flags;
    }
}

TEST(DynListInsert, PlacesItemAtIndex) {
    struct Case {
        std::uint32_t index;
        std::vector<void *> order;
    };
    // The new item takes the given index and pushes later ones back. Index 2 equals the count and
    // appends. Each case needs a fresh list, since the insertion changes it.
    for (const Case &c : {Case{0, {X, A, B}}, Case{1, {A, X, B}}, Case{2, {A, B, X}}}) {
        DynList l;
        dl_init(&l, DL_NOCALLBACK, nullptr);
        dl_add(&l, A);
        dl_add(&l, B);
        EXPECT_EQ(dl_insert(&l, c.index, X), 0);
        EXPECT_EQ(items_forward(l), c.order) << "index " << c.index;
        EXPECT_EQ(items_backward(l), c.order) << "index " << c.index;
        EXPECT_EQ(l.count, 3u);
        dl_clear(&l);
    }
}

TEST_F(ListAB, InsertRefusesIndexBeyondCountAndNullItem) {
    struct Case {
        std::uint32_t index;
        void *item;
        const char *message;
    };
    // With two items, indexes 0 to 2 are accepted, so 3 is the first one refused. The largest
    // unsigned value is refused too, and the message shows it as -1.
    const Case cases[] = {
        {3, X, "ERR: dl_insert: index 3 out of range...\n"},
        {static_cast<std::uint32_t>(-1), X, "ERR: dl_insert: index -1 out of range...\n"},
        {1, nullptr, "ERR: dl_insert: item is NULL...\n"},
    };
    for (const Case &c : cases) {
        CaptureStderr();
        EXPECT_EQ(dl_insert(&list, c.index, c.item), 1);
        EXPECT_EQ(GetCapturedStderr(), c.message);
    }
    // A null item given to dl_add is reported under the name dl_insert.
    CaptureStderr();
    EXPECT_EQ(dl_add(&list, nullptr), 1);
    EXPECT_EQ(GetCapturedStderr(), "ERR: dl_insert: item is NULL...\n");
    EXPECT_EQ(items_forward(list), (std::vector<void *>{A, B}));
}

TEST_F(ListAB, DeleteEntryRefusals) {
    CaptureStderr();
    EXPECT_EQ(dl_delete_entry(&list, nullptr), 1);
    EXPECT_EQ(dl_delete_entry(&list, &list.head), 1);
    EXPECT_EQ(dl_delete_entry(&list, &list.tail), 1);
    EXPECT_EQ(GetCapturedStderr(), "ERR: dl_delete: entry is NULL...\n"
                                   "ERR: dl_delete: trying to delete hd or tl..\n"
                                   "ERR: dl_delete: trying to delete hd or tl..\n");
    // The check for an empty list comes before the one for head and tail: the same &list.head now
    // gets a different message. TearDown clears the list a second time, which is allowed.
    dl_clear(&list);
    CaptureStderr();
    EXPECT_EQ(dl_delete_entry(&list, &list.head), 1);
    EXPECT_EQ(GetCapturedStderr(), "ERR: dl_delete: list is empty...\n");
}

TEST_F(ListAB, DeleteItemRefusalsPrintWholePointer) {
    CaptureStderr();
    EXPECT_EQ(dl_delete_item(&list, nullptr), 1);
    EXPECT_EQ(dl_delete_item(&list, X), 1);
    EXPECT_EQ(GetCapturedStderr(), "ERR: dl_delete: item is NULL...\n"
                                   "ERR: dl_delete: list does not contain item " +
                                       hex(X) + "...\n");
    CaptureStderr();
    EXPECT_EQ(DL_GetE(&list, nullptr), nullptr);
    EXPECT_EQ(DL_GetE(&list, X), nullptr);
    EXPECT_EQ(GetCapturedStderr(), "ERR: DL_GetE: item is NULL...\n"
                                   "ERR: DL_GetE: list does not contain item " +
                                       hex(X) + "...\n");
    dl_clear(&list);
    CaptureStderr();
    EXPECT_EQ(dl_delete_item(&list, A), 1);
    EXPECT_EQ(DL_GetE(&list, A), nullptr);
    EXPECT_EQ(GetCapturedStderr(),
              "ERR: dl_delete: list is empty...\nERR: DL_GetE: list is empty...\n");
}

TEST_F(ListAB, DeleteIndexOnEmptyListReportsRange) {
    CaptureStderr();
    // Deletion takes indexes 0 to count - 1, so 2 is refused here although dl_insert would accept
    // it. On an empty list the index is still reported as out of range, unlike deletion by item or
    // entry, which says the list is empty.
    EXPECT_EQ(dl_delete_index(&list, 2), 1);
    dl_clear(&list);
    EXPECT_EQ(dl_delete_index(&list, 0), 1);
    EXPECT_EQ(dl_get(&list, static_cast<std::uint32_t>(-1)), nullptr);
    EXPECT_EQ(GetCapturedStderr(), "ERR: dl_delete: index 2 out of range...\n"
                                   "ERR: dl_delete: index 0 out of range...\n"
                                   "ERR: dl_get: index -1 out of range...\n");
}

TEST_F(ListAB, DuplicateItemIsFoundAndDeletedAtFirstPosition) {
    dl_add(&list, A); // A, B, A
    DynEntry *found = DL_GetE(&list, A);
    EXPECT_EQ(found, list.head.next);
    // Looking an item up also moves the cursor to the entry found.
    EXPECT_EQ(list.cursor, found);
    EXPECT_EQ(dl_delete_item(&list, A), 0);
    EXPECT_EQ(items_forward(list), (std::vector<void *>{B, A}));
    EXPECT_EQ(items_backward(list), (std::vector<void *>{B, A}));
    EXPECT_EQ(dl_delete_index(&list, 1), 0);
    EXPECT_EQ(items_forward(list), (std::vector<void *>{B}));
    EXPECT_EQ(list.count, 1u);
}

TEST_F(ListAB, GetMovesCursorAndNextPrevWalkFromIt) {
    EXPECT_EQ(dl_get(&list, 1), B);
    // B is the last entry, so the next step reaches the tail, which yields null and a warning.
    // From there dl_prev returns to B.
    EXPECT_EQ(list.cursor, list.tail.prev);
    CaptureStderr();
    EXPECT_EQ(dl_next(&list), nullptr);
    EXPECT_EQ(GetCapturedStderr(), CURSOR_WARNING);
    EXPECT_EQ(list.cursor, &list.tail);
    CaptureStderr();
    EXPECT_EQ(dl_next(&list), nullptr); // stays on the tail
    EXPECT_EQ(GetCapturedStderr(), CURSOR_WARNING);
    EXPECT_EQ(list.cursor, &list.tail);
    DynEntry *last = dl_prev(&list);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->item, B);
    EXPECT_EQ(dl_prev(&list)->item, A);
    EXPECT_EQ(dl_next(&list)->item, B);
}

TEST(DynListCursor, EmptyListWarnsBothWays) {
    DynList list;
    dl_init(&list, DL_NOCALLBACK, nullptr);
    CaptureStderr();
    // The cursor goes from head to tail and back, warning once each way.
    EXPECT_EQ(dl_next(&list), nullptr);
    EXPECT_EQ(list.cursor, &list.tail);
    EXPECT_EQ(dl_prev(&list), nullptr);
    EXPECT_EQ(list.cursor, &list.head);
    EXPECT_EQ(GetCapturedStderr(), std::string(CURSOR_WARNING) + CURSOR_WARNING);
}

TEST(DynListPolicy, AutodeleteCallsDestroyOrFree) {
    DynList list;
    dl_init(&list, DL_AUTODELETE, count_destroy);
    destroyed = 0;
    dl_add(&list, A);
    dl_add(&list, B);
    dl_add(&list, X);
    // One deletion brings the counter to 1, and clearing the remaining two brings it to 3.
    EXPECT_EQ(dl_delete_index(&list, 0), 0);
    EXPECT_EQ(destroyed, 1);
    dl_clear(&list);
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.head.next, &list.tail);

    // Under DL_NOCALLBACK the items go to free(); ASan reports any leak.
    dl_init(&list, DL_AUTODELETE | DL_NOCALLBACK, nullptr);
    for (int i = 0; i < 3; ++i)
        dl_add(&list, std::malloc(8));
    dl_clear(&list);
    EXPECT_EQ(list.count, 0u);
    dl_add(&list, std::malloc(8)); // usable after clearing
    EXPECT_EQ(list.count, 1u);
    dl_clear(&list);
}

TEST(DynListPolicy, MissingCallbackRemovesEntryButKeepsItem) {
    DynList list;
    CaptureStderr();
    dl_init(&list, DL_AUTODELETE, nullptr);
    GetCapturedStderr();
    dl_add(&list, A);
    dl_add(&list, B);
    CaptureStderr();
    // A result of 1 does not mean the list is unchanged here: the entry for A is unlinked and the
    // count drops to 1, while the item itself is left to its owner.
    EXPECT_EQ(dl_delete_item(&list, A), 1);
    EXPECT_EQ(GetCapturedStderr(), "ERR: dl_delete: no destroy callback installed...\n");
    EXPECT_EQ(items_forward(list), (std::vector<void *>{B}));
    EXPECT_EQ(list.count, 1u);
    CaptureStderr();
    dl_clear(&list);
    GetCapturedStderr();
    EXPECT_EQ(list.count, 0u);
}

TEST(DynListPolicy, ClearOfEmptyListIsSilent) {
    DynList list;
    dl_init(&list, DL_AUTODELETE, count_destroy);
    // Unlike the delete functions, dl_clear prints nothing when there is nothing to remove.
    CaptureStderr();
    dl_clear(&list);
    EXPECT_EQ(GetCapturedStderr(), "");
}
