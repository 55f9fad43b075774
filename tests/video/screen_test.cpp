/*
 * Checks the making of surfaces, the loading of pictures, the window icon, and the start of SDL
 * and its video mode. Most tests on ScreenTest put a small BMP into the temporary kolumo/gfx, load
 * it by its bare name, and look at the surface, its pixels or the text on stderr. Where a failure
 * ends the program, the call runs in a child process whose exit code and message are matched. The
 * sdl_init() tests use no fixture, as they start SDL themselves.
 */
#include "video/screen.h"

#include "damaged_bmps.h"
#include "gfx_dir.h"
#include "support/bmp_bytes.h"
#include "video/blit.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Set in a test: SDL has no video information to give.
bool no_video_information = false;

} // namespace

// The linker's --wrap option sends calls of SDL_GetVideoInfo to the __wrap_ function and gives
// this name to SDL's own. Without that option for this function the test program does not link.
extern "C" const SDL_VideoInfo *__real_SDL_GetVideoInfo();

extern "C" const SDL_VideoInfo *__wrap_SDL_GetVideoInfo() {
    return no_video_information ? nullptr : __real_SDL_GetVideoInfo();
}

namespace {

constexpr Rgb GREEN{0, 255, 0};

// text as a death test's pattern matches it literally.
std::string escaped(const std::string &text) {
    // A backslash goes in front of each character that is special in a regular expression: a.b
    // becomes a\.b, which no longer matches axb.
    std::string out;
    for (char c : text) {
        if (std::string("\\.^$|()[]{}*+?").find(c) != std::string::npos)
            out += '\\';
        out += c;
    }
    return out;
}
constexpr Rgb RED{255, 0, 0};

class ScreenTest : public GfxDirTest {
  protected:
    // A 4 x 2 surface: left half black, right half red.
    static SDL_Surface *half_red() {
        // The surface goes to the caller, who has to free it. Its layout matters:
        // expect_program_surface() looks for black in columns 0 and 1 and red in 2 and 3.
        SDL_Surface *surface = ssur_create(4, 2, 0);
        SDL_Rect right{2, 0, 2, 2};
        SDL_FillRect(surface, nullptr, 0);
        SDL_FillRect(surface, &right, SDL_MapRGB(surface->format, 255, 0, 0));
        return surface;
    }

    // Blits the surface onto a green screen at (10, 10).
    static void blit_on_green(SDL_Surface *surface) {
        SDL_FillRect(sdl_screen, nullptr, SDL_MapRGB(sdl_screen->format, 0, 255, 0));
        // ssur_blit() takes no arguments: source, target and both rectangles are globals and must
        // be set before the call. The target rectangle gives a position and leaves its size at 0.
        src_surf = surface;
        src_rect = {0, 0, static_cast<Uint16>(surface->w), static_cast<Uint16>(surface->h)};
        dst_surf = sdl_screen;
        dst_rect = {10, 10, 0, 0};
        ssur_blit();
    }

    // Takes a surface with the pixels of half_red(). A null surface ends this helper alone, not
    // the test that called it.
    static void expect_program_surface(SDL_Surface *surface) {
        ASSERT_NE(surface, nullptr);
        const SDL_PixelFormat *mine = surface->format, *screen = sdl_screen->format;
        EXPECT_EQ(mine->BitsPerPixel, screen->BitsPerPixel);
        EXPECT_EQ(mine->Rmask, screen->Rmask);
        EXPECT_EQ(mine->Gmask, screen->Gmask);
        EXPECT_EQ(mine->Bmask, screen->Bmask);
        EXPECT_EQ(mine->Amask, screen->Amask);
        // Black has to be see-through by the colour key, without alpha blending for the surface as
        // a whole.
        EXPECT_EQ(surface->flags & SDL_SRCALPHA, 0u);
        EXPECT_NE(surface->flags & SDL_SRCCOLORKEY, 0u);
        EXPECT_EQ(mine->colorkey, 0u);
        blit_on_green(surface);
        // The picture starts at (10, 10), so its black columns land on 10 and 11 and leave the
        // green, and its red ones land on 12 and 13.
        EXPECT_EQ(pixel_rgb(sdl_screen, 10, 10), GREEN); // black is see-through
        EXPECT_EQ(pixel_rgb(sdl_screen, 11, 11), GREEN);
        EXPECT_EQ(pixel_rgb(sdl_screen, 12, 10), RED);
        EXPECT_EQ(pixel_rgb(sdl_screen, 13, 11), RED);
    }
};

TEST_F(ScreenTest, CreatedSurfaceHasTheScreenFormatAndABlackKey) {
    SDL_Surface *surface = half_red();
    expect_program_surface(surface);
    SDL_FreeSurface(surface);
}

TEST_F(ScreenTest, LoadedPictureHasTheScreenFormatAndABlackKey) {
    SDL_Surface *picture = half_red();
    // Saved and loaded again, so the format and key checked below come from ssur_load() and not
    // from ssur_create().
    save_bmp(picture, "half.bmp");
    SDL_FreeSurface(picture);
    SDL_Surface *loaded = ssur_load("half.bmp", 0);
    expect_program_surface(loaded);
    SDL_FreeSurface(loaded);
}

TEST_F(ScreenTest, OptionalMissingPictureIsReportedAndNull) {
    ::testing::internal::CaptureStderr();
    // SSUR_OPTIONAL turns a failure into a null result with a line on stderr; with 0 the same
    // failure ends the program.
    EXPECT_EQ(ssur_load("nothing.bmp", SSUR_OPTIONAL), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "ERR: ssur_load: file 'kolumo/gfx/nothing.bmp' not found or not enough memory\n");
}

TEST_F(ScreenTest, UnreadablePictureIsLikeAMissingOne) {
    const std::string not_bmp = gfx_path("text.bmp");
    std::FILE *file = std::fopen(not_bmp.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("no picture here", file);
    std::fclose(file);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ssur_load("text.bmp", SSUR_OPTIONAL), nullptr);
    // The path is what is checked here; the words after it are left open.
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("'kolumo/gfx/text.bmp'"),
              std::string::npos);
}

TEST_F(ScreenTest, MissingPictureEndsTheProgram) {
    // The exit happens in a child process, so the test itself goes on. The expected text is a
    // regular expression, hence the escaped dot.
    EXPECT_EXIT(ssur_load("back.bmp", 0), ::testing::ExitedWithCode(1),
                "ERR: ssur_load: file 'kolumo/gfx/back\\.bmp' not found or not enough memory\n");
}

TEST_F(ScreenTest, DamagedPictureEndsTheProgramWithTheLoadersMessage) {
    for (const DamagedBmp &damaged : DAMAGED_BMPS) {
        ASSERT_TRUE(damaged.bmp.write(gfx_path("back.bmp"))) << damaged.what;
        // The ^ and $ pin down the whole of stderr: the loader's one line and nothing before or
        // after it.
        EXPECT_EXIT(ssur_load("back.bmp", 0), ::testing::ExitedWithCode(1),
                    std::string("^ERR: ssur_load: file 'kolumo/gfx/back\\.bmp' ") +
                        escaped(damaged.fault) + "\n$")
            << damaged.what;
    }
}

TEST_F(ScreenTest, OptionalDamagedPictureIsReportedAndNull) {
    // 2049 is 0x0801: read by its low byte alone it would pass for a depth of 1, which is a valid
    // one.
    ASSERT_TRUE((BmpBytes{.bits = 2049, .cut = 66}.write(gfx_path("title.bmp"))));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ssur_load("title.bmp", SSUR_OPTIONAL), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              std::string("ERR: ssur_load: file 'kolumo/gfx/title.bmp' ") + UNSUPPORTED + "\n");
}

TEST_F(ScreenTest, AnIconThatCannotBeReadIsOneWarningAndTheProgramGoesOn) {
    // One text serves for a missing, a damaged and a too large icon. In each case sdl_set_icon()
    // has to return, as the calls below run in the test's own process.
    const std::string warning = "the window has no icon: 'kolumo/gfx/icon.bmp' cannot be read\n";
    ::testing::internal::CaptureStderr();
    sdl_set_icon("icon.bmp");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), warning) << "missing";
    for (const DamagedBmp &damaged : DAMAGED_BMPS) {
        ASSERT_TRUE(damaged.bmp.write(gfx_path("icon.bmp"))) << damaged.what;
        ::testing::internal::CaptureStderr();
        sdl_set_icon("icon.bmp");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), warning) << damaged.what;
    }
    // A width of 300 is more than an icon may have, so this picture is refused for its size and
    // not for damage.
    ASSERT_TRUE((BmpBytes{.width = 300, .height = 8}.write(gfx_path("icon.bmp"))));
    ::testing::internal::CaptureStderr();
    sdl_set_icon("icon.bmp");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), warning) << "too large";
}

TEST_F(ScreenTest, TheGamesIconIsTakenWithoutAWord) {
    copy_game_pictures();
    ::testing::internal::CaptureStderr();
    sdl_set_icon("icon.bmp");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // Read once more on its own, as the test gets no surface back from sdl_set_icon().
    SDL_Surface *icon = ssur_read("icon.bmp", SSUR_ANY_SIZE);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->w, 64);
    EXPECT_EQ(icon->h, 64);
    SDL_FreeSurface(icon);
}

TEST_F(ScreenTest, SmallestPictureOfEachDepthLoads) {
    for (std::uint16_t bits : {1, 4, 8, 16, 24, 32}) {
        // A palette has 4 bytes for each of its 2^bits colours, so 4u << bits gives 8, 64 and 1024
        // bytes for 1, 4 and 8 bits; deeper pictures have none.
        ASSERT_TRUE((BmpBytes{.bits = bits, .palette_bytes = bits <= 8 ? 4u << bits : 0}.write(
            gfx_path("dot.bmp"))));
        SDL_Surface *loaded = ssur_load("dot.bmp", 0);
        ASSERT_NE(loaded, nullptr) << bits;
        EXPECT_EQ(loaded->w, 1);
        EXPECT_EQ(loaded->h, 1);
        SDL_FreeSurface(loaded);
    }
}

TEST_F(ScreenTest, PalettePictureIsDrawnInItsOwnColoursWhateverItsHeaderSize) {
    // Entry 0 blue, entry 1 red, and every pixel shows entry 1; a palette read
    // from the wrong place would give black.
    const std::vector<std::uint8_t> palette{255, 0, 0, 0, 0, 0, 255, 0};
    // The palette follows the info header, so each header size moves it. The pixel byte repeats
    // entry 1 at each depth: 0xFF is eight 1-bit pixels, 0x11 two 4-bit ones, and 1 a single 8-bit
    // one.
    for (std::uint32_t info : {40u, 56u, 64u, 108u, 124u})
        for (const auto &[bits, pixel] :
             std::array<std::array<std::uint8_t, 2>, 3>{{{1, 0xFF}, {4, 0x11}, {8, 1}}}) {
            ASSERT_TRUE((BmpBytes{.width = 3,
                                  .height = 2,
                                  .bits = bits,
                                  .colours = 2,
                                  .info_size = info,
                                  .palette = palette,
                                  .pixel = pixel}
                             .write(gfx_path("palette.bmp"))));
            SDL_Surface *loaded = ssur_load("palette.bmp", 0);
            ASSERT_NE(loaded, nullptr) << info;
            EXPECT_EQ(pixel_rgb(loaded, 0, 0), RED) << info << " bytes, " << int{bits} << " bits";
            // (2, 1) is the far corner of the 3 x 2 picture, so both rows are looked at.
            EXPECT_EQ(pixel_rgb(loaded, 2, 1), RED) << info << " bytes, " << int{bits} << " bits";
            SDL_FreeSurface(loaded);
        }
}

TEST_F(ScreenTest, OnlyARegularFileIsReadAsAPictureAndTheLineSaysWhatIsThere) {
    ASSERT_TRUE((BmpBytes{}.write(gfx_path("dot.bmp"))));
    // A link to a regular file is followed and loads. Its target is relative to the directory the
    // link is in.
    ASSERT_EQ(symlink("dot.bmp", gfx_path("link.bmp").c_str()), 0);
    SDL_Surface *linked = ssur_load("link.bmp", 0);
    ASSERT_NE(linked, nullptr);
    SDL_FreeSurface(linked);
    // A plain open of a FIFO for reading waits for a writer, and none comes here, so the loader
    // must find out the kind of file without waiting.
    ASSERT_EQ(mkfifo(gfx_path("fifo.bmp").c_str(), 0666), 0);
    ASSERT_EQ(mkdir(gfx_path("folder.bmp").c_str(), 0700), 0);
    // What lies behind the link counts: this one leads to a device whose data never ends, so
    // reading to the end would not finish.
    ASSERT_EQ(symlink("/dev/zero", gfx_path("zero.bmp").c_str()), 0);
    ASSERT_EQ(symlink("nowhere.bmp", gfx_path("dangling.bmp").c_str()), 0);
    ASSERT_TRUE((BmpBytes{.width = 4, .height = 4, .cut = 60}.write(gfx_path("cut.bmp"))));
    ASSERT_TRUE(
        (BmpBytes{.bits = 8, .compression = 1, .palette_bytes = 1024}.write(gfx_path("rle.bmp"))));
    // A link to nowhere gets words of its own, while a name that is simply absent keeps the
    // general ones.
    const std::array<std::array<const char *, 2>, 7> cases{{
        {"fifo.bmp", "is a FIFO, not a regular file"},
        {"folder.bmp", "is a directory, not a regular file"},
        {"zero.bmp", "is a character device, not a regular file"},
        {"dangling.bmp", "is a link that leads nowhere"},
        {"cut.bmp", "is cut short"},
        {"rle.bmp", "is compressed; only uncompressed pictures are read"},
        {"absent.bmp", "not found or not enough memory"},
    }};
    for (const auto &[name, why] : cases)
        // An open that blocked would meet the alarm and fail the case.
        EXPECT_EXIT(
            {
                alarm(10);
                ssur_load(name, 0);
            },
            ::testing::ExitedWithCode(1),
            std::string("^ERR: ssur_load: file 'kolumo/gfx/") + escaped(name) + "' " +
                escaped(why) + "\n$")
            << name;
}

// Each kind of picture both libraries read, drawn in the colours its header
// gives, and kinds one library reads otherwise or not at all, refused alike.
TEST_F(ScreenTest, PictureKindsAreDrawnInTheirOwnColoursOrRefusedTheSameOnBothLibraries) {
    // BMP masks are 32-bit numbers, low byte first, for red, green and blue in turn: 0x00, 0xF8,
    // 0, 0 is the red mask 0xF800.
    const std::vector<std::uint8_t> masks_565{0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
    const std::vector<std::uint8_t> masks_555{0x00, 0x7C, 0, 0, 0xE0, 0x03, 0, 0, 0x1F, 0, 0, 0};
    const std::vector<std::uint8_t> masks_444{0x00, 0x0F, 0, 0, 0xF0, 0, 0, 0, 0x0F, 0, 0, 0};
    const std::vector<std::uint8_t> masks_888{0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0};
    const std::vector<std::uint8_t> masks_bgr{0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0};
    // Bytes a library that took them for colour masks would draw wrong with.
    const std::vector<std::uint8_t> gap = masks_565;
    struct Case {
        const char *what;
        BmpBytes bmp;
        Rgb colour;          // of every pixel, when read
        const char *refused; // else the line's words
    };
    constexpr Rgb BLUE{0, 0, 255};
    // Compression 3 announces colour masks. Without it, 12 bytes in the same place mean nothing
    // and the usual layout applies: the pixel 0x00, 0x7C is 0x7C00, full red in 5-5-5. Taken as
    // 5-6-5 it would be a weaker red with green in it, so a wrong choice of layout shows.
    const std::array<Case, 11> cases{{
        {"16-bit 5-5-5", {.bits = 16, .pixels = {0x00, 0x7C}}, RED, nullptr},
        {"16-bit 5-5-5 with 12 bytes before its pixels",
         {.bits = 16, .palette = gap, .pixels = {0x00, 0x7C}},
         RED,
         nullptr},
        {"16-bit 5-6-5 masks",
         {.bits = 16, .compression = 3, .palette = masks_565, .pixels = {0xE0, 0x07}},
         GREEN,
         nullptr},
        {"16-bit 5-5-5 masks",
         {.bits = 16, .compression = 3, .palette = masks_555, .pixels = {0x1F, 0x00}},
         BLUE,
         nullptr},
        {"16-bit 4-4-4 masks",
         {.bits = 16, .compression = 3, .palette = masks_444, .pixels = {0x00, 0x0F}},
         {},
         UNSUPPORTED},
        {"24-bit with 12 bytes before its pixels",
         {.bits = 24, .palette = gap, .pixels = {0x00, 0x00, 0xFF}},
         RED,
         nullptr},
        {"32-bit 8-8-8", {.bits = 32, .pixels = {0x00, 0xFF, 0x00, 0x00}}, GREEN, nullptr},
        {"32-bit 8-8-8 with 12 bytes before its pixels",
         {.bits = 32, .palette = gap, .pixels = {0xFF, 0x00, 0x00, 0x00}},
         BLUE,
         nullptr},
        {"32-bit 8-8-8 masks",
         {.bits = 32, .compression = 3, .palette = masks_888, .pixels = {0x00, 0x00, 0xFF, 0x00}},
         RED,
         nullptr},
        {"32-bit masks in another order",
         {.bits = 32, .compression = 3, .palette = masks_bgr, .pixels = {0x00, 0x00, 0xFF, 0x00}},
         {},
         UNSUPPORTED},
        {"RLE8",
         {.bits = 8, .compression = 1, .palette_bytes = 1024},
         {},
         "is compressed; only uncompressed pictures are read"},
    }};
    for (const Case &c : cases) {
        // A width of 3 gives rows that need padding to a multiple of 4 bytes: 6 bytes become 8 at
        // 16 bits, and 9 become 12 at 24.
        BmpBytes bmp = c.bmp;
        bmp.width = 3;
        bmp.height = 2;
        ASSERT_TRUE(bmp.write(gfx_path("kind.bmp"))) << c.what;
        ::testing::internal::CaptureStderr();
        // Optional, so that a refusal comes back as null in this process and the loop can go on.
        SDL_Surface *loaded = ssur_load("kind.bmp", SSUR_OPTIONAL);
        const std::string err = ::testing::internal::GetCapturedStderr();
        if (c.refused) {
            EXPECT_EQ(loaded, nullptr) << c.what;
            EXPECT_EQ(err,
                      std::string("ERR: ssur_load: file 'kolumo/gfx/kind.bmp' ") + c.refused + "\n")
                << c.what;
            continue;
        }
        ASSERT_NE(loaded, nullptr) << c.what << ": " << err;
        EXPECT_EQ(pixel_rgb(loaded, 0, 0), c.colour) << c.what;
        EXPECT_EQ(pixel_rgb(loaded, 2, 1), c.colour) << c.what;
        SDL_FreeSurface(loaded);
    }
}

TEST_F(ScreenTest, PictureOutsideItsRolesSizesIsRefusedInTheRolesLine) {
    struct Case {
        BmpBytes bmp;
        const char *message; // after "ERR: role: picture 'kolumo/gfx/sized.bmp' is "
    };
    // Least width and height, then greatest width and height. The bounds themselves are allowed,
    // as the 6 x 2 and 8 x 4 pictures below show.
    constexpr SsurSizes sizes{6, 2, 8, 4};
    // One side out of range is enough. A negative height in a BMP means rows stored from the top
    // down, so -5 counts as 5 and is too large.
    const std::array<Case, 4> cases{{{{.width = 5, .height = 3}, "5 x 3, smaller than 6 x 2\n"},
                                     {{.width = 6, .height = 1}, "6 x 1, smaller than 6 x 2\n"},
                                     {{.width = 9, .height = 3}, "9 x 3, larger than 8 x 4\n"},
                                     {{.width = 8, .height = -5}, "8 x 5, larger than 8 x 4\n"}}};
    for (const Case &c : cases) {
        ASSERT_TRUE(c.bmp.write(gfx_path("sized.bmp")));
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(ssur_load_sized("sized.bmp", SSUR_OPTIONAL, sizes, "role"), nullptr);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  std::string("ERR: role: picture 'kolumo/gfx/sized.bmp' is ") + c.message);
    }
    for (const BmpBytes &fits :
         {BmpBytes{.width = 6, .height = 2}, BmpBytes{.width = 8, .height = 4}}) {
        ASSERT_TRUE(fits.write(gfx_path("sized.bmp")));
        SDL_Surface *loaded = ssur_load_sized("sized.bmp", 0, sizes, "role");
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->w, fits.width);
        SDL_FreeSurface(loaded);
    }
    ASSERT_TRUE((BmpBytes{.width = 9}.write(gfx_path("sized.bmp"))));
    // 9 x 1 is too wide and too low at once: the lower bounds are reported before the upper ones.
    EXPECT_EXIT(ssur_load_sized("sized.bmp", 0, sizes, "role"), ::testing::ExitedWithCode(1),
                "^ERR: role: picture 'kolumo/gfx/sized\\.bmp' is 9 x 1, smaller than 6 x 2\n");
}

TEST_F(ScreenTest, PathIsFormedInTheDataDirectory) {
    char path[512];
    ASSERT_TRUE(ssur_path(path, sizeof path, "title.bmp"));
    EXPECT_STREQ(path, "kolumo/gfx/title.bmp");
    // kolumo/gfx/ has 11 characters and title.bmp has 9, so with the terminating null the path
    // needs 21 bytes; a size of 20 must be refused.
    char tight[21];
    EXPECT_TRUE(ssur_path(tight, sizeof tight, "title.bmp")); // 20 characters and the end
    EXPECT_FALSE(ssur_path(tight, sizeof tight - 1, "title.bmp"));
}

TEST_F(ScreenTest, OpenReadsAFileOfTheDataDirectoryAndMissesAnAbsentOne) {
    ASSERT_TRUE((BmpBytes{}.write(gfx_path("dot.bmp"))));
    std::FILE *file = ssur_open("dot.bmp");
    ASSERT_NE(file, nullptr);
    // 'B' is a BMP's first byte, so the stream is handed over at the start of the file. The caller
    // closes it.
    EXPECT_EQ(std::fgetc(file), 'B');
    std::fclose(file);
    EXPECT_EQ(ssur_open("absent.bmp"), nullptr);
}

TEST_F(ScreenTest, NameTooLongForAPathCannotBeLoaded) {
    // With the directory in front the path has 611 characters. The message must still carry the
    // whole name, so it cannot be printed from a shortened path.
    const std::string name(600, 'a');
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ssur_load(name.c_str(), SSUR_OPTIONAL), nullptr);
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("'kolumo/gfx/" + name + "'"), std::string::npos);
}

TEST_F(ScreenTest, SetVideoModeGivesTheScreen) {
    ASSERT_EQ(sdl_setvideomode(320, 240, 16, 0), 0);
    ASSERT_NE(sdl_screen, nullptr);
    // The screen is SDL's own video surface and not a copy of it, so it belongs to SDL and is not
    // freed here.
    EXPECT_EQ(sdl_screen, SDL_GetVideoSurface());
    EXPECT_EQ(sdl_screen->w, 320);
    EXPECT_EQ(sdl_screen->h, 240);
    // The depth SDL offers for the mode: the dummy driver of the compatibility
    // library over SDL 2 offers its desktop's 32 bits for every depth.
    EXPECT_EQ(sdl_screen->format->BitsPerPixel, SDL_VideoModeOK(320, 240, 16, 0));
}

TEST_F(ScreenTest, ModeSdlCannotSetEndsTheProgram) {
    // The dummy driver offers the mode but has no OpenGL; SDL's reason follows
    // in its own words.
    EXPECT_EXIT(sdl_setvideomode(320, 240, 16, SDL_OPENGL), ::testing::ExitedWithCode(1),
                "^ERR: sdl_setvideomode: .+");
}

// Two lines tell of the rejected mode and of the second try, in this order, before the line that
// ends the program.
TEST_F(ScreenTest, RejectedModeIsReportedAndTriedAtDepth16) {
    // Wider than SDL 2 takes and of a depth the classic library does not know;
    // without OpenGL the try at depth 16 fails too.
    EXPECT_EXIT(sdl_setvideomode(100000, 240, 7, SDL_OPENGL), ::testing::ExitedWithCode(1),
                "^ERR: SDL_VideoModeOK says mode 100000x240x7 is invalid\\.\\.\\.\n"
                "trying to emulate with 16 bits depth\n"
                "ERR: sdl_setvideomode: .+");
}

TEST(SdlNoDisplay, IsATextModeOrInvisibleDriverSdlChoseByItself) {
    struct Case {
        const char *chosen, *requested;
        bool no_display;
    };
    // The text-mode and invisible drivers count as no display unless they were asked for by name,
    // and an empty request is the same as none, as the second aalib case shows. fbcon is no such
    // driver, so SDL may choose it by itself.
    const std::array<Case, 10> cases{{{"aalib", nullptr, true},
                                      {"caca", nullptr, true},
                                      {"offscreen", nullptr, true},
                                      {"offscreen", "offscreen", false},
                                      {"aalib", "", true},
                                      {"aalib", "aalib", false},
                                      {"caca", "caca", false},
                                      {"fbcon", nullptr, false},
                                      {"x11", nullptr, false},
                                      {"dummy", "dummy", false}}};
    for (const Case &c : cases)
        EXPECT_EQ(sdl_no_display(c.chosen, c.requested), c.no_display)
            << c.chosen << " for " << (c.requested ? c.requested : "(unset)");
}

TEST(SdlInitTest, NoVideoInformationEndsWithOneLine) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The flag is set in the child process alone, so the test needs no resetting of it.
    EXPECT_EXIT(
        {
            no_video_information = true;
            sdl_init(SDL_INIT_VIDEO);
        },
        ::testing::ExitedWithCode(1), "^ERR: sdl_init: SDL gives no video information\n$");
}

TEST(SdlInitTest, StartsSdlWithUnicodeAndNoScreen) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The pointer is made non-null beforehand, so that the null after sdl_init() shows that it was
    // cleared there.
    static SDL_Surface stale{};
    sdl_screen = &stale;
    sdl_init(SDL_INIT_VIDEO);
    EXPECT_EQ(sdl_screen, nullptr);
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    // -1 asks for the state without changing it, and 1 means that key events carry their
    // characters.
    EXPECT_EQ(SDL_EnableUNICODE(-1), 1);
    // Without a fixture the test has to shut SDL down itself.
    SDL_Quit();
}

} // namespace
