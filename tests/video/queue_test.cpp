#include "video/queue.h"

#include "support/sdl_support.h"
#include "support/test_clock.h"
#include "video/screen.h"
#include "video/timer.h"

#include <climits>

// The display's updates are counted by wrapping SDL's two update calls.
extern "C" {
// With the linker's wrap option, calls to the SDL function land in the __wrap_ version and the
// __real_ name leads to SDL itself. C linkage keeps the names exactly as the linker expects them.
void __real_SDL_UpdateRects(SDL_Surface *screen, int count, SDL_Rect *rects);
void __real_SDL_UpdateRect(SDL_Surface *screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h);
}

namespace {

int display_updates = 0;

} // namespace

extern "C" void __wrap_SDL_UpdateRects(SDL_Surface *screen, int count, SDL_Rect *rects) {
    ++display_updates;
    __real_SDL_UpdateRects(screen, count, rects);
}

extern "C" void __wrap_SDL_UpdateRect(SDL_Surface *screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    ++display_updates;
    __real_SDL_UpdateRect(screen, x, y, w, h);
}

namespace {

// The last four members are the clipped result. They stay 0 for a dropped area, where no test
// looks at them.
struct ClipCase {
    int x, y, w, h;
    bool kept;
    int cx = 0, cy = 0, cw = 0, ch = 0;
};

// An area over the left edge loses the part outside: x -10 with width 30 becomes x 0 with width
// 20. At the right edge, x 310 leaves 320 - 310 = 10 columns.
constexpr ClipCase CLIP_CASES[] = {
    {10, 20, 30, 40, true, 10, 20, 30, 40},
    {-10, 5, 30, 20, true, 0, 5, 20, 20},
    {310, 230, 30, 30, true, 310, 230, 10, 10},
    {0, 0, 320, 240, true, 0, 0, 320, 240},
    {-5, -5, 400, 300, true, 0, 0, 320, 240},
    {-40, 0, 30, 10, false},
    {0, -20, 10, 20, false},
    {320, 0, 5, 5, false},
    {0, 240, 5, 5, false},
    {5, 5, 0, 8, false},
    {5, 5, 8, -3, false},
    // Far-off values must be clipped without overflowing.
    {INT_MAX, 0, INT_MAX, 5, false},
    {INT_MIN, 0, INT_MAX, 5, false},
    {10, 10, INT_MAX, INT_MAX, true, 10, 10, 310, 230},
};

// GoogleTest finds this by the argument's namespace and prints the area in place of raw bytes.
void PrintTo(const ClipCase &c, std::ostream *os) {
    *os << "(" << c.x << ", " << c.y << ", " << c.w << ", " << c.h << ")";
}

class ClipTable : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipTable, ClipsToTheScreen) {
    const ClipCase c = GetParam();
    // sdl_clip_rect changes its arguments in place, so it works on copies.
    int x = c.x, y = c.y, w = c.w, h = c.h;
    ASSERT_EQ(sdl_clip_rect(x, y, w, h, 320, 240), c.kept);
    if (c.kept) {
        EXPECT_EQ(x, c.cx);
        EXPECT_EQ(y, c.cy);
        EXPECT_EQ(w, c.cw);
        EXPECT_EQ(h, c.ch);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ClipTable, ::testing::ValuesIn(CLIP_CASES));

// The queue is program-wide: every test starts with it empty and unpaced.
class QueueTest : public SdlTest {
  protected:
    void SetUp() override {
        SdlTest::SetUp();
        sdl_rects.fill({});
        sdl_rect_count = 0;
        display_updates = 0;
    }
    void TearDown() override {
        sdl_set_push_interval(0);
        SdlTest::TearDown();
    }
    // At a pace of 15 ms, two refreshes at once: the first pushes, the second
    // holds its area back.
    void hold_one_area_back() {
        sdl_set_push_interval(15);
        sdl_add_rect(1, 2, 3, 4);
        sdl_refresh();
        sdl_add_rect(5, 6, 7, 8);
        sdl_refresh();
        ASSERT_EQ(display_updates, 1);
        ASSERT_EQ(sdl_rect_count, 1);
    }
};

// Dropped areas take no slot, so index moves on for the kept ones alone and must end equal to the
// count.
TEST_F(QueueTest, QueuesClippedAreasAndDropsEmptyOnes) {
    for (const ClipCase &c : CLIP_CASES)
        sdl_add_rect(c.x, c.y, c.w, c.h);
    int index = 0;
    for (const ClipCase &c : CLIP_CASES) {
        if (!c.kept)
            continue;
        ASSERT_LT(index, sdl_rect_count);
        const SDL_Rect &r = sdl_rects[index++];
        EXPECT_EQ(r.x, c.cx);
        EXPECT_EQ(r.y, c.cy);
        EXPECT_EQ(r.w, c.cw);
        EXPECT_EQ(r.h, c.ch);
    }
    EXPECT_EQ(sdl_rect_count, index);
}

// The x of each area is its slot number, so the last slot shows whether the extra area overwrote
// it. This needs a capacity of at most 320, as an area at x 320 would be clipped away.
TEST_F(QueueTest, FullQueueDropsNewAreasUntilTheRefresh) {
    for (int i = 0; i < SDL_RECT_CAPACITY; ++i) {
        sdl_add_rect(i, 0, 1, 1);
        sdl_add_rect(-40, 0, 30, 10); // dropped areas do not fill the queue
    }
    ASSERT_EQ(sdl_rect_count, SDL_RECT_CAPACITY);
    sdl_add_rect(5, 6, 7, 8);
    EXPECT_EQ(sdl_rect_count, SDL_RECT_CAPACITY);
    EXPECT_EQ(sdl_rects[SDL_RECT_CAPACITY - 1].x, SDL_RECT_CAPACITY - 1);

    sdl_refresh();
    EXPECT_EQ(sdl_rect_count, 0);
    sdl_add_rect(5, 6, 7, 8);
    ASSERT_EQ(sdl_rect_count, 1);
    EXPECT_EQ(sdl_rects[0].x, 5);
    EXPECT_EQ(sdl_rects[0].h, 8);
    sdl_refresh();
    EXPECT_EQ(sdl_rect_count, 0);
}

TEST_F(QueueTest, RefreshOfAnEmptyQueueUpdatesNothingAndLeavesItEmpty) {
    // Reset here, after SetUp, so that updates from before the test do not count.
    display_updates = 0;
    sdl_refresh();
    EXPECT_EQ(sdl_rect_count, 0);
    EXPECT_EQ(display_updates, 0);
    sdl_add_rect(1, 2, 3, 4);
    sdl_refresh();
    EXPECT_EQ(display_updates, 1);
}

// Frames of 5 ms, each queuing an area, at a pace of 15 ms: the first push
// goes at once, the next two frames' areas wait in the queue, and the frame
// that reaches the pace pushes all three in one update.
TEST_F(QueueTest, PacedPushesHoldAreasBackUntilAFrameReachesTheInterval) {
    sdl_set_push_interval(15);
    EXPECT_EQ(sdl_push_interval(), 15u);
    const int expected_updates[] = {1, 1, 1, 2, 2, 2, 3};
    const int expected_queued[] = {0, 1, 2, 0, 1, 2, 0};
    for (int frame = 0; frame < 7; ++frame) {
        sdl_add_rect(frame, 0, 1, 1);
        sdl_refresh();
        EXPECT_EQ(display_updates, expected_updates[frame]) << "frame at " << test_clock.now;
        EXPECT_EQ(sdl_rect_count, expected_queued[frame]) << "frame at " << test_clock.now;
        timer_delay(TIMER_FRAME_PAUSE_MS);
    }
}

TEST_F(QueueTest, HeldBackAreasReachTheDisplayWithoutAnotherRefresh) {
    ASSERT_NO_FATAL_FAILURE(hold_one_area_back());
    timer_delay(20); // a pause before the interval has passed pushes nothing
    EXPECT_EQ(display_updates, 1);
    timer_delay(1); // the next one, at 20 ms, does
    EXPECT_EQ(display_updates, 2);
    EXPECT_EQ(sdl_rect_count, 0);
    timer_delay(20); // and nothing again once the queue is empty
    EXPECT_EQ(display_updates, 2);
}

TEST_F(QueueTest, ChangingThePacePushesWhatWasHeldBack) {
    ASSERT_NO_FATAL_FAILURE(hold_one_area_back());
    sdl_set_push_interval(0);
    EXPECT_EQ(display_updates, 2);
    EXPECT_EQ(sdl_rect_count, 0);
    sdl_add_rect(5, 6, 7, 8);
    sdl_refresh(); // unpaced again: every refresh pushes
    sdl_add_rect(5, 6, 7, 8);
    sdl_refresh();
    EXPECT_EQ(display_updates, 4);
    timer_delay(1);
    EXPECT_EQ(display_updates, 4);
}

// Direct updates bypass the queue, be it the whole screen (all zeros), an area partly outside or
// one wholly outside. The area queued before must still wait for its refresh.
TEST_F(QueueTest, UpdateRectLeavesTheQueueAlone) {
    sdl_add_rect(1, 2, 3, 4);
    sdl_update_rect(0, 0, 0, 0);
    sdl_update_rect(-10, -10, 50, 50);
    sdl_update_rect(400, 0, 5, 5);
    EXPECT_EQ(sdl_rect_count, 1);
}

} // namespace
