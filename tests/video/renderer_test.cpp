/*
 * Checks when the program asks SDL for software rendering. The decision is split into two plain
 * functions, one judging the library version and one weighing library, video driver and
 * environment, so both can be tested from tables without a display. renderer_pick, which works on
 * the running SDL and the real environment, is tested last.
 */
#include "video/renderer.h"

#include "support/sdl_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

namespace {

TEST(RendererCompatLibrary, VersionsFrom1250AreTheCompatibilityLibrary) {
    struct Case {
        SDL_version linked;
        bool compat;
    };
    constexpr std::array<Case, 5> cases{{{{1, 2, 15}, false},
                                         {{1, 2, 49}, false},
                                         {{1, 2, 50}, true},
                                         {{1, 2, 60}, true},
                                         {{2, 0, 60}, false}}};
    for (const Case &c : cases)
        EXPECT_EQ(renderer_compat_library(c.linked), c.compat) << int{c.linked.patch};
}

// All conditions must hold at once. The driver's name is compared without regard to case, and any
// non-empty value in either variable counts as the player's choice, even "software" or "0".
TEST(RendererWantsSoftware, OnlyOnTheCompatibilityLibraryOnX11WhenThePlayerChoseNothing) {
    struct Case {
        bool compat;
        const char *driver;
        RendererEnvironment environment;
        bool software;
    };
    const std::array<Case, 13> cases{{
        {true, "x11", {nullptr, nullptr}, true},
        {true, "X11", {nullptr, nullptr}, true},
        {true, "x11", {"", ""}, true}, // set but empty: no choice
        {false, "x11", {nullptr, nullptr}, false},
        {true, "KMSDRM", {nullptr, nullptr}, false},
        {true, "wayland", {nullptr, nullptr}, false},
        {true, "dummy", {nullptr, nullptr}, false},
        {true, "", {nullptr, nullptr}, false},
        {true, nullptr, {nullptr, nullptr}, false},
        {true, "x11", {"opengl", nullptr}, false},
        {true, "x11", {"software", nullptr}, false},
        {true, "x11", {nullptr, "1"}, false},
        {true, "x11", {nullptr, "0"}, false},
    }};
    // Null strings are replaced before printing, since streaming a null char pointer is undefined.
    for (const Case &c : cases)
        EXPECT_EQ(renderer_wants_software(c.compat, c.driver, c.environment), c.software)
            << c.compat << " " << (c.driver ? c.driver : "(null)") << " "
            << (c.environment.render_driver ? c.environment.render_driver : "(null)") << " "
            << (c.environment.framebuffer_acceleration ? c.environment.framebuffer_acceleration
                                                       : "(null)");
}

class RendererPick : public SdlTest {};

TEST_F(RendererPick, TheDummyDriverKeepsTheLibrarysDefault) {
    // With both variables gone, no choice of the player's can be the reason for the result.
    unsetenv("SDL_RENDER_DRIVER");
    unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
    EXPECT_FALSE(renderer_pick());
    // A refusal must also leave the environment as it was, not just return false.
    EXPECT_EQ(std::getenv("SDL_RENDER_DRIVER"), nullptr);
    EXPECT_EQ(std::getenv("SDL_FRAMEBUFFER_ACCELERATION"), nullptr);
}

} // namespace
