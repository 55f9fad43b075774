/*
 * Checks menu entries from creation to deletion through the ME_ functions. An entry is bound to a
 * caller's integer or text buffer, so the tests change that variable directly or through ME_Stp
 * and ME_Edt and then compare both it and the label. ME_Fmt builds the label and its rectangle, so
 * neither is read before formatting with a font; Formatted does both in one call. Each test
 * releases its entries with ME_Del, and the bound variables are locals that must outlive the last
 * use of the entry.
 */
#include "menu/entry.h"
#include "menu/menu.h"

#include "menu_fonts.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

std::vector<std::string> options_of(const MenuEntry *entry) {
    std::vector<std::string> texts;
    for (const char *text : MenuWalk<char>(entry->options))
        texts.emplace_back(text);
    return texts;
}

// Formats with a strip-less font: 4 pixels a glyph, 12 high.
struct Formatted {
    BmpFont *font = make_test_font();
    ~Formatted() { sfnt_free(font); }
    // Formats anew on each call, so the text follows the bound value at that moment, and returns a
    // copy that a later call cannot change. The entry's rectangle is refreshed as well.
    std::string label(MenuEntry *entry) const {
        ME_Fmt(entry, font);
        return entry->label;
    }
};

const std::string LONG_40(40, 'n');

} // namespace

TEST(MenuEntryStep, ForwardAndBackwardWrapAsTabled) {
    struct Case {
        std::int32_t value, min, max, step;
        bool forward;
        std::int32_t expected;
    };
    // The bounds are inclusive. Stepping forward past max goes to min, and stepping back past min
    // goes to the highest min + n * step within max: for 1..8 in steps of 3 that is 1 + 2 * 3 = 7,
    // not 8.
    const Case cases[] = {
        {4, 0, 4, 1, true, 0},  // switch of five options: last to first
        {0, 0, 4, 1, false, 4}, // ... and first to last
        {2, 0, 4, 1, true, 3},
        {2, 0, 4, 1, false, 1},
        {8, 1, 8, 1, true, 1},
        {1, 1, 8, 1, false, 8},
        {9, 0, 10, 3, true, 0},  // 12 is above 10
        {0, 0, 10, 3, false, 9}, // highest value reached from 0 in steps of 3
        {1, 1, 8, 3, false, 7},
        {4, 1, 8, 3, false, 1},
        {INT_MAX, 0, INT_MAX, 1, true, 0}, // no overflow at the top
        {INT_MIN, INT_MIN, 5, 1, false, 5},
        {0, 1, 8, 0, false, 8}, // a step of 0 lands on max instead of dividing by zero
    };
    for (const Case &c : cases)
        EXPECT_EQ(ME_StpVal(c.value, c.min, c.max, c.step, c.forward), c.expected)
            << c.value << " in " << c.min << ".." << c.max << " step " << c.step
            << (c.forward ? " forward" : " backward");
}

TEST(MenuEntryStep, StepsBoundValueOfSwitchAndRangeOnly) {
    std::int32_t size = 4;
    const char *sizes[] = {"4x4", "5x4", "6x4", "6x5", "8x5"};
    MenuEntry *cards = ME_CrtSwtN("Cards:", &size, sizes, 5);
    ME_Stp(cards, true);
    EXPECT_EQ(size, 0);
    ME_Stp(cards, false);
    EXPECT_EQ(size, 4);

    std::int32_t volume = 0;
    MenuEntry *range = ME_CrtRng("Volume", &volume, 0, 10, 3);
    ME_Stp(range, false);
    EXPECT_EQ(volume, 9);

    std::int32_t key = 97;
    MenuEntry *fire = ME_CrtKey("Fire", &key);
    ME_Stp(fire, true);
    EXPECT_EQ(key, 97);
    for (MenuEntry *e : {cards, range, fire})
        ME_Del(e);
}

// What each constructor's entry shows and does: a switch steps through its
// two options, a range by its step within its bounds, a text entry types on
// after the text it was given; labels are never selectable; no constructor
// changes the value it is bound to.
TEST(MenuEntryCreate, EachConstructorMakesAnEntryThatActsAsItsKind) {
    std::int32_t dim = 1, speed = 3, fire = 'a';
    // The capacity of 4 given to ME_CrtEdt counts characters without the terminator, so the buffer
    // must hold at least 5 bytes.
    char text[8] = "ab";
    Menu *target = M_Crt();
    MenuEntry *sub = ME_CrtSub("Graphics", target);
    MenuEntry *swt = ME_CrtSwt("Dim Effect:", &dim, "Off", "On");
    MenuEntry *rng = ME_CrtRng("Speed", &speed, 1, 8, 2);
    MenuEntry *act = ME_CrtAct("Quit", 1);
    MenuEntry *key = ME_CrtKey("Fire", &fire);
    MenuEntry *edt = ME_CrtEdt("Name", text, 4);
    MenuEntry *lbl = ME_CrtLbl("Audio");
    EXPECT_EQ(dim, 1);
    EXPECT_EQ(speed, 3);
    EXPECT_EQ(fire, 'a');
    EXPECT_STREQ(text, "ab");

    Formatted fmt;
    const std::vector<std::pair<MenuEntry *, std::string>> labels{
        {sub, "Graphics"},  {swt, "Dim Effect: On"}, {rng, "Speed 3"}, {act, "Quit"},
        {key, "Fire: 'a'"}, {edt, "Name: ab"},       {lbl, "Audio"}};
    for (const auto &[entry, label] : labels) {
        EXPECT_EQ(fmt.label(entry), label);
        EXPECT_EQ(ME_Selectable(entry), entry != lbl) << label;
    }

    ME_Stp(swt, true);
    EXPECT_EQ(fmt.label(swt), "Dim Effect: Off"); // past the second option: the first
    ME_Stp(swt, true);
    EXPECT_EQ(fmt.label(swt), "Dim Effect: On");
    ME_Stp(rng, true);
    EXPECT_EQ(speed, 5);
    ME_Stp(rng, true);
    ME_Stp(rng, true);
    EXPECT_EQ(speed, 1); // 9 is above 8: round to the bottom
    ME_Stp(rng, false);
    EXPECT_EQ(speed, 7); // the highest value 1 reaches in steps of 2
    ME_Edt(edt, 'c', 'c');
    ME_Edt(edt, 'd', 'd');
    ME_Edt(edt, 'e', 'e'); // beyond the capacity of 4
    EXPECT_STREQ(text, "abcd");
    EXPECT_EQ(fmt.label(edt), "Name: abcd");
    // Deleting the submenu entry must leave its target menu alone, since the target is deleted
    // separately afterwards.
    for (MenuEntry *e : {sub, swt, rng, act, key, edt, lbl})
        ME_Del(e);
    M_Del(target);
}

TEST(MenuEntryCreate, SwitchOfManyCopiesStringsInOrder) {
    std::int32_t value = 0;
    char first[] = "Off";
    const char *strings[] = {first, "For 5 Seconds", "Until Key Pressed"};
    MenuEntry *reveal = ME_CrtSwtN("Reveal:", &value, strings, 3);
    first[0] = 'X'; // the entry holds copies
    EXPECT_EQ(options_of(reveal),
              (std::vector<std::string>{"Off", "For 5 Seconds", "Until Key Pressed"}));
    EXPECT_EQ(reveal->max, 2);
    MenuEntry *none = ME_CrtSwtN("None", &value, strings, 0);
    EXPECT_TRUE(options_of(none).empty());
    ME_Del(reveal);
    ME_Del(none);
}

TEST(MenuEntryCreate, LongNamesAndOptionsAreCutToTheirBuffers) {
    std::int32_t value = 0;
    MenuEntry *entry = ME_CrtSwt(LONG_40.c_str(), &value, LONG_40.c_str(), "On");
    EXPECT_EQ(std::string(entry->name), LONG_40.substr(0, ME_NAME_SIZE - 1));
    EXPECT_EQ(options_of(entry)[0], LONG_40.substr(0, ME_OPTION_SIZE - 1));
    Formatted fmt;
    EXPECT_EQ(fmt.label(entry), std::string(31, 'n') + " " + std::string(31, 'n'));

    char text[64] = {};
    // The buffer was zeroed first, so the 50 characters stay terminated. With the name cut to 31,
    // the full label would take 31 + 2 + 50 = 83 characters, more than its buffer holds.
    std::memset(text, 't', 50);
    MenuEntry *edit = ME_CrtEdt(LONG_40.c_str(), text, 60);
    EXPECT_EQ(fmt.label(edit).size(), static_cast<std::size_t>(ME_LABEL_SIZE - 1));
    ME_Del(entry);
    ME_Del(edit);
}

TEST(MenuEntryLabel, KeyLabelsByCode) {
    struct Case {
        std::int32_t code;
        const char *label;
    };
    // Codes 33 to 126 are shown as a quoted character, 32 and the four arrow codes by name, and 0
    // as question marks. Others, such as 127 and -5, appear as plain numbers.
    const Case cases[] = {
        {0, "Fire: ???"},   {32, "Fire: Space"}, {33, "Fire: '!'"},    {97, "Fire: 'a'"},
        {126, "Fire: '~'"}, {127, "Fire: 127"},  {9, "Fire: 9"},       {255, "Fire: 255"},
        {273, "Fire: Up"},  {274, "Fire: Down"}, {275, "Fire: Right"}, {276, "Fire: Left"},
        {300, "Fire: 300"}, {-5, "Fire: -5"},
    };
    for (const Case &c : cases) {
        char buf[ME_LABEL_SIZE];
        ME_KeyLbl(buf, sizeof buf, "Fire", c.code);
        EXPECT_STREQ(buf, c.label) << c.code;
    }
    // Eight bytes leave room for 7 characters and the terminator, so "Fire: Left" is cut after its
    // L.
    char small[8];
    ME_KeyLbl(small, sizeof small, "Fire", 276);
    EXPECT_STREQ(small, "Fire: L");
}

TEST(MenuEntryLabel, LabelsFollowBoundValues) {
    std::int32_t size = 2, volume = 7, key = 0;
    char text[8] = "ab";
    const char *sizes[] = {"4x4", "5x4", "6x4"};
    MenuEntry *cards = ME_CrtSwtN("Cards:", &size, sizes, 3);
    MenuEntry *vol = ME_CrtRng("Volume", &volume, 0, 10, 1);
    MenuEntry *fire = ME_CrtKey("Fire", &key);
    MenuEntry *name = ME_CrtEdt("Name", text, 7);
    MenuEntry *start = ME_CrtAct("Start Game", 2);
    Formatted fmt;
    EXPECT_EQ(fmt.label(cards), "Cards: 6x4");
    EXPECT_EQ(fmt.label(vol), "Volume 7");
    EXPECT_EQ(fmt.label(fire), "Fire: ???");
    EXPECT_EQ(fmt.label(name), "Name: ab");
    EXPECT_EQ(fmt.label(start), "Start Game");
    // The variables are changed directly, without ME_Stp. The volume of -3 lies below the range's
    // minimum of 0 and is still shown as it stands, because formatting does not clamp.
    size = 0;
    volume = -3;
    key = 32;
    EXPECT_EQ(fmt.label(cards), "Cards: 4x4");
    EXPECT_EQ(fmt.label(vol), "Volume -3");
    EXPECT_EQ(fmt.label(fire), "Fire: Space");
    for (MenuEntry *e : {cards, vol, fire, name, start})
        ME_Del(e);
}

TEST(MenuEntryLabel, SwitchOutsideItsOptionsShowsNameAlone) {
    std::int32_t value = 2;
    MenuEntry *entry = ME_CrtSwt("Fullscreen:", &value, "Off", "On");
    Formatted fmt;
    for (std::int32_t bad : {2, -1}) {
        value = bad;
        // The failed option lookup reports to stderr, so capturing has to start before the label
        // is formatted. Comparing the whole text also proves that one formatting reports once.
        CaptureStderr();
        EXPECT_EQ(fmt.label(entry), "Fullscreen:");
        EXPECT_EQ(GetCapturedStderr(),
                  "ERR: dl_get: index " + std::to_string(bad) + " out of range...\n");
    }
    ME_Del(entry);
}

TEST(MenuEntryLabel, RectIsCentredOnTheEntry) {
    Formatted fmt;
    struct Case {
        MenuEntry *entry;
        int x, y;
        int rx, ry, rw, rh;
    };
    // The rectangle starts at x - w / 2 and y - h / 2. For "Quit", four glyphs of 4 pixels make w
    // 16, which gives 161 - 8 = 153 and 51 - 6 = 45. An empty label has width 0 but keeps the
    // font's height.
    const Case cases[] = {
        {ME_CrtLbl(""), 160, 100, 160, 94, 0, TEST_GLYPH_H},
        {ME_CrtAct("Quit", 1), 161, 51, 153, 45, 16, TEST_GLYPH_H}, // 16 pixels wide
    };
    for (const Case &c : cases) {
        c.entry->x = c.x;
        c.entry->y = c.y;
        fmt.label(c.entry);
        EXPECT_EQ(c.entry->rect.x, c.rx) << c.entry->label;
        EXPECT_EQ(c.entry->rect.y, c.ry) << c.entry->label;
        EXPECT_EQ(c.entry->rect.w, c.rw) << c.entry->label;
        EXPECT_EQ(c.entry->rect.h, c.rh) << c.entry->label;
        ME_Del(c.entry);
    }
}

TEST(MenuEntryLabel, LabelAlteredByDrawingIsRebuilt) {
    MenuEntry *entry = ME_CrtLbl("A\tB");
    Formatted fmt;
    fmt.label(entry);
    entry->label[1] = ' '; // as sfnt_write leaves a character the font lacks
    // ME_Fmt has to write the label again from the name even though neither the name nor a bound
    // value has changed since the last call.
    EXPECT_EQ(fmt.label(entry), "A\tB");
    ME_Del(entry);
}

TEST(MenuEntryEdit, TypingStopsAtCapacityAndBackspaceRemoves) {
    char text[4] = "ab";
    MenuEntry *entry = ME_CrtEdt("Name", text, 3);
    ME_Edt(entry, 'c', 'c');
    EXPECT_STREQ(text, "abc");
    ME_Edt(entry, 'd', 'd');
    EXPECT_STREQ(text, "abc");
    // For a text entry min holds the current length, so it must move with the text: 3 when full, 2
    // after the backspace.
    EXPECT_EQ(entry->min, 3);
    ME_Edt(entry, 8, 8);
    EXPECT_STREQ(text, "ab");
    EXPECT_EQ(entry->min, 2);
    ME_Edt(entry, 'x', 'X'); // the character comes from ch, the check from the key
    EXPECT_STREQ(text, "abX");
    ME_Del(entry);
}

TEST(MenuEntryEdit, EmptyTextAndOtherKeysChangeNothing) {
    char text[4] = "";
    MenuEntry *entry = ME_CrtEdt("Name", text, 3);
    // Key 8 has nothing to remove here, and 31 and 128 lie just outside the typed range of 32 to
    // 127. The character 'z' is printable, so only the key can cause the refusal.
    for (std::int32_t key : {8, 31, 128, 273, 0, -1})
        ME_Edt(entry, key, 'z');
    EXPECT_STREQ(text, "");
    EXPECT_EQ(entry->min, 0);
    ME_Edt(entry, 127, 'q'); // 127 still counts as typed
    EXPECT_STREQ(text, "q");

    std::int32_t value = 0;
    MenuEntry *range = ME_CrtRng("Volume", &value, 0, 5, 1);
    const MenuEntry before = *range;
    // On an entry of another kind ME_Edt must do nothing. For a range min is the lower bound, not
    // a text length, so counting a typed character there would shift the range.
    ME_Edt(range, 'a', 'a');
    EXPECT_EQ(range->min, before.min);
    EXPECT_EQ(value, 0);
    ME_Del(entry);
    ME_Del(range);
}
