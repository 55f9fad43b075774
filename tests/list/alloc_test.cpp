/*
 * Makes the allocation inside dl_add and dl_insert fail on demand and checks that both return 1,
 * print the same message and leave the one-item list with its count and links intact.
 */
#include "list/dynlist.h"

#include "support/failing_malloc.h"

#include <gtest/gtest.h>

TEST(DynListAllocation, AnEntryThatCannotBeAllocatedIsReportedAndRefused) {
    DynList list;
    dl_init(&list, DL_NOCALLBACK, nullptr); // keeps the items
    int a = 1, b = 2;
    ASSERT_EQ(dl_add(&list, &a), 0);
    ::testing::internal::CaptureStderr();
    fail_malloc_after(0);
    EXPECT_EQ(dl_add(&list, &b), 1);
    // One failed allocation uses up the request, so it is armed again for the second call.
    fail_malloc_after(0);
    EXPECT_EQ(dl_insert(&list, 0, &b), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "ERR: dl_insert: not enough memory...\nERR: dl_insert: not enough memory...\n");
    EXPECT_EQ(list.count, 1u);
    EXPECT_EQ(list.head.next->item, &a);
    EXPECT_EQ(list.head.next->next, &list.tail);
    EXPECT_EQ(list.tail.prev, list.head.next);
    EXPECT_EQ(dl_add(&list, &b), 0); // the next allocation succeeds again
    EXPECT_EQ(list.count, 2u);
    dl_clear(&list);
}
