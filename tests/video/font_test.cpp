/*
 * Tests bitmap fonts from loading to the drawn pixels. Each test writes a strip of solid blocks as
 * a BMP into the scratch graphics directory, loads it through sfnt_load_fixed or sfnt_load, writes
 * text on a green screen and reads single pixels to see where each glyph landed. Parameter tables
 * cover alignment, the recorded last rectangle and damaged width tables. A font that cannot be
 * loaded ends the process, so those cases run as death tests that match the exit code and the
 * message.
 */
#include "video/font.h"

#include "gfx_dir.h"
#include "video/screen.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

constexpr Rgb WHITE{255, 255, 255};
constexpr Rgb RED{255, 0, 0};
constexpr Rgb BLUE{0, 0, 255};
constexpr Rgb GREEN{0, 255, 0};

constexpr int GLYPH_W = 3;
constexpr int GLYPH_H = 11;

// Glyphs are solid blocks so that their placement can be read off the pixels:
// the space is red, 'B' blue, every other glyph white.
Uint32 glyph_color(const SDL_PixelFormat *format, int code) {
    if (code == ' ')
        return SDL_MapRGB(format, 255, 0, 0);
    if (code == 'B')
        return SDL_MapRGB(format, 0, 0, 255);
    return SDL_MapRGB(format, 255, 255, 255);
}

// Lays the glyphs side by side without gaps, the leftmost standing for code first. The strip is as
// wide as all widths together, so a glyph's offset is the sum of the widths before it.
SDL_Surface *make_strip(int first, const std::vector<int> &widths) {
    int total = 0;
    for (const int w : widths)
        total += w;
    SDL_Surface *strip = ssur_create(total, GLYPH_H, 0);
    int x = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        SDL_Rect glyph{static_cast<Sint16>(x), 0, static_cast<Uint16>(widths[i]), GLYPH_H};
        SDL_FillRect(strip, &glyph, glyph_color(strip->format, first + static_cast<int>(i)));
        x += widths[i];
    }
    return strip;
}

class FontTest : public GfxDirTest {
  protected:
    void SetUp() override {
        GfxDirTest::SetUp();
        // Green is used by no glyph, so a green pixel means that nothing was drawn there.
        SDL_FillRect(sdl_screen, nullptr, SDL_MapRGB(sdl_screen->format, 0, 255, 0));
    }

    // A fixed-width font like the game's: codes 32 to 127.
    BmpFont *load_game_like_font() {
        SDL_Surface *strip =
            make_strip(SFNT_STRIP_FIRST, std::vector<int>(SFNT_STRIP_COUNT, GLYPH_W));
        save_bmp(strip, "fixed.bmp");
        SDL_FreeSurface(strip);
        // The loader gets the bare name, as it looks in the graphics directory itself.
        return sfnt_load_fixed("fixed.bmp", SFNT_STRIP_FIRST, SFNT_STRIP_COUNT, GLYPH_W);
    }

    // A proportional font file: the strip followed by widths, count and first code.
    void write_proportional(const std::string &name, int first, const std::vector<int> &widths,
                            const std::vector<unsigned char> &trailer) {
        SDL_Surface *strip = make_strip(first, widths);
        save_bmp(strip, name);
        SDL_FreeSurface(strip);
        // Appends after the finished picture: the loader finds the width table by counting back
        // from the end of the file.
        std::FILE *file = std::fopen(gfx_path(name).c_str(), "ab");
        ASSERT_NE(file, nullptr);
        std::fwrite(trailer.data(), 1, trailer.size(), file);
        std::fclose(file);
    }

    static std::vector<unsigned char> trailer_of(int first, const std::vector<int> &widths) {
        // One byte per width, then the count and the first code: widths 2, 4, 3 from code 32
        // become 2, 4, 3, 3, 32.
        std::vector<unsigned char> trailer(widths.begin(), widths.end());
        trailer.push_back(static_cast<unsigned char>(widths.size()));
        trailer.push_back(static_cast<unsigned char>(first));
        return trailer;
    }

    static Rgb at(int x, int y) { return pixel_rgb(sdl_screen, x, y); }

    struct PixelWant {
        int x, y;
        Rgb color;
    };

    static void expect_pixels(std::initializer_list<PixelWant> wants) {
        // The position goes into the message because the same check runs for many points.
        for (const PixelWant &want : wants)
            EXPECT_EQ(at(want.x, want.y), want.color) << "at (" << want.x << ", " << want.y << ")";
    }

    static void expect_last_rect(const BmpFont *font, SDL_Rect want) {
        const SDL_Rect last = sfnt_last_rect(font);
        EXPECT_EQ(last.x, want.x);
        EXPECT_EQ(last.y, want.y);
        EXPECT_EQ(last.w, want.w);
        EXPECT_EQ(last.h, want.h);
    }

    // Writes a copy of text, as the game's callers do with fixed messages.
    static void write(BmpFont *font, int x, int y, const char *text, int alpha = 0) {
        // sfnt_write changes the text it is given when a character is missing, so a literal cannot
        // be passed directly. The buffer holds 63 characters; longer text would be cut.
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%s", text);
        EXPECT_EQ(sfnt_write(font, sdl_screen, x, y, buffer, alpha), 0);
    }
};

TEST_F(FontTest, FixedFontCoversItsCodesOnly) {
    BmpFont *font = load_game_like_font();
    EXPECT_EQ(font->align, SFNT_LEFT | SFNT_TOP);
    EXPECT_EQ(font->color, 0xFFFFFF);
    EXPECT_EQ(font->height, GLYPH_H);
    // The last of the 96 glyphs starts after 95 glyphs of 3 pixels, at column 285.
    EXPECT_EQ(font->offsets[95], 95 * GLYPH_W);
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(font->present[code], code >= 32 && code <= 127 ? 1 : 0) << code;
    // Nothing has been written yet, so the recorded area is still empty.
    EXPECT_EQ(sfnt_last_rect(font).w, 0);
    sfnt_free(font);
}

// The text's size w x h is placed at the point (x, y) under align; x0 and y0 are the expected top
// left corner.
struct OriginCase {
    std::int32_t align;
    int x, y, w, h;
    int x0, y0;
};

// No flags act as left and top, and centring wins over right or bottom when both are set. Right
// and bottom subtract the full size: 100 - 21 = 79 and 100 - 11 = 89. The halves of odd sizes
// round differently: 21 wide moves left by 10, from 160 to 150, but 11 high moves up by 6, from
// 100 to 94.
constexpr OriginCase ORIGIN_CASES[] = {
    {SFNT_LEFT | SFNT_TOP, 7, 9, 21, 11, 7, 9},
    {0, 7, 9, 21, 11, 7, 9},
    {SFNT_HCENTER, 160, 0, 21, 11, 150, 0},
    {SFNT_HCENTER | SFNT_RIGHT, 160, 0, 21, 11, 150, 0},
    {SFNT_RIGHT, 100, 0, 21, 11, 79, 0},
    {SFNT_VCENTER, 0, 100, 21, 11, 0, 94},
    {SFNT_VCENTER | SFNT_BOTTOM, 0, 100, 21, 11, 0, 94},
    {SFNT_BOTTOM, 0, 100, 21, 11, 0, 89},
    {SFNT_RIGHT | SFNT_BOTTOM, 319, 236, 21, 11, 298, 225},
};

// GoogleTest finds this by its argument type and uses it to show the case in failure messages;
// without it the raw bytes would be printed.
void PrintTo(const OriginCase &c, std::ostream *os) {
    *os << "align " << c.align << " at (" << c.x << ", " << c.y << ")";
}

class OriginTable : public ::testing::TestWithParam<OriginCase> {};

TEST_P(OriginTable, PlacesTheTextByItsAlignment) {
    const OriginCase c = GetParam();
    // No case expects -1, so a result that was never stored shows up.
    int x0 = -1, y0 = -1;
    sfnt_origin(c.align, c.x, c.y, c.w, c.h, &x0, &y0);
    EXPECT_EQ(x0, c.x0);
    EXPECT_EQ(y0, c.y0);
}

INSTANTIATE_TEST_SUITE_P(Cases, OriginTable, ::testing::ValuesIn(ORIGIN_CASES));

TEST_F(FontTest, CentredTextIsDrawnWhereItsOriginSays) {
    BmpFont *font = load_game_like_font();
    font->align = SFNT_HCENTER | SFNT_VCENTER;
    write(font, 160, 100, "abcdefg"); // 21 pixels wide
    // The text covers columns 150 to 170 and rows 94 to 104. Each edge is checked with its last
    // pixel inside and the first one outside.
    expect_pixels({{149, 100, GREEN},
                   {150, 100, WHITE},
                   {170, 100, WHITE},
                   {171, 100, GREEN},
                   {160, 93, GREEN},
                   {160, 94, WHITE},
                   {160, 104, WHITE},
                   {160, 105, GREEN}});
    sfnt_free(font);
}

TEST_F(FontTest, RightBottomTextEndsLeftOfAndAboveThePoint) {
    BmpFont *font = load_game_like_font();
    font->align = SFNT_RIGHT | SFNT_BOTTOM;
    write(font, 319, 236, "abcdefg");
    // The given point itself stays free: 21 x 11 pixels ending before (319, 236) cover columns 298
    // to 318 and rows 225 to 235.
    expect_pixels({{318, 235, WHITE},
                   {319, 235, GREEN},
                   {318, 236, GREEN},
                   {298, 225, WHITE},
                   {297, 225, GREEN}});
    expect_last_rect(font, {298, 225, 21, 11});
    sfnt_free(font);
}

TEST_F(FontTest, MissingCharactersBecomeSpacesInTheBuffer) {
    BmpFont *font = load_game_like_font();
    // The tab, the byte 1 and the byte 0xE9 lie outside codes 32 to 127; the four other characters
    // are in the font.
    char text[] = "a\tb\x01z\xE9!";
    // Measured before the write, so the width must already count each missing character as a
    // space.
    ASSERT_EQ(sfnt_width(font, text), 7 * GLYPH_W);
    sfnt_write(font, sdl_screen, 0, 0, text, 0);
    EXPECT_STREQ(text, "a b z !");
    // The replaced characters stand at places 1, 3 and 5; adding 1 picks the middle column of each
    // 3-pixel glyph.
    for (const int glyph : {1, 3, 5})
        EXPECT_EQ(at(glyph * GLYPH_W + 1, 5), RED) << glyph;
    EXPECT_EQ(at(1, 5), WHITE);

    // The buffer now holds real spaces, and a second write must draw the same and change nothing
    // more.
    sfnt_write(font, sdl_screen, 0, 20, text, 0);
    EXPECT_STREQ(text, "a b z !");
    EXPECT_EQ(at(GLYPH_W + 1, 25), RED);
    sfnt_free(font);
}

TEST_F(FontTest, TextLeftOfTheScreenIsClippedButMeasuredInFull) {
    BmpFont *font = load_game_like_font();
    write(font, -4, 50, "Bab"); // the blue glyph lies wholly outside
    // From -4 the glyphs cover columns -4 to -2, -1 to 1 and 2 to 4, so white starts at the
    // screen's edge and ends before column 5.
    expect_pixels({{0, 50, WHITE}, {4, 50, WHITE}, {5, 50, GREEN}});
    // The corner is moved to column 0 but the width stays 3 x 3 = 9, not the 5 columns that can be
    // seen.
    expect_last_rect(font, {0, 50, 9, GLYPH_H});
    sfnt_free(font);
}

struct LastRectCase {
    std::int32_t align;
    int x, y;
    const char *text;
    SDL_Rect last;
};

// Empty text keeps the font's height with no width. Past the left or top edge only the corner
// moves to 0 and the size stays whole, while the right and bottom edges do cut: from (315, 235)
// just 320 - 315 = 5 columns and 240 - 235 = 5 rows remain. Wholly beyond them the size is 0 x 0
// and the position is kept.
constexpr LastRectCase LAST_RECT_CASES[] = {
    {SFNT_LEFT | SFNT_TOP, 10, 20, "", {10, 20, 0, GLYPH_H}},
    {SFNT_LEFT | SFNT_TOP, -4, -3, "abc", {0, 0, 9, GLYPH_H}},
    {SFNT_LEFT | SFNT_TOP, 315, 235, "abc", {315, 235, 5, 5}},
    {SFNT_LEFT | SFNT_TOP, 400, 300, "abc", {400, 300, 0, 0}},
    {SFNT_HCENTER | SFNT_VCENTER, 160, 100, "abcdefg", {150, 94, 21, GLYPH_H}},
};

void PrintTo(const LastRectCase &c, std::ostream *os) {
    *os << "'" << c.text << "' at (" << c.x << ", " << c.y << ")";
}

// FontTest already brings the GoogleTest base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class LastRectTest : public FontTest, public ::testing::WithParamInterface<LastRectCase> {};

TEST_P(LastRectTest, RecordsTheAreaCutToTheScreen) {
    const LastRectCase c = GetParam();
    BmpFont *font = load_game_like_font();
    font->align = c.align;
    write(font, c.x, c.y, c.text);
    expect_last_rect(font, c.last);
    sfnt_free(font);
}

INSTANTIATE_TEST_SUITE_P(Cases, LastRectTest, ::testing::ValuesIn(LAST_RECT_CASES));

TEST_F(FontTest, FarOffTextDrawsNothing) {
    BmpFont *font = load_game_like_font();
    // Cut to a signed 16-bit coordinate, 65532 becomes -4, and the 18 pixels of text would appear
    // in columns 0 to 13.
    write(font, 65536 - 4, 10, "abcdef"); // would wrap into view in 16 bits
    write(font, 10, 65536 - 4, "abcdef");
    // Row 12 crosses the band of rows 10 to 20 where the first text would show if its position
    // wrapped.
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(at(x, 12), GREEN) << x;
    // The second text, wrapped, would start at column 10 and reach down to row 6, covering this
    // point.
    EXPECT_EQ(at(12, 0), GREEN);
    sfnt_free(font);
}

TEST_F(FontTest, AlphaZeroAndFullAreBothOpaque) {
    BmpFont *font = load_game_like_font();
    write(font, 0, 0, "a", 0);
    EXPECT_EQ(at(1, 1), WHITE);
    // Alpha 0 means a plain write without SDL's blending, not an invisible one; 255 below looks
    // the same but does go through it.
    EXPECT_EQ(font->surf->flags & SDL_SRCALPHA, 0u);

    write(font, 10, 0, "a", 255);
    EXPECT_EQ(at(11, 1), WHITE);
    EXPECT_NE(font->surf->flags & SDL_SRCALPHA, 0u);

    write(font, 20, 0, "a", 128);
    const Rgb half = at(21, 1);
    // At half opacity the white glyph mixes with the green screen, so the pixel can be neither of
    // the two colours.
    EXPECT_NE(half, WHITE);
    EXPECT_NE(half, GREEN);
    sfnt_free(font);
}

TEST_F(FontTest, ProportionalFontReadsItsWidthTrailer) {
    const std::vector<int> widths{2, 4, 3}; // ' ', '!', '"'
    write_proportional("prop.bmp", 32, widths, trailer_of(32, widths));
    BmpFont *font = sfnt_load("prop.bmp");
    EXPECT_EQ(font->first, 32);
    EXPECT_EQ(font->count, 3);
    // Each offset adds up the widths before it: 2 for the second glyph, 2 + 4 = 6 for the third.
    EXPECT_EQ(font->offsets[1], 2);
    EXPECT_EQ(font->offsets[2], 6);
    EXPECT_EQ(font->height, GLYPH_H);
    EXPECT_EQ(font->align, SFNT_LEFT | SFNT_TOP);
    EXPECT_EQ(font->present[31], 0);
    // The three glyphs take codes 32 to 34, so 31 and 35 are the nearest codes that must be
    // absent.
    EXPECT_EQ(font->present[34], 1);
    EXPECT_EQ(font->present[35], 0);
    EXPECT_EQ(sfnt_width(font, "!A\""), 4 + 2 + 3); // 'A' counts as a space

    write(font, 0, 0, "!A\"");
    // The '!' covers columns 0 to 3, the space drawn for 'A' 4 to 5 and the quote mark 6 to 8;
    // column 9 is past the end.
    expect_pixels(
        {{3, 1, WHITE}, {4, 1, RED}, {5, 1, RED}, {6, 1, WHITE}, {8, 1, WHITE}, {9, 1, GREEN}});
    sfnt_free(font);
}

TEST_F(FontTest, FontWithoutASpaceSkipsMissingCharacters) {
    const std::vector<int> widths{2, 4}; // 'A', 'B'
    write_proportional("nospace.bmp", 'A', widths, trailer_of('A', widths));
    BmpFont *font = sfnt_load("nospace.bmp");
    // With no space to fall back on, the '?' takes no width at all: 2 + 4 = 6.
    EXPECT_EQ(sfnt_width(font, "A?B"), 6);
    write(font, 0, 0, "A?B");
    // The blue 'B' starts at column 2, directly after the 'A', so the skipped character leaves no
    // gap.
    expect_pixels({{1, 1, WHITE}, {2, 1, BLUE}, {5, 1, BLUE}, {6, 1, GREEN}});
    sfnt_free(font);
}

// what also becomes part of the test's name, so it may hold only letters, digits and underscores;
// message is a regular expression for the error output.
struct BadTrailerCase {
    const char *what;
    std::vector<unsigned char> trailer;
    const char *message;
};

void PrintTo(const BadTrailerCase &c, std::ostream *os) {
    *os << c.what;
}

class BadTrailerTest : public FontTest, public ::testing::WithParamInterface<BadTrailerCase> {};

TEST_P(BadTrailerTest, EndsTheProgram) {
    const BadTrailerCase &c = GetParam();
    // A strip one glyph of 2 pixels wide: its file is shorter than 257 bytes.
    write_proportional("bad.bmp", 32, {2}, c.trailer);
    // EXPECT_EXIT runs the load in a child process, so its exit does not end the test run.
    EXPECT_EXIT(sfnt_load("bad.bmp"), ::testing::ExitedWithCode(1), c.message);
}

// A count of 255 needs 255 + 2 = 257 bytes before the end, more than the file has. A count of 0
// leaves no glyphs. Two glyphs from code 255 would need code 256. In the last case the single
// width of 3 is more than the 2 columns of the strip; the pattern leaves the picture's height
// open.
const BadTrailerCase BAD_TRAILERS[] = {
    {"CountPastTheStartOfTheFile",
     {255, 32},
     "ERR: sfnt_load: cannot read the glyph widths of 'kolumo/gfx/bad\\.bmp'\n"},
    {"NoGlyphs", {0, 32}, "ERR: sfnt_load: bad glyph table in 'kolumo/gfx/bad\\.bmp'\n"},
    {"CodesPast255", {1, 1, 2, 255}, "ERR: sfnt_load: bad glyph table in 'kolumo/gfx/bad\\.bmp'\n"},
    {"WiderThanTheStrip",
     {3, 1, 32},
     "ERR: sfnt_load: picture 'kolumo/gfx/bad\\.bmp' is 2 x [0-9]+, smaller than 3 x 1\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BadTrailerTest, ::testing::ValuesIn(BAD_TRAILERS),
                         [](const auto &param_info) { return std::string(param_info.param.what); });

TEST_F(FontTest, MissingFontFileEndsTheProgram) {
    // No test picture of this name was written to the scratch directory, so the load fails in the
    // picture loader, before any font check.
    EXPECT_EXIT(sfnt_load_fixed("f_white.bmp", SFNT_STRIP_FIRST, SFNT_STRIP_COUNT, 10),
                ::testing::ExitedWithCode(1),
                "ERR: ssur_load: file 'kolumo/gfx/f_white\\.bmp' not found");
}

} // namespace

namespace {

TEST_F(FontTest, StripOfAnotherSizeThanItsGlyphsIsRefusedBeforeItIsRead) {
    struct Case {
        int w, h;
        const char *message;
    };
    // 96 glyphs of 7 pixels: a strip of exactly 672 x 1 to 672 x 16.
    const std::array<Case, 4> cases{{
        {768, 13, "768 x 13, larger than 672 x 16"},
        {672, 17, "672 x 17, larger than 672 x 16"},
        {671, 13, "671 x 13, smaller than 672 x 1"},
        {1, 13, "1 x 13, smaller than 672 x 1"},
    }};
    // The four cases are too wide, one row too tall, one column too narrow and far too narrow. The
    // message names the limit that was broken: the largest size for the first two, the smallest
    // for the others.
    for (const Case &c : cases) {
        SDL_Surface *strip = ssur_create(c.w, c.h, 0);
        save_bmp(strip, "sized.bmp");
        SDL_FreeSurface(strip);
        EXPECT_EXIT(sfnt_load_fixed("sized.bmp", SFNT_STRIP_FIRST, SFNT_STRIP_COUNT, 7),
                    ::testing::ExitedWithCode(1),
                    std::string("^ERR: sfnt_load: picture 'kolumo/gfx/sized\\.bmp' is ") +
                        c.message + "\n")
            << c.w << " x " << c.h;
    }
    // The lowest and the greatest height allowed must both load, and the font takes its height
    // from the strip.
    for (int h : {1, SFNT_MAX_HEIGHT}) {
        SDL_Surface *strip = ssur_create(672, h, 0);
        save_bmp(strip, "sized.bmp");
        SDL_FreeSurface(strip);
        BmpFont *font = sfnt_load_fixed("sized.bmp", SFNT_STRIP_FIRST, SFNT_STRIP_COUNT, 7);
        EXPECT_EQ(font->height, h);
        sfnt_free(font);
    }
}

TEST_F(FontTest, ProportionalStripTallerThanAFontIsRefused) {
    const std::vector<int> widths{2, 4};
    // The width matches the two glyphs, 2 + 4 = 6, so the height of 17 is the only thing left to
    // refuse.
    SDL_Surface *strip = ssur_create(6, SFNT_MAX_HEIGHT + 1, 0);
    save_bmp(strip, "tall.bmp");
    SDL_FreeSurface(strip);
    std::string bytes = read_file(gfx_path("tall.bmp"));
    // The braces list four single bytes: widths 2 and 4, the count 2 and the first code 32. The
    // table is valid, so the load gets as far as the size check.
    bytes += std::string{2, 4, 2, 32};
    std::FILE *file = std::fopen(gfx_path("tall.bmp").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    EXPECT_EXIT(sfnt_load("tall.bmp"), ::testing::ExitedWithCode(1),
                "^ERR: sfnt_load: picture 'kolumo/gfx/tall\\.bmp' is 6 x 17, larger than 6 x 16\n");
}

TEST_F(FontTest, MissingProportionalFontFileEndsTheProgramWithTheLoadersLine) {
    // The pattern is anchored at its start, so the picture loader's line has to come first, with
    // no message about the width table ahead of it.
    EXPECT_EXIT(sfnt_load("absent.bmp"), ::testing::ExitedWithCode(1),
                "^ERR: ssur_load: file 'kolumo/gfx/absent\\.bmp' not found or not enough "
                "memory\n");
}

} // namespace
