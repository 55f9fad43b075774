/*
 * Checks the host layer's dealings with SDL surfaces, pictures and key codes. A small BMP built in
 * memory goes through both picture readers, and the two surfaces are compared with each other. The
 * surface tests rely on SdlTest's set-up, while the key test uses no fixture.
 */
#include "video/host.h"

#include "support/bmp_bytes.h"
#include "support/sdl_support.h"
#include "video/screen.h"

#include <cstdio>
#include <vector>

namespace {

// A 2 x 1 picture: a black pixel and a grey one (every byte 0x80 after it).
std::vector<std::uint8_t> two_pixels() {
    BmpBytes bmp;
    bmp.width = 2;
    std::vector<std::uint8_t> bytes = bmp.bytes();
    // Of the last five bytes the first three become 0x80, the second pixel, and the last two 0,
    // the padding that brings a row of 6 colour bytes to 8.
    for (std::size_t i = bytes.size() - 5; i < bytes.size(); ++i)
        bytes[i] = i < bytes.size() - 2 ? 0x80 : 0;
    return bytes;
}

TEST_F(SdlTest, KeySwitchesTheTransparentColourOnAndOff) {
    SDL_Surface *surface = ssur_create(2, 2, 0);
    const Uint32 grey = SDL_MapRGB(surface->format, 128, 128, 128);
    host_set_key(surface, true, grey);
    EXPECT_NE(surface->flags & SDL_SRCCOLORKEY, 0u);
    EXPECT_EQ(surface->format->colorkey, grey);
    host_set_key(surface, false, 0);
    EXPECT_EQ(surface->flags & SDL_SRCCOLORKEY, 0u);
    SDL_FreeSurface(surface);
}

TEST_F(SdlTest, PictureIsReadFromBytesAndFromAnOpenFile) {
    const std::vector<std::uint8_t> bytes = two_pixels();
    SDL_Surface *from_bytes = host_read_bmp_bytes(bytes.data(), bytes.size());
    ASSERT_NE(from_bytes, nullptr);
    EXPECT_EQ(from_bytes->w, 2);
    EXPECT_EQ(from_bytes->h, 1);
    std::FILE *file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    // Writing leaves the position at the end, so without this the reader would find no bytes.
    std::rewind(file);
    SDL_Surface *from_file = host_read_bmp_file(file);
    // The test closes the stream, and does so before it looks at the surface.
    std::fclose(file);
    ASSERT_NE(from_file, nullptr);
    EXPECT_EQ(from_file->w, 2);
    EXPECT_EQ(pixel_rgb(from_file, 1, 0), pixel_rgb(from_bytes, 1, 0));
    SDL_FreeSurface(from_bytes);
    SDL_FreeSurface(from_file);
}

TEST_F(SdlTest, BytesThatAreNoPictureGiveNull) {
    // 0x55 in front is not the 'BM' a BMP starts with.
    const std::vector<std::uint8_t> junk(64, 0x55);
    EXPECT_EQ(host_read_bmp_bytes(junk.data(), junk.size()), nullptr);
}

TEST_F(SdlTest, AlphaIsKnownOnlyOnceSetAtThatOpacity) {
    SDL_Surface *surface = ssur_create(1, 1, 0);
    EXPECT_FALSE(host_alpha_is(surface, 128));
    SDL_SetAlpha(surface, SDL_SRCALPHA, 128);
    EXPECT_TRUE(host_alpha_is(surface, 128));
    EXPECT_FALSE(host_alpha_is(surface, 129));
    SDL_FreeSurface(surface);
}

TEST(HostKeyCode, IsSdlsOwnNumbering) {
    // 0 and SDLK_LAST - 1 are the two ends of the range.
    for (const int key :
         {0, int{'a'}, int{SDLK_ESCAPE}, int{SDLK_UP}, int{SDLK_LEFT}, SDLK_LAST - 1})
        EXPECT_EQ(host_key_code(key), key);
    EXPECT_EQ(HOST_KEY_LAST, INPUT_KEY_COUNT);
}

} // namespace
