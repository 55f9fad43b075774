/*
 * Checks the records table in memory: parsing its text, writing it back, judging and offering
 * games, merging two tables and wording the results for the player. Many tests start from text
 * that parsed() turns into a table, then look a size up with rec_find or turn the table back into
 * text with formatted(), so a parsing fault can also show up in the tests of judging, merging and
 * listing. Tables hold times in seconds while the text has minutes and seconds, so 1:05 is
 * expected as 65. Each test builds its own tables and the shared sample is constant, so the order
 * of the tests does not matter.
 */
#include "common/records.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

// Asserts nothing itself: a test that wants undamaged input has to pass read and look at skipped.
RecTable parsed(const std::string &text, RecRead *read = nullptr) {
    RecTable table{};
    // The length goes along with the pointer, so a NUL byte inside the text reaches the parser
    // instead of ending the text there.
    const RecRead r = rec_parse(text.data(), text.size(), table);
    if (read)
        *read = r;
    return table;
}

// Takes the length from rec_format's result, not from a terminator. A text that did not fit would
// give 0 and so an empty string here, never a cut one.
std::string formatted(const RecTable &table) {
    char text[REC_TEXT_SIZE];
    const std::size_t n = rec_format(table, text, sizeof text);
    return std::string(text, n);
}

// Uses EXPECT for both figures so that a wrong time does not hide a wrong number of tries.
// Failures are reported at these lines, so what has to name the case.
void expect_game(RecGame game, std::int32_t seconds, std::int32_t tries, const char *what) {
    EXPECT_EQ(game.seconds, seconds) << what;
    EXPECT_EQ(game.tries, tries) << what;
}

// The two records of a size come from different games here (4x4: 42 seconds in 12 tries, 65
// seconds in 10), so mixing them up shows. The lines stand in the order rec_format writes, which
// the round trip below needs.
const std::string TWO_SIZES = "kolumo-records 1\n"
                              "4x4 time 0:42 tries 12\n"
                              "4x4 tries 10 time 1:05\n"
                              "6x4 time 1:23 tries 18\n"
                              "6x4 tries 16 time 1:40\n";

} // namespace

TEST(RecLabel, NamesABoardAndGivesItsPairs) {
    struct Case {
        const char *label;
        std::int32_t pairs;
    };
    // Pairs are half the cards: 8x5 has 40 cards and gives 20. Zero means the label names no
    // board, as with 3x3, whose 9 cards cannot be paired, or 100x2, which is even but has a number
    // of three digits.
    const std::array<Case, 13> cases{{{"4x4", 8},
                                      {"8x5", 20},
                                      {"6x5", 15},
                                      {"99x2", 99},
                                      {"3x3", 0},
                                      {"0x4", 0},
                                      {"04x4", 0},
                                      {"4x", 0},
                                      {"x4", 0},
                                      {"4X4", 0},
                                      {"100x2", 0},
                                      {"4x4x4", 0},
                                      {"-4x4", 0}}};
    for (const Case &c : cases)
        EXPECT_EQ(rec_label_pairs(c.label), c.pairs) << c.label;
    char label[REC_LABEL_SIZE];
    rec_label(6, 4, label, sizeof label);
    EXPECT_STREQ(label, "6x4");
}

TEST(RecPossible, NeedsASecondAndATryPerPair) {
    // Both lower limits are inclusive: one second, and exactly as many tries as pairs, still pass.
    EXPECT_TRUE(rec_possible({1, 8}, 8));
    EXPECT_FALSE(rec_possible({0, 8}, 8)) << "below one second";
    EXPECT_FALSE(rec_possible({10, 7}, 8)) << "fewer tries than pairs";
    EXPECT_FALSE(rec_possible({REC_MAX_SECONDS + 1, 8}, 8)) << "longer than the clock runs";
    // Zero pairs is what rec_label_pairs gives for a refused label. It needs its own check,
    // because 8 tries are not fewer than 0 pairs.
    EXPECT_FALSE(rec_possible({10, 8}, 0)) << "no board";
}

TEST(RecParse, ReadsBothRecordsOfEverySize) {
    RecRead read{};
    const RecTable table = parsed(TWO_SIZES, &read);
    EXPECT_EQ(read.version, 1);
    EXPECT_EQ(read.skipped, 0);
    EXPECT_FALSE(read.newer);
    ASSERT_EQ(table.count, 2u);
    const RecSize *small = rec_find(table, "4x4");
    // ASSERT, not EXPECT, because the lines below dereference the pointer.
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->pairs, 8);
    expect_game(small->best_time, 42, 12, "4x4 best time");
    expect_game(small->fewest_tries, 65, 10, "4x4 fewest tries");
    const RecSize *middle = rec_find(table, "6x4");
    ASSERT_NE(middle, nullptr);
    expect_game(middle->best_time, 83, 18, "6x4 best time");
    expect_game(middle->fewest_tries, 100, 16, "6x4 fewest tries");
    EXPECT_EQ(rec_find(table, "8x5"), nullptr);
}

TEST(RecFormat, WritesWhatItReadsInTheOrderOfTheBoards) {
    // Holds only while the sample has both lines of every size, in sorted order.
    EXPECT_EQ(formatted(parsed(TWO_SIZES)), TWO_SIZES);
    // Sizes come out by their cards, then label, whatever order they came in.
    const std::string shuffled = "kolumo-records 1\n"
                                 "8x5 tries 30 time 4:00\n"
                                 "6x4 tries 16 time 1:40\n"
                                 "4x4 time 0:42 tries 12\n"
                                 "5x4 time 0:50 tries 20\n";
    // One line per size goes in and two come out, because a lone game holds both records. The
    // cards rise from 16 through 20 and 24 to 40.
    EXPECT_EQ(formatted(parsed(shuffled)), "kolumo-records 1\n"
                                           "4x4 time 0:42 tries 12\n"
                                           "4x4 tries 12 time 0:42\n"
                                           "5x4 time 0:50 tries 20\n"
                                           "5x4 tries 20 time 0:50\n"
                                           "6x4 time 1:40 tries 16\n"
                                           "6x4 tries 16 time 1:40\n"
                                           "8x5 time 4:00 tries 30\n"
                                           "8x5 tries 30 time 4:00\n");
    EXPECT_EQ(formatted(RecTable{}), "kolumo-records 1\n");
    // Eight bytes cannot take even the version line of 17 characters, and the answer is 0 rather
    // than the length of a part.
    char small[8];
    EXPECT_EQ(rec_format(parsed(TWO_SIZES), small, sizeof small), 0u) << "does not fit";
}

TEST(RecFormat, KeepsSizesTheGameDoesNotOffer) {
    // 10x6 has 30 pairs, so 40 and 31 tries are both possible and the lines survive reading and
    // writing unchanged.
    const std::string text = "kolumo-records 1\n"
                             "10x6 time 9:59 tries 40\n"
                             "10x6 tries 31 time 12:00\n";
    EXPECT_EQ(formatted(parsed(text)), text);
}

// Each damaged line is skipped and counted; the lines around it are kept.
TEST(RecParse, SkipsAndCountsEveryLineItCannotRead) {
    // The NUL case needs its explicit length of 23, since a plain literal would end at the NUL.
    // Its literal is split because \0 followed directly by 2 would be read as the single octal
    // escape \02.
    const std::array<std::string, 21> damaged{
        "4x4 time 0:42",                         // too few words
        "4x4 time 0:42 tries 12 extra",          // too many
        "4x4 time 0:42 time 12",                 // the other figure's name
        "4x4 speed 0:42 tries 12",               // no such record
        "4x4 time 0:60 tries 12",                // no such second
        "4x4 time 0:7 tries 12",                 // seconds in two digits
        "4x4 time 00:42 tries 12",               // no leading zero
        "4x4 time 42 tries 12",                  // minutes and seconds
        "4x4 time 0:00 tries 12",                // below one second
        "4x4 time 0:42 tries 7",                 // fewer tries than pairs
        "4x4 tries 7 time 0:42",                 // the same, the other record
        "4x4 time 0:42 tries -12",               // no sign
        "4x4 time 0:42 tries 012",               // no leading zero
        "4x4 time 0:42 tries 99999999999",       // beyond 32 bits
        "4x4 time 35791:24 tries 12",            // longer than the clock runs
        "3x3 time 0:42 tries 12",                // no board of an odd count
        "four time 0:42 tries 12",               // no label
        "4x4 time 0:42 tries 12345678901234567", // a word too long
        "kolumo-records 1",                      // a second version line
        "4x4\ttime 0:42 tries 1\x01",            // a control character
        std::string("4x4 time 0:4\0"
                    "2 tries 12",
                    23), // a NUL byte
    };
    // Each damaged line stands between two good ones. The 4x4 game before it takes 50 seconds, so
    // a 4x4 line at 0:42 accepted by mistake would show as 42, and a wrongly accepted 3x3 would
    // make the count 3. The 5x4 line after it shows that reading resumes at the next line break.
    for (const std::string &line : damaged) {
        const std::string text =
            "kolumo-records 1\n4x4 time 0:50 tries 9\n" + line + "\n5x4 time 1:00 tries 11\n";
        RecRead read{};
        const RecTable table = parsed(text, &read);
        EXPECT_EQ(read.skipped, 1) << line;
        ASSERT_EQ(table.count, 2u) << line;
        expect_game(rec_find(table, "4x4")->best_time, 50, 9, line.c_str());
        expect_game(rec_find(table, "5x4")->best_time, 60, 11, line.c_str());
    }
}

TEST(RecParse, TakesBlankLinesTabsAndCarriageReturns) {
    RecRead read{};
    const RecTable table = parsed("\n  \nkolumo-records 1\r\n\n4x4\ttime  0:42 tries 12\r\n"
                                  "4x4 tries 10 time 1:05",
                                  &read);
    // Zero also shows that the blank lines at the top were not taken for the version line, which
    // would have counted as damage.
    EXPECT_EQ(read.skipped, 0);
    ASSERT_EQ(table.count, 1u);
    expect_game(table.sizes[0].best_time, 42, 12, "tabs and spaces");
    expect_game(table.sizes[0].fewest_tries, 65, 10, "a last line without its break");
}

TEST(RecParse, WithoutAVersionLineCountsItDamagedAndReadsTheRest) {
    RecRead read{};
    const RecTable table = parsed("4x4 time 0:42 tries 12\n5x4 time 1:00 tries 11\n", &read);
    EXPECT_EQ(read.skipped, 1);
    // The version falls back to the current one, so newer stays false for a file that has merely
    // lost its first line.
    EXPECT_EQ(read.version, REC_VERSION);
    EXPECT_FALSE(read.newer);
    EXPECT_EQ(table.count, 1u) << "the first line was taken for the version";
    // read still holds the 1 skipped line from above until this call replaces it whole, so the
    // next check has to come after it.
    EXPECT_EQ(parsed("", &read).count, 0u);
    EXPECT_EQ(read.skipped, 0) << "an empty file is no damage";
}

// A later version may add lines this one does not know: they are passed over
// without a word, and what it understands is read.
TEST(RecParse, ANewerVersionIsReadAsFarAsItIsUnderstood) {
    RecRead read{};
    const RecTable table = parsed("kolumo-records 2\n"
                                  "4x4 time 0:42 tries 12\n"
                                  "4x4 streak 5\n"
                                  "player ann\n"
                                  "4x4 tries 10 time 1:05\n",
                                  &read);
    EXPECT_EQ(read.version, 2);
    EXPECT_TRUE(read.newer);
    // Under version 1 an unknown word such as speed counts as damage; here two unknown lines count
    // as nothing.
    EXPECT_EQ(read.skipped, 0);
    ASSERT_EQ(table.count, 1u);
    expect_game(table.sizes[0].fewest_tries, 65, 10, "newer");
}

// Two lines of one record: the better one counts, and every game is a
// candidate for both records of its size.
TEST(RecParse, ALineBetterForTheOtherRecordCountsForBoth) {
    const RecTable table = parsed("kolumo-records 1\n"
                                  "4x4 time 0:42 tries 12\n"
                                  "4x4 time 0:50 tries 9\n"
                                  "4x4 tries 11 time 0:40\n");
    ASSERT_EQ(table.count, 1u);
    // The best time goes from 42 to 40 through the line marked tries, and the fewest tries from 12
    // to 9 through the line marked time. The word on a line does not limit which record its game
    // can take.
    expect_game(table.sizes[0].best_time, 40, 11, "best time");
    expect_game(table.sizes[0].fewest_tries, 50, 9, "fewest tries");
}

TEST(RecJudge, SaysWhichRecordsAGameBeats) {
    const RecTable table = parsed(TWO_SIZES); // 4x4: 0:42 in 12, 10 in 1:05
    struct Case {
        RecGame game;
        bool time, tries;
    };
    // Time is compared by seconds and then by tries, the other record by tries and then by
    // seconds; a game equal in both beats nothing. So 42 seconds in 11 takes the time record, but
    // not the other, which stands at 10.
    const std::array<Case, 7> cases{{{{41, 12}, true, false},
                                     {{42, 11}, true, false}, // as fast, fewer tries
                                     {{42, 12}, false, false},
                                     {{65, 9}, false, true},
                                     {{64, 10}, false, true}, // as few, faster
                                     {{40, 9}, true, true},
                                     {{100, 30}, false, false}}};
    for (const Case &c : cases) {
        const RecJudgement j = rec_judge(table, "4x4", c.game);
        EXPECT_FALSE(j.first);
        EXPECT_EQ(j.time_beaten, c.time) << c.game.seconds << " " << c.game.tries;
        EXPECT_EQ(j.tries_beaten, c.tries) << c.game.seconds << " " << c.game.tries;
        // The old records are given whether or not they were beaten, since the texts for the
        // player quote them.
        expect_game(j.old_time, 42, 12, "old best time");
        expect_game(j.old_tries, 65, 10, "old fewest tries");
    }
    // The sample has no 8x5, so the game is the first of its size and counts as beating both
    // records.
    const RecJudgement first = rec_judge(table, "8x5", {300, 40});
    EXPECT_TRUE(first.first && first.time_beaten && first.tries_beaten);
}

TEST(RecOffer, TakesOnlyPossibleGamesAndKeepsTheBetter) {
    RecTable table{};
    EXPECT_FALSE(rec_offer(table, "4x4", {0, 8}));
    EXPECT_FALSE(rec_offer(table, "4x4", {10, 7}));
    EXPECT_FALSE(rec_offer(table, "3x3", {10, 8}));
    // A refused game must not leave an empty size behind in the table.
    EXPECT_EQ(table.count, 0u);
    EXPECT_TRUE(rec_offer(table, "4x4", {50, 12}));
    EXPECT_TRUE(rec_offer(table, "4x4", {60, 9}));
    // True means the game was acceptable, not that it beat anything: 70 seconds in 20 tries
    // changes neither record.
    EXPECT_TRUE(rec_offer(table, "4x4", {70, 20}));
    ASSERT_EQ(table.count, 1u);
    expect_game(table.sizes[0].best_time, 50, 12, "best time");
    expect_game(table.sizes[0].fewest_tries, 60, 9, "fewest tries");
}

TEST(RecOffer, AFullTableTakesNoNewSize) {
    RecTable table{};
    // Fills the table with 1x2, 2x2 and so on; such a board has as many pairs as columns, so cols
    // tries are just enough. ASSERT also ends the loop if an offer is refused, when count would
    // stop growing.
    for (int cols = 1; table.count < REC_SIZE_COUNT; ++cols)
        ASSERT_TRUE(rec_offer(table, (std::to_string(cols) + "x2").c_str(), {10, cols}));
    // The label and the game are valid, so only the lack of room can refuse them. This needs
    // REC_SIZE_COUNT below 98, or the loop would have added 98x2 already.
    EXPECT_FALSE(rec_offer(table, "98x2", {10, 98}));
    EXPECT_TRUE(rec_offer(table, "1x2", {5, 1})) << "a size it holds still takes records";
}

// Merging is what two games saving at once rely on: whichever order, each
// keeps what it beat.
TEST(RecMerge, KeepsTheBetterOfBothTablesInEitherOrder) {
    const RecTable mine = parsed("kolumo-records 1\n4x4 time 0:40 tries 14\n"
                                 "6x4 time 2:00 tries 20\n");
    const RecTable theirs = parsed("kolumo-records 1\n4x4 tries 9 time 1:10\n"
                                   "5x4 time 1:00 tries 11\n");
    // rec_merge changes its first table, so each direction works on a copy and takes the untouched
    // original as the other side.
    RecTable a = mine, b = theirs;
    rec_merge(a, theirs);
    rec_merge(b, mine);
    // Compared as text, which rec_format sorts, so the order of the sizes inside the tables does
    // not matter.
    EXPECT_EQ(formatted(a), formatted(b));
    EXPECT_EQ(formatted(a), "kolumo-records 1\n"
                            "4x4 time 0:40 tries 14\n"
                            "4x4 tries 9 time 1:10\n"
                            "5x4 time 1:00 tries 11\n"
                            "5x4 tries 11 time 1:00\n"
                            "6x4 time 2:00 tries 20\n"
                            "6x4 tries 20 time 2:00\n");
}

TEST(RecPanelText, FitsFifteenCharactersGivingUpWordsFirst) {
    struct Case {
        RecGame fastest, fewest;
        const char *text;
    };
    // The time comes from the fastest game and the tries from the other. "Best 12:34 / 123" would
    // be 16 characters, so the spaces go first; with 1234 that form is exactly 15. "Best
    // 1256:40/1234" would be 17, so the word goes and the spaces return. With 12345678 tries even
    // "1256:40/12345678" is 16, so the tries are dropped and the word comes back.
    const std::array<Case, 6> cases{{
        {{83, 18}, {100, 16}, "Best 1:23 / 16"},
        {{754, 40}, {800, 123}, "Best 12:34/123"},
        {{754, 40}, {800, 1234}, "Best 12:34/1234"},
        {{75400, 40}, {80000, 1234}, "1256:40 / 1234"},
        {{75400, 40}, {80000, 12345678}, "Best 1256:40"},
        {{REC_MAX_SECONDS, 40}, {80000, 2000000000}, "Best 35791:23"},
    }};
    for (const Case &c : cases) {
        RecSize size{};
        size.best_time = c.fastest;
        size.fewest_tries = c.fewest;
        char text[32];
        rec_panel_text(&size, text, sizeof text);
        EXPECT_STREQ(text, c.text);
        EXPECT_LE(std::strlen(text), REC_PANEL_CHARS) << text;
    }
    // Starts with a character in it, so that the empty result shows the buffer was written.
    char text[32] = "x";
    rec_panel_text(nullptr, text, sizeof text);
    EXPECT_STREQ(text, "") << "no line without a record";
}

TEST(RecListText, NamesTheSizeAndBothRecords) {
    const RecTable table = parsed(TWO_SIZES);
    char text[32];
    rec_list_text("6x4", rec_find(table, "6x4"), text, sizeof text);
    // This is 31 characters, which with the terminator just fills the 32 bytes.
    EXPECT_STREQ(text, "6x4  1:23 in 18  |  16 in 1:40 ");
    rec_list_text("8x5", nullptr, text, sizeof text);
    EXPECT_STREQ(text, "8x5  no record yet             ")
        << "as long, so that both stand in columns";
    // The size of the buffer chooses the form: 24 bytes cannot take the wide line, but the compact
    // one needs only 19 characters.
    char narrow[24];
    rec_list_text("6x4", rec_find(table, "6x4"), narrow, sizeof narrow);
    EXPECT_STREQ(narrow, "6x4 1:23/18 16/1:40");
    RecSize huge{};
    // Even the compact form would take 43 characters here, so the line falls back to one time and
    // one number of tries.
    huge.best_time = {REC_MAX_SECONDS, 2000000000};
    huge.fewest_tries = {REC_MAX_SECONDS, 2000000000};
    rec_list_text("8x5", &huge, text, sizeof text);
    EXPECT_STREQ(text, "8x5 35791:23 2000000000");
}

TEST(RecWinTexts, SayWhatTheGameDidToTheRecords) {
    struct Case {
        RecWin kind;
        RecGame game;
        bool time, tries;
        std::array<const char *, 2> lines;
    };
    const RecGame old_time{70, 18}, old_tries{90, 14};
    // In the case of 70 seconds and 14 tries each record is only improved in its second figure:
    // the time equals the old 70 but with 14 tries against 18, and the tries equal the old 14 but
    // in 70 seconds against 90. The wording then names what changed instead of announcing a new
    // best.
    const std::array<Case, 8> cases{{
        {RecWin::NONE, {62, 16}, false, false, {nullptr, nullptr}},
        {RecWin::REVEALED,
         {62, 16},
         false,
         false,
         {"Cards were revealed: no record kept", nullptr}},
        {RecWin::FIRST, {62, 16}, true, true, {"First record: 1:02 in 16 tries", nullptr}},
        {RecWin::BEATEN, {62, 16}, true, false, {"New best time: 1:02 (was 1:10)", nullptr}},
        {RecWin::BEATEN, {95, 12}, false, true, {"New fewest tries: 12 (was 14)", nullptr}},
        {RecWin::BEATEN,
         {60, 12},
         true,
         true,
         {"New best time: 1:00 (was 1:10)", "New fewest tries: 12 (was 14)"}},
        {RecWin::BEATEN,
         {70, 14},
         true,
         true,
         {"Best time 1:10, now in 14 tries (was 18)", "Fewest tries 14, now in 1:10 (was 1:30)"}},
        {RecWin::NOT_BEATEN,
         {80, 20},
         false,
         false,
         {"Record to beat: 1:10 and 14 tries", nullptr}},
    }};
    for (const Case &c : cases) {
        // The judgement is filled by hand, without a table, and its first flag is left at its
        // default, so the text for a first record has to follow from kind. The old records are set
        // in every case, even where the expected lines do not quote them.
        RecWinNews news{c.kind, c.game, {}};
        news.judgement.time_beaten = c.time;
        news.judgement.tries_beaten = c.tries;
        news.judgement.old_time = old_time;
        news.judgement.old_tries = old_tries;
        RecWinTexts texts{};
        rec_win_texts(news, &texts);
        // Unused lines are null and come last, so the count of the others is also the range to
        // compare. ASSERT on it keeps the loop from reading lines that were not written.
        const std::size_t count = (c.lines[0] ? 1 : 0) + (c.lines[1] ? 1 : 0);
        ASSERT_EQ(texts.count, count) << static_cast<int>(c.kind);
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_STREQ(texts.lines[i].data(), c.lines[i]);
    }
}
