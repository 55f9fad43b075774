// The records of each board size: the best time and the fewest tries, each
// with the other figure of its game, keyed by the size's "cols x rows" label
// so that a change of the sizes offered keeps them. Plain values and pure
// functions: the table, its text form and the texts shown to the player.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr std::size_t REC_LABEL_SIZE = 8; // "8x5"; at most "99x99"
constexpr std::size_t REC_SIZE_COUNT = 32;
constexpr int REC_VERSION = 1;
constexpr const char *REC_MAGIC = "kolumo-records";
// Play time is counted in 32-bit milliseconds: no game lasts longer.
constexpr std::int32_t REC_MAX_SECONDS = INT32_MAX / 1000;
// The file's text for a full table, with room to spare.
constexpr std::size_t REC_TEXT_SIZE = 4096;

// A won game's figures: the play time shown at the win, in whole seconds, and
// the tries.
struct RecGame {
    std::int32_t seconds;
    std::int32_t tries;
};

struct RecSize {
    std::array<char, REC_LABEL_SIZE> label;
    std::int32_t pairs;
    RecGame best_time;    // the fastest game; of equally fast ones, the fewest tries
    RecGame fewest_tries; // the game of fewest tries; of those, the fastest
};

// Both records of a size are set together: the first won game holds both.
struct RecTable {
    std::array<RecSize, REC_SIZE_COUNT> sizes;
    std::size_t count;
};

// The label of a board of cols x rows, "6x4".
void rec_label(int cols, int rows, char *out, std::size_t size);

// The pairs of the board a label names, or 0 when it is no label of a board:
// digits without leading zeros, "x", digits, an even count of cards.
std::int32_t rec_label_pairs(const char *label);

// Whether a game could have been played on a board of that many pairs: at
// least one second and at least one try per pair.
bool rec_possible(RecGame game, std::int32_t pairs);

const RecSize *rec_find(const RecTable &table, const char *label);

// What a won game does to the records of its size.
struct RecJudgement {
    bool first;        // the size had no record
    bool time_beaten;  // the game is the new best_time
    bool tries_beaten; // the game is the new fewest_tries
    RecGame old_time;  // the size's records before the game (when not first)
    RecGame old_tries;
};

RecJudgement rec_judge(const RecTable &table, const char *label, RecGame game);

// Takes the game into the records of its size where it beats them; false when
// the game is impossible, or the table is full and the size new in it.
bool rec_offer(RecTable &table, const char *label, RecGame game);

// Every record of from offered to into: the better of both for each size.
void rec_merge(RecTable &into, const RecTable &from);

// What reading a text found besides its records.
struct RecRead {
    int version; // the version line's; REC_VERSION when it is missing or damaged
    int skipped; // lines not understood in a file of this version
    bool newer;  // a later version wrote it: read as far as understood
};

// Reads the records of the first n bytes of text into table (which it
// clears): a version line "kolumo-records N", then one line per record,
// "LABEL time M:SS tries N" and "LABEL tries N time M:SS". Blank lines are
// allowed; a line that is not understood, or names an impossible game, is
// skipped.
RecRead rec_parse(const char *text, std::size_t n, RecTable &table);

// The text of table: the version line and both lines of every size, in the
// order of their cards and labels. Returns its length; 0 when it does not fit.
std::size_t rec_format(const RecTable &table, char *out, std::size_t size);

// Play time of whole seconds as minutes and two-digit seconds, "1:23".
void rec_time_text(std::int32_t seconds, char *out, std::size_t size);

constexpr std::size_t REC_PANEL_CHARS = 15;

// The record to beat in the score panel, at most REC_PANEL_CHARS characters:
// "Best 1:23 / 18" for the best time and the fewest tries; empty without one.
void rec_panel_text(const RecSize *size, char *out, std::size_t out_size);

// A size's line on the records screen, best time then fewest tries, padded
// to out_size - 1 characters where that fits: "6x4  1:23 in 18  |  16 in 1:40 ".
void rec_list_text(const char *label, const RecSize *size, char *out, std::size_t out_size);

// What the win message says of the records: a won game that beat one, the
// first record of its size, a record not beaten, or no record kept because
// the cards were revealed at the beginning.
constexpr std::size_t REC_WIN_LINES = 2;
constexpr std::size_t REC_WIN_LINE_SIZE = 64;

enum class RecWin { NONE, REVEALED, FIRST, BEATEN, NOT_BEATEN };

struct RecWinNews {
    RecWin kind;
    RecGame game;
    RecJudgement judgement; // old_time and old_tries: the records before the game
};

struct RecWinTexts {
    std::array<std::array<char, REC_WIN_LINE_SIZE>, REC_WIN_LINES> lines;
    std::size_t count;
};

void rec_win_texts(const RecWinNews &news, RecWinTexts *texts);
