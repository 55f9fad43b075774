/*
 * Checks which environment variables the program sets for the SDL library, and that a player's own
 * values win over them. The deciding functions take a lookup function, so the tables feed them a
 * FakeEnv through lookup() and the fake pointer, which has to be set first. Their result, a
 * LibSettings, becomes one string in listed() for comparison. The last two tests use the real
 * environment of the process, where lib_set() applies settings and lib_unset_own() takes them
 * back, and they clear the variables they touched.
 */
#include "video/libsettings.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The environment of a case: at most two variables.
struct FakeEnv {
    // A null name marks an unused slot, so {} is an environment with nothing set.
    const char *name[2];
    const char *value[2];
};
// A lookup function receives just a name, so the current case reaches it through this pointer. It
// must point at a FakeEnv before lookup() is called, which reads it without a null check.
const FakeEnv *fake = nullptr;

// Answers like getenv(): null for a variable that is not set, but an empty string for one set to
// nothing. The cases rely on that difference.
const char *lookup(const char *name) {
    for (int i = 0; i < 2; ++i)
        if (fake->name[i] && std::strcmp(fake->name[i], name) == 0)
            return fake->value[i];
    return nullptr;
}

// Writes name=value pairs in the order of the items, each followed by a space, so the order is
// compared too. No settings give an empty string.
std::string listed(const LibSettings &settings) {
    std::string text;
    for (std::size_t i = 0; i < settings.count; ++i)
        text += std::string(settings.items[i].name) + "=" + settings.items[i].value.data() + " ";
    return text;
}

TEST(LibSettings, OnlyTheCompatibilityLibraryNumbersItselfFromFifty) {
    // 1.2.49 is still classic and 1.2.50 is the first match, while 2.0.60 is none however high its
    // last number is.
    EXPECT_FALSE(lib_is_compat(1, 2, 15));
    EXPECT_FALSE(lib_is_compat(1, 2, 49));
    EXPECT_TRUE(lib_is_compat(1, 2, 50));
    EXPECT_TRUE(lib_is_compat(1, 2, 68));
    EXPECT_FALSE(lib_is_compat(2, 0, 60));
}

TEST(LibSettings, TheLargestWholeScaleLeavingAQuarterOfTheDesktop) {
    struct Case {
        int desktop_w, desktop_h, scale;
    };
    // Three quarters of each desktop side are divided by the window's side, the smaller result
    // counts, and 1 is the least. For 1920 x 1080 that is 1440 / 320 = 4 and 810 / 240 = 3, so 3.
    // In the last case a multiplication by 3 before the division by 4 would overflow an int.
    const std::array<Case, 10> cases{{{1920, 1080, 3},
                                      {640, 480, 1},
                                      {800, 600, 1},
                                      {1024, 768, 2},
                                      {1280, 1024, 3},
                                      {2560, 1440, 4},
                                      {3840, 2160, 6},
                                      {320, 240, 1},
                                      {0, 0, 1},
                                      {2147483647, 2147483647, 2147483647 / 4 * 3 / 320}}};
    for (const Case &c : cases)
        EXPECT_EQ(lib_window_scale(c.desktop_w, c.desktop_h, 320, 240), c.scale)
            << c.desktop_w << " x " << c.desktop_h;
}

TEST(LibSettings, WhatIsSetLeavesThePlayersOwnSettingsAlone) {
    struct Case {
        const char *what;
        FakeEnv env;
        bool compat;
        const char *at_init;
        const char *for_window;
        bool controllers;
    };
    // A variable present in the environment is left out of the list, even when its value is empty.
    // Controllers count as off with "0", "False" and an empty value.
    const std::array<Case, 8> cases{{
        {"classic library", {}, false, "", "", false},
        {"nothing set",
         {},
         true,
         "SDL12COMPAT_USE_GAME_CONTROLLERS=1 SDL12COMPAT_SCALE_METHOD=nearest ",
         "SDL12COMPAT_WINDOW_SCALING=3 ",
         true},
        {"the player's scale",
         {{"SDL12COMPAT_WINDOW_SCALING"}, {"1.5"}},
         true,
         "SDL12COMPAT_USE_GAME_CONTROLLERS=1 ",
         "",
         true},
        {"the player's scaling method",
         {{"SDL12COMPAT_SCALE_METHOD"}, {"linear"}},
         true,
         "SDL12COMPAT_USE_GAME_CONTROLLERS=1 ",
         "SDL12COMPAT_WINDOW_SCALING=3 ",
         true},
        {"controllers off by the player",
         {{"SDL12COMPAT_USE_GAME_CONTROLLERS"}, {"0"}},
         true,
         "SDL12COMPAT_SCALE_METHOD=nearest ",
         "SDL12COMPAT_WINDOW_SCALING=3 ",
         false},
        {"controllers off in words",
         {{"SDL12COMPAT_USE_GAME_CONTROLLERS"}, {"False"}},
         true,
         "SDL12COMPAT_SCALE_METHOD=nearest ",
         "SDL12COMPAT_WINDOW_SCALING=3 ",
         false},
        {"an empty value is the player's too",
         {{"SDL12COMPAT_WINDOW_SCALING"}, {""}},
         true,
         "SDL12COMPAT_USE_GAME_CONTROLLERS=1 ",
         "",
         true},
        {"empty controllers are the player's",
         {{"SDL12COMPAT_USE_GAME_CONTROLLERS"}, {""}},
         true,
         "SDL12COMPAT_SCALE_METHOD=nearest ",
         "SDL12COMPAT_WINDOW_SCALING=3 ",
         false},
    }};
    for (const Case &c : cases) {
        fake = &c.env;
        EXPECT_EQ(listed(lib_init_settings(lookup, c.compat)), c.at_init) << c.what;
        EXPECT_EQ(
            listed(lib_window_settings(lookup, c.compat, lib_window_scale(1920, 1080, 320, 240))),
            c.for_window)
            << c.what;
        // What the library then reads: the player's value, or the program's.
        FakeEnv after = c.env;
        // Whether controllers are used is asked of the environment as it stands after the
        // program's own setting. The look at items[0] works because the controllers setting, when
        // chosen, comes first in the list.
        const LibSettings init = lib_init_settings(lookup, c.compat);
        if (init.count > 0 && std::strcmp(init.items[0].name, LIB_CONTROLLERS) == 0) {
            // Slot 1 is free, as the cases above fill slot 0 at most.
            after.name[1] = LIB_CONTROLLERS;
            after.value[1] = "1";
        }
        fake = &after;
        EXPECT_EQ(lib_uses_controllers(lookup, c.compat), c.controllers) << c.what;
    }
}

TEST(LibSettings, TheSoftwareScreenOnlyUnderX11OnTheCompatibilityLibraryUnchosen) {
    struct Case {
        bool compat;
        const char *driver;
        FakeEnv env;
        bool software;
    };
    // A value in either variable counts as the player's choice, even an empty one or one that asks
    // for software itself, and the program then sets neither. The driver's name matches in both
    // spellings, x11 and X11, and a null driver is no match.
    const std::array<Case, 12> cases{{
        {true, "x11", {}, true},
        {true, "X11", {}, true},
        {true, "x11", {{"SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION"}, {"", ""}}, false},
        {false, "x11", {}, false},
        {true, "KMSDRM", {}, false},
        {true, "wayland", {}, false},
        {true, "dummy", {}, false},
        {true, nullptr, {}, false},
        {true, "x11", {{"SDL_RENDER_DRIVER"}, {"opengl"}}, false},
        {true, "x11", {{"SDL_RENDER_DRIVER"}, {"software"}}, false},
        {true, "x11", {{"SDL_FRAMEBUFFER_ACCELERATION"}, {"1"}}, false},
        {true, "x11", {{"SDL_FRAMEBUFFER_ACCELERATION"}, {"0"}}, false},
    }};
    for (const Case &c : cases) {
        fake = &c.env;
        const std::string expected =
            c.software ? "SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 " : "";
        // Factor 1 without a render node calls for software, so the library, the driver and the
        // environment decide here.
        EXPECT_EQ(listed(lib_screen_settings(lookup, c.compat, c.driver, 1, false)), expected)
            << c.compat << " " << (c.driver ? c.driver : "(none)") << " "
            << (c.env.name[0] ? c.env.name[0] : "") << "="
            << (c.env.value[0] ? c.env.value[0] : "");
    }
}

TEST(LibSettings, OpenGlScalesOnlyAtFactorTwoOrMoreWithAGraphicsCardThatDrawsIt) {
    struct Case {
        const char *what;
        int scale;
        bool render_node;
        FakeEnv env;
        bool software;
    };
    // Software is chosen at factor 1, without a render node, or when the environment asks for
    // software drawing; "0" and an empty LIBGL_ALWAYS_SOFTWARE do not ask for it. The last case
    // meets both of the first two conditions, yet the player's renderer wins.
    const std::array<Case, 12> cases{{
        {"factor 1 with a render node", 1, true, {}, true},
        {"factor 2 with a render node", 2, true, {}, false},
        {"factor 3 with a render node", 3, true, {}, false},
        {"factor 3 without a render node", 3, false, {}, true},
        {"Mesa told to draw in software", 3, true, {{"LIBGL_ALWAYS_SOFTWARE"}, {"1"}}, true},
        {"... and told so in words", 3, true, {{"LIBGL_ALWAYS_SOFTWARE"}, {"true"}}, true},
        {"... and told not to", 3, true, {{"LIBGL_ALWAYS_SOFTWARE"}, {"0"}}, false},
        {"... empty", 3, true, {{"LIBGL_ALWAYS_SOFTWARE"}, {""}}, false},
        {"llvmpipe", 3, true, {{"GALLIUM_DRIVER"}, {"llvmpipe"}}, true},
        {"softpipe", 2, true, {{"GALLIUM_DRIVER"}, {"softpipe"}}, true},
        {"a hardware Gallium driver", 3, true, {{"GALLIUM_DRIVER"}, {"radeonsi"}}, false},
        {"the player's renderer at factor 1", 1, false, {{"SDL_RENDER_DRIVER"}, {"opengl"}}, false},
    }};
    for (const Case &c : cases) {
        fake = &c.env;
        const std::string expected =
            c.software ? "SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 " : "";
        EXPECT_EQ(listed(lib_screen_settings(lookup, true, "x11", c.scale, c.render_node)),
                  expected)
            << c.what;
    }
}

TEST(LibSettings, TheLibrarysFactorIsThePlayersWhereSet) {
    struct Case {
        const char *value;
        int scale;
    };
    // An unset or empty variable leaves the program's 3. Otherwise the fraction is dropped, so 2.5
    // gives 2, and text that is no number gives 1.
    const std::array<Case, 6> cases{
        {{nullptr, 3}, {"", 3}, {"2", 2}, {"1.5", 1}, {"2.5", 2}, {"nonsense", 1}}};
    for (const Case &c : cases) {
        // With a null value the name is null as well, so that lookup() finds the variable unset.
        const FakeEnv env{{c.value ? "SDL12COMPAT_WINDOW_SCALING" : nullptr}, {c.value}};
        fake = &env;
        EXPECT_EQ(lib_library_scale(lookup, 3), c.scale) << (c.value ? c.value : "(unset)");
    }
}

TEST(LibSettings, WhatTheProgramSetIsTakenBackAndNothingElse) {
    ASSERT_EQ(setenv("SDL12COMPAT_SCALE_METHOD", "linear", 1), 0);
    unsetenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
    LibSettings settings;
    settings.items[0] = {"SDL12COMPAT_USE_GAME_CONTROLLERS", {"1"}};
    settings.count = 1;
    lib_set(settings);
    EXPECT_STREQ(std::getenv("SDL12COMPAT_USE_GAME_CONTROLLERS"), "1");
    lib_unset_own();
    EXPECT_EQ(std::getenv("SDL12COMPAT_USE_GAME_CONTROLLERS"), nullptr);
    // This value was in place before lib_set() and was not in its list, so it has to survive.
    EXPECT_STREQ(std::getenv("SDL12COMPAT_SCALE_METHOD"), "linear");
    unsetenv("SDL12COMPAT_SCALE_METHOD");
}

TEST(LibSettings, ASettingThePlayerLeftEmptyStaysEmpty) {
    ASSERT_EQ(setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "", 1), 0);
    ASSERT_EQ(setenv("SDL_RENDER_DRIVER", "", 1), 0);
    const LibGetenv env = [](const char *name) -> const char * { return std::getenv(name); };
    lib_set(lib_init_settings(env, true));
    lib_set(lib_screen_settings(env, true, "x11", 1, false));
    lib_unset_own();
    EXPECT_STREQ(std::getenv("SDL12COMPAT_USE_GAME_CONTROLLERS"), "");
    EXPECT_STREQ(std::getenv("SDL_RENDER_DRIVER"), "");
    EXPECT_EQ(std::getenv("SDL_FRAMEBUFFER_ACCELERATION"), nullptr);
    unsetenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
    unsetenv("SDL_RENDER_DRIVER");
    // The scaling method was unset by the player, so the program chose one here; it is cleared
    // with the rest because later tests share the environment.
    unsetenv("SDL12COMPAT_SCALE_METHOD");
}

} // namespace
