/*
 * Checks what the card game's drawing code leaves in memory: pixels on sdl_screen and rectangles
 * queued in sdl_rects. The tests load the pictures through a fixture, mostly deal a board, draw a
 * card or the score panel, then compare the screen with the backdrop, the card pictures or a text
 * rendered separately. Global state carries over between draws, so sdl_rect_count is set to zero
 * just before a draw whose queueing is counted. Records and swapped pictures are put back before a
 * test ends. The last tests work on picture files instead and check which sizes game_load accepts.
 */
#include "game/draw.h"

#include "common/board_sizes.h"
#include "common/records_file.h"
#include "game/play.h"
#include "game_fixture.h"
#include "video/blit.h"
#include "video/gfx_dir.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

TEST(GameTimeText, ShowsMinutesAndTwoDigitSeconds) {
    struct Case {
        std::int32_t ms;
        const char *text;
    };
    // Milliseconds are cut off, not rounded: 59999 is still 0:59. Minutes do not roll over into
    // hours: 4502000 ms is 4502 s, or 75 minutes and 2 seconds. The largest value gives 2147483 s,
    // which is 35791 minutes and 23 seconds.
    const std::array<Case, 8> cases = {{{59999, "0:59"},
                                        {60000, "1:00"},
                                        {65000, "1:05"},
                                        {0, "0:00"},
                                        {4502000, "75:02"},
                                        {7000, "0:07"},
                                        {83000, "1:23"},
                                        {INT32_MAX, "35791:23"}}};
    for (const Case &c : cases) {
        char text[32];
        game_time_text(c.ms, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.ms;
    }
}

using GameDrawTest = GameTest;

// A record left partly loaded is freed and cleared; freed again, the empty
// record is accepted and stays empty.
TEST_F(GameDrawTest, FreeClearsAPartlyLoadedRecordAndAcceptsAnEmptyOne) {
    // The two members are released here and set to null, as game_free is called next and must not
    // meet a pointer to freed memory.
    SDL_FreeSurface(game_pictures.button);
    game_pictures.button = nullptr;
    sfnt_free(game_pictures.font);
    game_pictures.font = nullptr;
    // The first round frees what is still loaded, the second starts from a record of null
    // pointers. The fixture's TearDown then calls game_free once more.
    for (int round = 0; round < 2; ++round) {
        game_free();
        EXPECT_EQ(game_pictures.back, nullptr) << round;
        EXPECT_EQ(game_pictures.button, nullptr) << round;
        EXPECT_EQ(game_pictures.shadow, nullptr) << round;
        EXPECT_EQ(game_pictures.images, nullptr) << round;
        EXPECT_EQ(game_pictures.font, nullptr) << round;
    }
}

TEST_F(GameDrawTest, LoadsEveryPictureWithItsColourKey) {
    EXPECT_EQ(game_pictures.shadow_off, 8);
    EXPECT_EQ(game_pictures.image_count, 20);
    // The backdrop and the shadow carry no colour key, unlike the button and the card pictures.
    EXPECT_FALSE(game_pictures.back->flags & SDL_SRCCOLORKEY);
    EXPECT_TRUE(game_pictures.button->flags & SDL_SRCCOLORKEY);
    EXPECT_EQ(game_pictures.button->format->colorkey, 0u);
    EXPECT_FALSE(game_pictures.shadow->flags & SDL_SRCCOLORKEY);
    EXPECT_EQ(pixel_value(game_pictures.shadow, 31, 31), 0u);
    // Each card picture's transparent colour is the value of its own top-left pixel, so the key
    // may differ from picture to picture.
    for (int i = 0; i < game_pictures.image_count; ++i) {
        SDL_Surface *picture = game_pictures.images[i];
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(picture->flags & SDL_SRCCOLORKEY);
        EXPECT_EQ(picture->format->colorkey, pixel_value(picture, 0, 0)) << i;
    }
    EXPECT_EQ(game_pictures.font->height, game_pictures.font->surf->h);
    EXPECT_EQ(game_pictures.font->widths[0], 8);
}

// Starts each test on a 4 x 4 board dealt face down with an empty rectangle queue, so that a count
// of 1 afterwards can come only from the test's own draw.
class GameCardTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_EQ(game_deal(&game, 4, 4), 1);
        sdl_rect_count = 0;
    }

    // Expects exactly one queued rectangle covering the whole cell: 40 pixels are the 32 of the
    // card plus the shadow offset of 8. The count must be zero before the draw under test. A
    // failed ASSERT_EQ leaves only this helper, and the calling test goes on.
    void expect_queued_cell(int col, int row) {
        ASSERT_EQ(sdl_rect_count, 1);
        const SDL_Rect r = sdl_rects[0];
        EXPECT_EQ(r.x, cell_x(col));
        EXPECT_EQ(r.y, cell_y(row));
        EXPECT_EQ(r.w, 40);
        EXPECT_EQ(r.h, 40);
    }
};

TEST_F(GameCardTest, FaceUpShowsThePictureOnTheFrameWithAHalfShadow) {
    game_draw_card(&game, 1, 2, GAME_FACE_UP);
    expect_queued_cell(1, 2);
    EXPECT_TRUE(shows_face(1, 2));
    // Bottom-right corner of the cell lies in the shadow only: half-darkened backdrop.
    const int x = cell_x(1) + 39, y = cell_y(2) + 39;
    const Rgb shaded = pixel_rgb(sdl_screen, x, y);
    const Rgb back = pixel_rgb(game_pictures.back, x, y);
    // The tolerance allows for rounding in the pixel format and the blend: a backdrop channel of
    // 200 accepts 92 to 108.
    EXPECT_NEAR(shaded.r, back.r / 2, 8);
    EXPECT_NEAR(shaded.g, back.g / 2, 8);
    EXPECT_NEAR(shaded.b, back.b / 2, 8);
}

TEST_F(GameCardTest, AnyOtherFaceShowsTheBack) {
    for (int face : {GAME_FACE_DOWN, 2, -1}) {
        // The deal already shows the back, so the card is first turned face up; otherwise a draw
        // that did nothing would pass.
        game_draw_card(&game, 0, 0, GAME_FACE_UP);
        sdl_rect_count = 0;
        game_draw_card(&game, 0, 0, face);
        expect_queued_cell(0, 0);
        EXPECT_TRUE(shows_back(0, 0)) << face;
        sdl_rect_count = 0;
    }
}

// The card cursor: a bracket 4 pixels thick below and right of the card, one
// pixel off it, so that it never touches the card and stays in its cell.
TEST_F(GameCardTest, TheCursorIsABracketOnePixelOffTheCardBelowAndRight) {
    const Uint32 yellow = SDL_MapRGB(sdl_screen->format, 0xFF, 0xE8, 0x00);
    game_draw_card(&game, 1, 2, GAME_FACE_DOWN);
    std::vector<Uint32> plain;
    // Stored column by column, x outermost, so the pixel at (dx, dy) is found at dx * GAME_CELL +
    // dy; (2, 5) is entry 85. The lookup below depends on this order.
    for (int d = 0; d < GAME_CELL; ++d)
        for (int e = 0; e < GAME_CELL; ++e)
            plain.push_back(pixel_value(sdl_screen, cell_x(1) + d, cell_y(2) + e));
    // game_draw_card has no cursor argument: it takes the cursor from the game record, and the
    // cell drawn here is the one the record names.
    game.cursor_shown = true;
    game.cursor_col = 1;
    game.cursor_row = 2;
    game_draw_card(&game, 1, 2, GAME_FACE_DOWN);
    EXPECT_TRUE(shows_back(1, 2));
    auto in_bracket = [](int dx, int dy) {
        // The card fills offsets 0 to 31, offset 32 is the gap, 33 to 36 are the bracket, and 37
        // to 39 stay as they were up to the cell's edge.
        const bool below = dy >= 33 && dy <= 36 && dx <= 36;
        const bool right = dx >= 33 && dx <= 36 && dy <= 36;
        return below || right;
    };
    // Mismatches are summed over the cell's 1600 pixels, so a wrong drawing gives one failure with
    // a count instead of a flood of messages.
    int wrong = 0;
    for (int dx = 0; dx < GAME_CELL; ++dx)
        for (int dy = 0; dy < GAME_CELL; ++dy) {
            const Uint32 shown = pixel_value(sdl_screen, cell_x(1) + dx, cell_y(2) + dy);
            const Uint32 expected =
                in_bracket(dx, dy) ? yellow : plain[static_cast<std::size_t>(dx * GAME_CELL + dy)];
            wrong += shown != expected;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(GameCardTest, ARemovedCellShowsOnlyTheBackdrop) {
    // The cell still shows the card back from the deal, so the first draw has to wipe it, and the
    // rectangle must be queued although no card is left to draw.
    card(3, 1) = CARD_REMOVED;
    for (int face : {GAME_FACE_DOWN, GAME_FACE_UP}) {
        game_draw_card(&game, 3, 1, face);
        expect_queued_cell(3, 1);
        EXPECT_TRUE(shows_background(3, 1));
        sdl_rect_count = 0;
    }
}

TEST_F(GameCardTest, CentresSmallPicturesWithTheOddPixelRightAndBelow) {
    // Kept because the slot in images is borrowed for the test's own surfaces.
    SDL_Surface *own = game_pictures.images[card(0, 0)];
    struct Case {
        int w, h, dx, dy;
    };
    // The offset is half the free space, rounded down: (32 - 31) / 2 is 0, leaving the odd pixel
    // right and below; 20 x 10 gives (32 - 20) / 2 = 6 and (32 - 10) / 2 = 11.
    for (const Case &c : {Case{31, 31, 0, 0}, Case{20, 10, 6, 11}}) {
        SDL_Surface *small = ssur_create(c.w, c.h, 0);
        // The key is black and the fill magenta, so no pixel of the picture is transparent and its
        // corners can be looked for on the screen.
        SDL_SetColorKey(small, 0, 0);
        // ssur_fill works on the global target, so dst_surf and dst_rect have to be set before it
        // is called.
        dst_surf = small;
        dst_rect = {0, 0, static_cast<Uint16>(c.w), static_cast<Uint16>(c.h)};
        ssur_fill(0xFF00FF);
        game_pictures.images[card(0, 0)] = small;
        game_draw_card(&game, 0, 0, GAME_FACE_UP);
        // Read back from the surface, since the stored value depends on the pixel format and need
        // not equal 0xFF00FF.
        const Uint32 magenta = pixel_value(small, 0, 0);
        const int x = cell_x(0), y = cell_y(0);
        EXPECT_EQ(pixel_value(sdl_screen, x + c.dx, y + c.dy), magenta);
        EXPECT_EQ(pixel_value(sdl_screen, x + c.dx + c.w - 1, y + c.dy + c.h - 1), magenta);
        EXPECT_NE(pixel_value(sdl_screen, x + c.dx + c.w, y + c.dy + c.h), magenta);
        // With an offset of 0 the pixel to the left lies outside the card and would say nothing
        // about the centring.
        if (c.dx > 0) {
            EXPECT_NE(pixel_value(sdl_screen, x + c.dx - 1, y + c.dy), magenta);
        }
        SDL_FreeSurface(small);
    }
    // The slot still points at the last small surface, already freed, so the loaded picture must
    // be back before TearDown calls game_free.
    game_pictures.images[card(0, 0)] = own;
}

TEST_F(GameCardTest, DrawCardsTurnsTheWholeBoardAndShowsIt) {
    game_draw_cards(&game, GAME_FACE_UP);
    // The board is shown by the call itself, so unlike a single card's draw it leaves nothing
    // queued for the caller.
    EXPECT_EQ(sdl_rect_count, 0);
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            EXPECT_TRUE(shows_face(col, row)) << col << "," << row;
}

TEST_F(GameDrawTest, ScorePanelRestoresAndQueuesBothCorners) {
    ASSERT_EQ(game_deal(&game, 8, 5), 1);
    game.pairs_left = 12;
    game.tries = 345;
    game.time_ms = 4502000;
    sdl_rect_count = 0;
    game_draw_score(&game);
    ASSERT_EQ(sdl_rect_count, 2);
    // Both corners are 120 x 25 and sit at the right edge: x is 320 - 120 = 200, and the lower one
    // starts at 240 - 25 = 215.
    EXPECT_EQ(sdl_rects[0].x, 200);
    EXPECT_EQ(sdl_rects[0].y, 0);
    EXPECT_EQ(sdl_rects[1].x, 200);
    EXPECT_EQ(sdl_rects[1].y, 215);
    EXPECT_EQ(sdl_rects[1].w, 120);
    EXPECT_EQ(sdl_rects[1].h, 25);
    EXPECT_EQ(game_pictures.font->align, SFNT_RIGHT | SFNT_BOTTOM);
    // The time line is the last text written: "Time: 75:02" ends at x 319, y 228.
    const SDL_Rect time = sfnt_last_rect(game_pictures.font);
    // Eleven characters of 8 pixels are 88 wide and end before x 319, so the line starts at 231.
    EXPECT_EQ(time.x, 320 - 11 * 8 - 1);
    EXPECT_EQ(time.y + time.h, 228);
}

// The panel's corners, as pixel values, from the screen: (x, y) -> value.
std::vector<std::pair<std::pair<int, int>, Uint32>> panel_pixels() {
    std::vector<std::pair<std::pair<int, int>, Uint32>> pixels;
    // Upper corner first, 120 x 25 pixels each, 6000 entries in all.
    for (const int top : {0, 215})
        for (int y = top; y < top + 25; ++y)
            for (int x = 200; x < 320; ++x)
                pixels.push_back({{x, y}, pixel_value(sdl_screen, x, y)});
    return pixels;
}

// The panel over the 5-row boards' outermost cards: every pixel of its corners
// is the board's as drawn (backdrop, shadows, frames) or the panel's text, and
// a card turned under a corner shows there at the next panel.
TEST_F(GameDrawTest, ScorePanelKeepsWhatTheBoardDrewUnderItsCorners) {
    const Uint32 ink = SDL_MapRGB(sdl_screen->format, 240, 242, 236);
    struct Case {
        int cols, rows, col, row; // the card turned under the lower corner
    };
    // Both cells reach into the lower corner. On the 6 x 5 board, placed at (44, 24), cell (4, 4)
    // covers x 204 to 243 and y 184 to 223, while the corner begins at x 200, y 215.
    for (const Case &c : std::array<Case, 2>{{{6, 5, 4, 4}, {8, 5, 5, 4}}}) {
        ASSERT_EQ(game_deal(&game, c.cols, c.rows), 1);
        for (const bool turned : {false, true}) {
            if (turned)
                game_draw_card(&game, c.col, c.row, GAME_FACE_UP);
            // Taken after the last card draw and before the panel's. In the turned round it
            // already holds text from the first panel, which is the same text again, so those
            // pixels still match.
            const auto board = panel_pixels();
            int drawn = 0; // pixels where the board is not the bare backdrop
            for (const auto &[at, value] : board)
                drawn += value != pixel_value(game_pictures.back, at.first, at.second);
            // Makes sure that the corners really overlap the board; over bare backdrop the
            // comparison below would prove little.
            EXPECT_GT(drawn, 100) << c.cols << "x" << c.rows;
            game_draw_score(&game);
            for (const auto &[at, value] : board) {
                const Uint32 shown = pixel_value(sdl_screen, at.first, at.second);
                // An assertion that ends the test at the first wrong pixel, instead of reporting
                // up to 6000 of them.
                ASSERT_TRUE(shown == value || shown == ink)
                    << c.cols << "x" << c.rows << (turned ? " turned" : "") << " at " << at.first
                    << "," << at.second;
            }
        }
    }
}

// The screen already shows an unchanged corner: it is neither drawn nor queued.
TEST_F(GameDrawTest, ScorePanelQueuesOnlyTheCornersWhoseTextsChanged) {
    ASSERT_EQ(game_deal(&game, 4, 4), 1);
    game_draw_score(&game);
    struct Case {
        const char *what;
        std::int32_t pairs_left, tries, time_ms;
        std::vector<int> corners_y;
    };
    // The cases build on each other: each is compared with the panel the one before it left. 999
    // ms still reads 0:00, so nothing is queued, while 1000 ms changes the lower corner. The count
    // of pairs is in the upper corner, tries and time are in the lower.
    const std::array<Case, 5> cases = {{
        {"nothing changed", 8, 0, 0, {}},
        {"the same time text", 8, 0, 999, {}},
        {"the next second", 8, 0, 1000, {215}},
        {"a try", 8, 1, 1000, {215}},
        {"a pair and a try", 7, 2, 1000, {0, 215}},
    }};
    for (const Case &c : cases) {
        game.pairs_left = c.pairs_left;
        game.tries = c.tries;
        game.time_ms = c.time_ms;
        sdl_rect_count = 0;
        game_draw_score(&game);
        // Must hold before the loop reads sdl_rects, whose entries beyond the count are not from
        // this draw.
        ASSERT_EQ(sdl_rect_count, static_cast<int>(c.corners_y.size())) << c.what;
        for (std::size_t i = 0; i < c.corners_y.size(); ++i)
            EXPECT_EQ(sdl_rects[i].y, c.corners_y[i]) << c.what;
    }
}

// A new deal's backdrop covers the panel: both corners are drawn again, even
// with the same texts and on a board whose cards stay clear of them.
TEST_F(GameDrawTest, ANewDealHasBothCornersDrawnAgain) {
    for (const auto &[cols, rows] : {std::pair{4, 4}, std::pair{5, 4}, std::pair{6, 4}}) {
        ASSERT_EQ(game_deal(&game, cols, rows), 1);
        game_draw_score(&game);
        // Dealing the same size again resets the record to the same figures, so a comparison of
        // texts alone would find nothing to draw.
        ASSERT_EQ(game_deal(&game, cols, rows), 1);
        sdl_rect_count = 0;
        game_draw_score(&game);
        ASSERT_EQ(sdl_rect_count, 2) << cols << " x " << rows;
        int text_pixels = 0; // "Pairs left" in the upper corner
        for (int y = 0; y < 25; ++y)
            for (int x = 200; x < 320; ++x)
                text_pixels +=
                    pixel_value(sdl_screen, x, y) != pixel_value(game_pictures.back, x, y);
        EXPECT_GT(text_pixels, 0) << cols << " x " << rows;
    }
}

// On a board of five rows the outer cells reach into the corners, which are
// drawn over them again at the next panel draw.
TEST_F(GameDrawTest, ACellReachingIntoACornerHasItDrawnAgain) {
    ASSERT_EQ(game_deal(&game, 8, 5), 1);
    game_draw_score(&game);
    struct Case {
        int col, row;
        std::vector<int> corners_y;
    };
    // Column 4 begins 160 pixels into the board, so just the right edge of its 40-pixel cell
    // passes x 200, and that is enough. Column 3 ends before it, and row 2 lies between the two
    // corners.
    for (const Case &c :
         {Case{7, 0, {0}}, Case{7, 4, {215}}, Case{4, 4, {215}}, Case{3, 4, {}}, Case{6, 2, {}}}) {
        game_draw_card(&game, c.col, c.row, GAME_FACE_UP);
        // Reset after the card's draw, which queues a rectangle of its own.
        sdl_rect_count = 0;
        game_draw_score(&game);
        ASSERT_EQ(sdl_rect_count, static_cast<int>(c.corners_y.size())) << c.col << "," << c.row;
        for (std::size_t i = 0; i < c.corners_y.size(); ++i)
            EXPECT_EQ(sdl_rects[i].y, c.corners_y[i]);
    }
    // Marks both corners for drawing without any card or text having changed.
    game_score_stale();
    sdl_rect_count = 0;
    game_draw_score(&game);
    EXPECT_EQ(sdl_rect_count, 2);
}

TEST_F(GameDrawTest, ScorePanelLeavesNoTraceOfLongerTexts) {
    ASSERT_EQ(game_deal(&game, 4, 4), 1);
    game.pairs_left = 8;
    // The long count is drawn first, so the shorter one after it must restore the backdrop beyond
    // its own width.
    game.tries = 999999;
    game_draw_score(&game);
    game.tries = 1;
    game_draw_score(&game);
    // Far left within the lower corner, where only the six-digit count reached.
    for (int y = 215; y < 240; ++y)
        EXPECT_EQ(pixel_value(sdl_screen, 232, y), pixel_value(game_pictures.back, 232, y)) << y;
}

namespace {

// The screen's rows y0 to y1 (exclusive) of the upper corner as the backdrop
// with text written over it, right-aligned at the panel's edge from top.
bool corner_rows_show(int y0, int y1, const char *text, int top) {
    // As large as the screen, so that the same coordinates serve both surfaces and the text ends
    // at the same right edge.
    SDL_Surface *expected = ssur_create(sdl_screen->w, sdl_screen->h, 0);
    ssur_copy(game_pictures.back, 0, 0, sdl_screen->w, sdl_screen->h, expected, 0, 0);
    if (*text) {
        // The alignment is stored in the font record, not passed to the write, so this changes the
        // font that the panel shares; the next panel draw has to set its own.
        game_pictures.font->align = SFNT_RIGHT | SFNT_TOP;
        sfnt_write_copy(game_pictures.font, expected, sdl_screen->w - 1, top, text,
                        SDL_ALPHA_OPAQUE);
    }
    // The loop runs to its end without an early return, so the surface is freed on the one way
    // out.
    bool same = true;
    for (int y = y0; y < y1; ++y)
        for (int x = sdl_screen->w - 120; x < sdl_screen->w; ++x)
            same = same && pixel_value(sdl_screen, x, y) == pixel_value(expected, x, y);
    SDL_FreeSurface(expected);
    return same;
}

} // namespace

// The record to beat hangs in the corner's free rows below "Pairs left" on
// every board, right-aligned like it, and changes when a record is beaten.
TEST_F(GameDrawTest, ThePanelShowsTheRecordToBeatUnderPairsLeftOnEveryBoard) {
    for (const BoardSize &size : board_sizes) {
        // The table is global, so each size starts from no records, and the last line of the test
        // empties it for the tests that follow.
        Records = RecTable{};
        ASSERT_EQ(game_deal(&game, size.cols, size.rows), 1);
        game_draw_score(&game);
        // The rows looked at end before 24, where the cards of a five-row board begin.
        EXPECT_TRUE(corner_rows_show(14, 24, "", 0)) << size.label << ": no record, no line";
        const std::int32_t pairs = size.cols * size.rows / 2;
        // Best time and fewest tries are kept apart and may come from different games. On 4 x 4,
        // with 8 pairs, the offers are 83 s with 12 tries and 95 s with 9, so the line reads "Best
        // 1:23 / 9".
        ASSERT_TRUE(rec_offer(Records, size.label, {83, pairs + 4}));
        ASSERT_TRUE(rec_offer(Records, size.label, {95, pairs + 1}));
        sdl_rect_count = 0;
        game_draw_score(&game);
        // The game's own figures are unchanged here; the new record alone makes the upper corner
        // out of date.
        EXPECT_EQ(sdl_rect_count, 1) << size.label << ": the upper corner drawn again";
        char text[32];
        std::snprintf(text, sizeof text, "Best 1:23 / %i", static_cast<int>(pairs + 1));
        EXPECT_TRUE(corner_rows_show(14, 24, text, 15)) << size.label;
        // Nothing of it reaches the rows of "Pairs left" or of the cards.
        char pairs_text[32];
        std::snprintf(pairs_text, sizeof pairs_text, "Pairs left: %i", static_cast<int>(pairs));
        EXPECT_TRUE(corner_rows_show(0, 14, pairs_text, 6)) << size.label;
        // Much slower but with fewer tries: it is accepted for the tries alone, and 1:23 stays.
        ASSERT_TRUE(rec_offer(Records, size.label, {754, pairs}));
        game_draw_score(&game);
        std::snprintf(text, sizeof text, "Best 1:23 / %i", static_cast<int>(pairs));
        EXPECT_TRUE(corner_rows_show(14, 24, text, 15)) << size.label << ": beaten";
    }
    Records = RecTable{};
}

// The game's real pictures in a scratch data directory, one of them replaced.
class GamePictureSizeTest : public GfxDirTest {
  protected:
    void SetUp() override {
        GfxDirTest::SetUp();
        copy_game_pictures();
    }

    // Overwrites the named file with a plain picture of the given size. Only the file matters, so
    // the surface is freed at once; nothing is loaded until the test calls game_load.
    void replace(const std::string &name, int w, int h) {
        SDL_Surface *picture = ssur_create(w, h, 0);
        SDL_FillRect(picture, nullptr, SDL_MapRGB(picture->format, 200, 30, 30));
        save_bmp(picture, name);
        SDL_FreeSurface(picture);
    }
};

TEST_F(GamePictureSizeTest, PictureOfTheWrongSizeEndsTheProgramNamingItsSize) {
    struct Case {
        const char *name;
        int w, h;
        const char *message;
    };
    // Card pictures may be at most 32 x 32, the button picture must lie between 64 x 32 and 320 x
    // 240, and the backdrop must be exactly 320 x 240. One side out of range is enough to be
    // refused. The messages are regular expressions, hence the escaped dots.
    const std::array<Case, 11> cases = {{
        {"7.bmp", 33, 33, "'kolumo/gfx/7\\.bmp' is 33 x 33, larger than 32 x 32"},
        {"0.bmp", 4000, 4000, "'kolumo/gfx/0\\.bmp' is 4000 x 4000, larger than 32 x 32"},
        {"19.bmp", 32, 33, "'kolumo/gfx/19\\.bmp' is 32 x 33, larger than 32 x 32"},
        {"button.bmp", 32, 32, "'kolumo/gfx/button\\.bmp' is 32 x 32, smaller than 64 x 32"},
        {"button.bmp", 64, 31, "'kolumo/gfx/button\\.bmp' is 64 x 31, smaller than 64 x 32"},
        {"back.bmp", 319, 240, "'kolumo/gfx/back\\.bmp' is 319 x 240, smaller than 320 x 240"},
        {"back.bmp", 320, 1, "'kolumo/gfx/back\\.bmp' is 320 x 1, smaller than 320 x 240"},
        {"back.bmp", 321, 240, "'kolumo/gfx/back\\.bmp' is 321 x 240, larger than 320 x 240"},
        {"back.bmp", 320, 4000, "'kolumo/gfx/back\\.bmp' is 320 x 4000, larger than 320 x 240"},
        {"button.bmp", 321, 32, "'kolumo/gfx/button\\.bmp' is 321 x 32, larger than 320 x 240"},
        {"button.bmp", 64, 241, "'kolumo/gfx/button\\.bmp' is 64 x 241, larger than 320 x 240"},
    }};
    for (const Case &c : cases) {
        // The file's bytes are kept and written back after the check, so that each case meets one
        // wrong picture only and the message names that one.
        const std::string original = read_file(gfx_path(c.name));
        replace(c.name, c.w, c.h);
        // game_load runs in a child process that exits with code 1, so the loop goes on and this
        // process has no pictures to free.
        EXPECT_EXIT(game_load(), ::testing::ExitedWithCode(1),
                    std::string("^ERR: game_load: picture ") + c.message + "\n")
            << c.name;
        std::FILE *file = std::fopen(gfx_path(c.name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(original.data(), 1, original.size(), file);
        std::fclose(file);
    }
}

TEST_F(GamePictureSizeTest, PicturesOfTheirLimitSizesAreTaken) {
    replace("3.bmp", 32, 32);
    replace("4.bmp", 1, 1);
    // The smallest button picture allowed: two frames of 32 x 32 side by side, the face at x 0 and
    // the back at x 32.
    replace("button.bmp", 64, 32);
    replace("back.bmp", 320, 240);
    game_load();
    EXPECT_EQ(game_pictures.images[3]->w, 32);
    EXPECT_EQ(game_pictures.images[4]->h, 1);
    // The fixture's SetUp only copies files, so the test that loads the pictures also frees them.
    game_free();
}
