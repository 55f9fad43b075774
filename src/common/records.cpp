/*
 * Keeps the best games of each board label as plain values, reads and writes them as text, and
 * words them for the player. Reading runs from rec_parse through split and parse_record to
 * rec_offer, which rec_merge uses too, so impossible games are refused in one place. rec_judge
 * only compares and has to run before rec_offer: once a game is in the table it no longer beats
 * its own figures. The functions share no state and work on the table and buffers the caller
 * passes.
 */
#include "common/records.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int MAX_SIDE = 99; // a label's columns and rows
constexpr std::size_t MAX_TOKENS = 5;
// Fifteen characters and the terminator: enough for REC_MAGIC with 14, a ten-digit number and the
// longest time, 35791:23.
constexpr std::size_t TOKEN_SIZE = 16;
constexpr std::size_t TIME_SIZE = 16;

// A natural number written as the file writes it: digits, no sign, no
// leading zero, at most max. -1 when it is none.
std::int64_t natural(const char *text, std::size_t n, std::int64_t max) {
    // Ten digits are enough for INT32_MAX, and even 9999999999 cannot overflow the 64-bit value
    // below. A lone 0 passes, 07 does not.
    if (n == 0 || n > 10 || (n > 1 && text[0] == '0'))
        return -1;
    std::int64_t value = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = 10 * value + (text[i] - '0');
    }
    return value <= max ? value : -1;
}

std::int64_t natural(const char *text, std::int64_t max) {
    return natural(text, std::strlen(text), max);
}

// "M:SS" in seconds, or -1.
std::int64_t parse_time(const char *text) {
    const char *colon = std::strchr(text, ':');
    if (!colon || std::strlen(colon + 1) != 2)
        return -1;
    // The minutes may reach 2147483 / 60 = 35791, yet 35791:59 is still too long, hence the second
    // check on the total, where 35791:23 is the last to pass.
    const std::int64_t minutes =
        natural(text, static_cast<std::size_t>(colon - text), REC_MAX_SECONDS / 60);
    // natural refuses a leading zero, so of 1:05 only the 5 is read, with 9 as its limit; the 23
    // of 1:23 is read whole, and 1:60 fails.
    const std::int64_t seconds = colon[1] == '0' ? natural(colon + 2, 9) : natural(colon + 1, 59);
    if (minutes < 0 || seconds < 0)
        return -1;
    const std::int64_t total = 60 * minutes + seconds;
    return total <= REC_MAX_SECONDS ? total : -1;
}

// Orders games by one figure, then the other: a is better than b.
bool faster(RecGame a, RecGame b) {
    // A game equal in both figures is not faster, so a repeated result changes nothing. 83 seconds
    // in 18 tries beats 83 seconds in 20.
    return a.seconds < b.seconds || (a.seconds == b.seconds && a.tries < b.tries);
}

bool fewer(RecGame a, RecGame b) {
    return a.tries < b.tries || (a.tries == b.tries && a.seconds < b.seconds);
}

// The cast takes off only the const that rec_find puts on; table itself arrives here as
// changeable.
RecSize *find(RecTable &table, const char *label) {
    return const_cast<RecSize *>(rec_find(table, label));
}

// The tokens start zeroed and split fills at most 15 of their 16 bytes, so each is a terminated
// string without a terminator being written.
struct Line {
    std::array<std::array<char, TOKEN_SIZE>, MAX_TOKENS> tokens{};
    std::size_t count = 0;
    bool blank = true;
    bool fits = true; // no token too long, not too many, no byte a text lacks
};

Line split(const char *text, std::size_t n) {
    Line line;
    std::size_t i = 0;
    while (i < n) {
        // The carriage return counts as a space, so lines ending in CR LF read like those ending
        // in LF.
        while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r'))
            ++i;
        const std::size_t start = i;
        while (i < n && text[i] != ' ' && text[i] != '\t' && text[i] != '\r')
            ++i;
        // Only trailing blanks were left; going on would add an empty token.
        if (i == start)
            break;
        line.blank = false;
        const std::size_t length = i - start;
        // A zero byte would end the token early for strcmp, and a damaged word could pass for a
        // good one. The line is already marked as not blank, so rec_parse does not pass over it as
        // an empty one.
        if (line.count == MAX_TOKENS || length >= TOKEN_SIZE ||
            std::memchr(text + start, '\0', length)) {
            line.fits = false;
            return line;
        }
        std::memcpy(line.tokens[line.count++].data(), text + start, length);
    }
    return line;
}

const char *token(const Line &line, std::size_t i) {
    return line.tokens[i].data();
}

// Gives 0 for a wrong shape or first word and -1 for a malformed number, so the caller has to test
// for more than 0.
int parse_version(const Line &line) {
    if (!line.fits || line.count != 2 || std::strcmp(token(line, 0), REC_MAGIC) != 0)
        return 0;
    return static_cast<int>(natural(token(line, 1), INT32_MAX));
}

// A record line into the table; false when it is not one.
bool parse_record(const Line &line, RecTable &table) {
    if (!line.fits || line.count != 5)
        return false;
    const char *label = token(line, 0);
    const bool time_first = std::strcmp(token(line, 1), "time") == 0;
    if (!time_first && std::strcmp(token(line, 1), "tries") != 0)
        return false;
    if (std::strcmp(token(line, 3), time_first ? "tries" : "time") != 0)
        return false;
    // The first name decides where the figures stand: with time first, the time is token 2 and the
    // tries token 4, otherwise the reverse. From here both kinds of line are alike, as rec_offer
    // finds out which record a game improves.
    const std::int64_t seconds = parse_time(token(line, time_first ? 2 : 4));
    const std::int64_t tries = natural(token(line, time_first ? 4 : 2), INT32_MAX);
    if (seconds < 0 || tries < 0)
        return false;
    const RecGame game{static_cast<std::int32_t>(seconds), static_cast<std::int32_t>(tries)};
    return rec_offer(table, label, game);
}

// Equal card counts need the label to settle the order: 4x6 and 6x4 both have 12 pairs, and 4x6
// comes first.
bool size_before(const RecSize &a, const RecSize &b) {
    if (a.pairs != b.pairs)
        return a.pairs < b.pairs;
    return std::strcmp(a.label.data(), b.label.data()) < 0;
}

// Appends to out what format gives; false when it does not fit.
template <typename... Args>
bool append(char *out, std::size_t size, std::size_t &length, const char *format, Args... args) {
    const int n = std::snprintf(out + length, size - length, format, args...);
    // snprintf returns the length the whole text needs, so a value equal to the room left already
    // means a cut, the terminator needing one byte. length then stays as it was.
    if (n < 0 || static_cast<std::size_t>(n) >= size - length)
        return false;
    length += static_cast<std::size_t>(n);
    return true;
}

// The first of the candidate texts that fits into limit characters; empty
// when none does.
template <std::size_t N>
void first_fitting(const std::array<std::array<char, REC_WIN_LINE_SIZE>, N> &candidates,
                   std::size_t limit, char *out, std::size_t out_size) {
    for (const auto &text : candidates)
        if (std::strlen(text.data()) <= limit) {
            std::snprintf(out, out_size, "%s", text.data());
            return;
        }
    std::snprintf(out, out_size, "%s", "");
}

// Takes the next free line and counts it, so count must be below REC_WIN_LINES on entry.
void set_line(RecWinTexts *texts, const char *format, const char *a, const char *b) {
    std::snprintf(texts->lines[texts->count++].data(), REC_WIN_LINE_SIZE, format, a, b);
}

void set_line(RecWinTexts *texts, const char *format, std::int32_t a, std::int32_t b) {
    std::snprintf(texts->lines[texts->count++].data(), REC_WIN_LINE_SIZE, format, a, b);
}

void set_line(RecWinTexts *texts, const char *format, const char *a, std::int32_t b) {
    std::snprintf(texts->lines[texts->count++].data(), REC_WIN_LINE_SIZE, format, a, b);
}

void time_beaten_line(const RecWinNews &news, RecWinTexts *texts) {
    const RecGame was = news.judgement.old_time;
    char now[TIME_SIZE], before[TIME_SIZE];
    rec_time_text(news.game.seconds, now, sizeof now);
    rec_time_text(was.seconds, before, sizeof before);
    // time_beaten is also set for an equal time with fewer tries: 1:23 in 16 after 1:23 in 18 is
    // no new time and reads "Best time 1:23, now in 16 tries (was 18)".
    if (news.game.seconds < was.seconds)
        set_line(texts, "New best time: %s (was %s)", now, before);
    else
        std::snprintf(texts->lines[texts->count++].data(), REC_WIN_LINE_SIZE,
                      "Best time %s, now in %i tries (was %i)", now, news.game.tries, was.tries);
}

void tries_beaten_line(const RecWinNews &news, RecWinTexts *texts) {
    const RecGame was = news.judgement.old_tries;
    if (news.game.tries < was.tries) {
        set_line(texts, "New fewest tries: %i (was %i)", news.game.tries, was.tries);
        return;
    }
    char now[TIME_SIZE], before[TIME_SIZE];
    rec_time_text(news.game.seconds, now, sizeof now);
    rec_time_text(was.seconds, before, sizeof before);
    std::snprintf(texts->lines[texts->count++].data(), REC_WIN_LINE_SIZE,
                  "Fewest tries %i, now in %s (was %s)", news.game.tries, now, before);
}

} // namespace

void rec_label(int cols, int rows, char *out, std::size_t size) {
    std::snprintf(out, size, "%ix%i", cols, rows);
}

std::int32_t rec_label_pairs(const char *label) {
    const char *x = std::strchr(label, 'x');
    if (!x)
        return 0;
    const std::int64_t cols = natural(label, static_cast<std::size_t>(x - label), MAX_SIDE);
    const std::int64_t rows = natural(x + 1, MAX_SIDE);
    // Odd boards cannot be paired: 5x5 has 25 cards and gives 0, while 5x4 gives 10 pairs. Text
    // after the rows, as in 6x4x2, has already failed in natural.
    if (cols <= 0 || rows <= 0 || (cols * rows) % 2 != 0)
        return 0;
    return static_cast<std::int32_t>(cols * rows / 2);
}

bool rec_possible(RecGame game, std::int32_t pairs) {
    // pairs is 0 for a label that names no board, so this test also turns such labels away. On 6x4
    // a game needs at least 12 tries.
    return pairs > 0 && game.seconds >= 1 && game.seconds <= REC_MAX_SECONDS && game.tries >= pairs;
}

const RecSize *rec_find(const RecTable &table, const char *label) {
    for (std::size_t i = 0; i < table.count; ++i)
        if (std::strcmp(table.sizes[i].label.data(), label) == 0)
            return &table.sizes[i];
    return nullptr;
}

RecJudgement rec_judge(const RecTable &table, const char *label, RecGame game) {
    RecJudgement judgement{};
    const RecSize *size = rec_find(table, label);
    if (!size) {
        // old_time and old_tries stay zero here, so they mean nothing while first is set.
        judgement.first = judgement.time_beaten = judgement.tries_beaten = true;
        return judgement;
    }
    judgement.old_time = size->best_time;
    judgement.old_tries = size->fewest_tries;
    judgement.time_beaten = faster(game, size->best_time);
    judgement.tries_beaten = fewer(game, size->fewest_tries);
    return judgement;
}

// True means the game was accepted, not that it improved anything. A size already in a full table
// is still updated; only a new one is refused.
bool rec_offer(RecTable &table, const char *label, RecGame game) {
    const std::int32_t pairs = rec_label_pairs(label);
    if (!rec_possible(game, pairs) || std::strlen(label) >= REC_LABEL_SIZE)
        return false;
    RecSize *size = find(table, label);
    if (!size) {
        if (table.count == table.sizes.size())
            return false;
        size = &table.sizes[table.count++];
        *size = RecSize{};
        std::snprintf(size->label.data(), REC_LABEL_SIZE, "%s", label);
        size->pairs = pairs;
        // One game fills both records, so no size ever stands in the table with half of them set.
        size->best_time = size->fewest_tries = game;
        return true;
    }
    if (faster(game, size->best_time))
        size->best_time = game;
    if (fewer(game, size->fewest_tries))
        size->fewest_tries = game;
    return true;
}

void rec_merge(RecTable &into, const RecTable &from) {
    for (std::size_t i = 0; i < from.count; ++i) {
        const RecSize &size = from.sizes[i];
        // For a size new to into, the first call stores best_time as both records and the second
        // corrects the other: 1:23 in 18, then 1:40 in 16, keeps the time and lowers the tries to
        // 16. A size that finds no room is left out.
        rec_offer(into, size.label.data(), size.best_time);
        rec_offer(into, size.label.data(), size.fewest_tries);
    }
}

RecRead rec_parse(const char *text, std::size_t n, RecTable &table) {
    table = RecTable{};
    RecRead read{REC_VERSION, 0, false};
    bool version_seen = false;
    std::size_t start = 0;
    while (start < n) {
        const char *end = static_cast<const char *>(std::memchr(text + start, '\n', n - start));
        // The last line may lack its newline; it then runs to n, and the step past its end stops
        // the loop.
        const std::size_t length = end ? static_cast<std::size_t>(end - (text + start)) : n - start;
        const Line line = split(text + start, length);
        start += length + 1;
        if (line.blank && line.fits)
            continue;
        if (!version_seen) {
            // The first line with content is used up as the version line whatever it holds, so a
            // record standing there is counted as skipped, not read.
            version_seen = true;
            const int version = parse_version(line);
            if (version > 0) {
                read.version = version;
                read.newer = version > REC_VERSION;
                continue;
            }
            // No version line: taken for a damaged one, the rest read as ours.
            ++read.skipped;
            continue;
        }
        // In a file of a later version an unknown line need not be damaged, so it is not counted;
        // lines that still parse are kept.
        if (!parse_record(line, table) && !read.newer)
            ++read.skipped;
    }
    return read;
}

std::size_t rec_format(const RecTable &table, char *out, std::size_t size) {
    // Pointers are sorted instead of the sizes, as the table is const and keeps its own order.
    std::array<const RecSize *, REC_SIZE_COUNT> order{};
    for (std::size_t i = 0; i < table.count; ++i)
        order[i] = &table.sizes[i];
    std::sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(table.count),
              [](const RecSize *a, const RecSize *b) { return size_before(*a, *b); });
    std::size_t length = 0;
    if (!append(out, size, length, "%s %i\n", REC_MAGIC, REC_VERSION))
        return 0;
    for (std::size_t i = 0; i < table.count; ++i) {
        const RecSize &s = *order[i];
        char fast[TIME_SIZE], few[TIME_SIZE];
        rec_time_text(s.best_time.seconds, fast, sizeof fast);
        rec_time_text(s.fewest_tries.seconds, few, sizeof few);
        // Both lines are written even when one game holds both records. On a 0 result out may
        // already hold part of the text, so the caller must go by the length.
        if (!append(out, size, length, "%s time %s tries %i\n", s.label.data(), fast,
                    s.best_time.tries) ||
            !append(out, size, length, "%s tries %i time %s\n", s.label.data(),
                    s.fewest_tries.tries, few))
            return 0;
    }
    return length;
}

void rec_time_text(std::int32_t seconds, char *out, std::size_t size) {
    // Minutes are not carried into hours: 125 gives 2:05 and 3600 gives 60:00, the form parse_time
    // reads back.
    const std::int32_t minutes = seconds / 60;
    std::snprintf(out, size, "%i:%02i", static_cast<int>(minutes),
                  static_cast<int>(seconds - 60 * minutes));
}

// Long figures give up the words first, then the tries.
void rec_panel_text(const RecSize *size, char *out, std::size_t out_size) {
    if (!size) {
        std::snprintf(out, out_size, "%s", "");
        return;
    }
    char time[TIME_SIZE];
    rec_time_text(size->best_time.seconds, time, sizeof time);
    // The tries come from the other record, so the two figures shown may belong to different
    // games.
    const int tries = size->fewest_tries.tries;
    std::array<std::array<char, REC_WIN_LINE_SIZE>, 6> texts{};
    std::snprintf(texts[0].data(), REC_WIN_LINE_SIZE, "Best %s / %i", time, tries);
    std::snprintf(texts[1].data(), REC_WIN_LINE_SIZE, "Best %s/%i", time, tries);
    std::snprintf(texts[2].data(), REC_WIN_LINE_SIZE, "%s / %i", time, tries);
    std::snprintf(texts[3].data(), REC_WIN_LINE_SIZE, "%s/%i", time, tries);
    std::snprintf(texts[4].data(), REC_WIN_LINE_SIZE, "Best %s", time);
    std::snprintf(texts[5].data(), REC_WIN_LINE_SIZE, "%s", time);
    // 1:23 and 18 take 14 characters in the first wording. 12:34 and 118 would take 16, so the
    // second, without the spaces around the slash, is used with 14.
    first_fitting(texts, REC_PANEL_CHARS, out, out_size);
}

// Every line of the screen as long as the longest, so that the centred lines
// stand in columns: "6x4  1:23 in 18  |  16 in 1:40 ".
void rec_list_text(const char *label, const RecSize *size, char *out, std::size_t out_size) {
    std::array<std::array<char, REC_WIN_LINE_SIZE>, 4> texts{};
    if (!size) {
        // 5 + 26 characters make the same 31 as the padded record line below, so sizes with and
        // without a record stand in line.
        std::snprintf(texts[0].data(), REC_WIN_LINE_SIZE, "%-5s%-26s", label, "no record yet");
        std::snprintf(texts[1].data(), REC_WIN_LINE_SIZE, "%s  no record yet", label);
        first_fitting(texts, out_size - 1, out, out_size);
        return;
    }
    char fast[TIME_SIZE], few[TIME_SIZE];
    rec_time_text(size->best_time.seconds, fast, sizeof fast);
    rec_time_text(size->fewest_tries.seconds, few, sizeof few);
    const int fast_tries = size->best_time.tries, fewest = size->fewest_tries.tries;
    // The widths and the text between them add up to 31, but they are minimums: 1000 tries or 100
    // minutes widen the line, and a shorter wording follows once it no longer fits.
    std::snprintf(texts[0].data(), REC_WIN_LINE_SIZE, "%-4s%5s in %-3i | %3i in %-5s", label, fast,
                  fast_tries, fewest, few);
    std::snprintf(texts[1].data(), REC_WIN_LINE_SIZE, "%s  %s in %i | %i in %s", label, fast,
                  fast_tries, fewest, few);
    std::snprintf(texts[2].data(), REC_WIN_LINE_SIZE, "%s %s/%i %i/%s", label, fast, fast_tries,
                  fewest, few);
    std::snprintf(texts[3].data(), REC_WIN_LINE_SIZE, "%s %s %i", label, fast, fewest);
    first_fitting(texts, out_size - 1, out, out_size);
}

void rec_win_texts(const RecWinNews &news, RecWinTexts *texts) {
    texts->count = 0;
    char time[TIME_SIZE], other[TIME_SIZE];
    switch (news.kind) {
    case RecWin::REVEALED:
        std::snprintf(texts->lines[texts->count++].data(), REC_WIN_LINE_SIZE, "%s",
                      "Cards were revealed: no record kept");
        break;
    case RecWin::FIRST:
        rec_time_text(news.game.seconds, time, sizeof time);
        set_line(texts, "First record: %s in %i tries", time, news.game.tries);
        break;
    case RecWin::BEATEN:
        // Two separate tests, as one game can beat both records and then fills both lines.
        if (news.judgement.time_beaten)
            time_beaten_line(news, texts);
        if (news.judgement.tries_beaten)
            tries_beaten_line(news, texts);
        break;
    case RecWin::NOT_BEATEN:
        rec_time_text(news.judgement.old_time.seconds, other, sizeof other);
        set_line(texts, "Record to beat: %s and %i tries", other, news.judgement.old_tries.tries);
        break;
    case RecWin::NONE:
        break;
    }
}
