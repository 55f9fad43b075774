/*
 * Feeds SDL events through input_of into MM_Evt and checks the current entry, the bound values and
 * the returned action id. The manager is the global menu_manager, so the fixtures zero it before
 * MM_Ini sets it up. The main fixture registers two menus that link to each other, fills them, has
 * MM_Adj place the entries and then formats them, because the pointer tests need finished
 * rectangles. From there a test moves by events or jumps to an entry with show. Line positions,
 * M_Add and the entry walk are tested without a fixture, as they need no manager.
 */
#include "menu/manager.h"

#include "menu/entry.h"
#include "menu/menu.h"
#include "menu_fonts.h"
#include "support/events.h"
#include "support/sdl_support.h"
#include "video/screen.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace {

// Action ids must not be 0, since MM_Evt returns 0 when no action was chosen.
constexpr std::int32_t ACT_START_ID = 2;
constexpr std::int32_t ACT_QUIT_ID = 1;

std::int32_t send(const SDL_Event &event) {
    const InputControl control = input_of(event);
    return MM_Evt(&control);
}

// Counts in a global because the callback takes no argument. SetUp resets it, as it would
// otherwise carry over from one test to the next.
int callbacks = 0;
void count_callback() {
    ++callbacks;
}

// The program's two menus in miniature, laid out around (160, 150) with a
// 12-pixel font and formatted, so that every label has its rectangle.
class MenuManagerTest : public SdlTest {
  protected:
    void SetUp() override {
        SdlTest::SetUp();
        menu_manager = MenuManager{}; // as the zero static at program start
        callbacks = 0;
        MM_Ini(160, 140, 0, ssur_create(320, 240, 0), nullptr, make_test_font(), make_test_font());
        main_menu = M_Crt();
        MM_Add(main_menu);
        graphics = M_Crt();
        MM_Add(graphics);

        M_Add(main_menu, start = ME_CrtAct("Start Game", ACT_START_ID));
        M_Add(main_menu, ME_CrtLbl(""));
        M_Add(main_menu, cards = ME_CrtSwtN("Cards:", &size, sizes, 5));
        M_Add(main_menu, ME_CrtLbl(""));
        M_Add(main_menu, link = ME_CrtSub("Graphics", graphics));
        M_Add(main_menu, audio = ME_CrtLbl("Audio"));
        M_Add(main_menu, ME_CrtLbl(""));
        M_Add(main_menu, quit = ME_CrtAct("Quit", ACT_QUIT_ID));

        M_Add(graphics, fullscreen = ME_CrtSwt("Fullscreen:", &full, "Off", "On"));
        M_Add(graphics, fire = ME_CrtKey("Fire", &fire_key));
        M_Add(graphics, back = ME_CrtSub("Back", main_menu));
        // Positions come first and formatting second, since each rectangle is computed around its
        // entry's position.
        MM_Adj();
        format(main_menu);
        format(graphics);
    }

    void TearDown() override {
        // The manager is torn down before the SDL fixture it was built on, the reverse of SetUp.
        MM_Trm();
        SdlTest::TearDown();
    }

    static void format(Menu *menu) {
        for (MenuEntry *entry : M_Entries(menu))
            ME_Fmt(entry, menu_manager.font);
    }

    // Jumps straight to an entry without sending an event, so no callback runs. The entry must
    // belong to the menu and must not be null, and its level is set to 0 as a selection by event
    // would leave it.
    void show(Menu *menu, MenuEntry *current) {
        menu_manager.cur_menu = menu;
        menu->cur = current;
        current->level = 0.0f;
    }

    const char *sizes[5] = {"4x4", "5x4", "6x4", "6x5", "8x5"};
    std::int32_t size = 2, full = 0, fire_key = 'a';
    Menu *main_menu = nullptr, *graphics = nullptr;
    MenuEntry *start = nullptr, *cards = nullptr, *link = nullptr, *audio = nullptr;
    MenuEntry *quit = nullptr, *fullscreen = nullptr, *fire = nullptr, *back = nullptr;
};

} // namespace

// Set up at (160, 140): every label is centred on x 160, the lines of each
// menu on y 150, and the first registered menu is the one that takes input,
// each menu with its first selectable entry current.
TEST_F(MenuManagerTest, LabelsStandCentredOnTheColumnTenPixelsBelowItsGivenCentre) {
    for (const Menu *menu : {main_menu, graphics}) {
        const MenuEntry *first = *M_Entries(menu).begin();
        const MenuEntry *last = nullptr;
        for (const MenuEntry *entry : M_Entries(menu)) {
            // Doubling avoids a rounded half: left edge plus right edge must be 320. Likewise the
            // y of the first and last line must add up to 300, as 108 + 192 does in the main menu.
            EXPECT_EQ(2 * entry->rect.x + entry->rect.w, 2 * 160) << entry->name;
            last = entry;
        }
        EXPECT_EQ(first->y + last->y, 2 * 150) << first->name;
    }
    EXPECT_EQ(graphics->cur, fullscreen);
    send(key_up(SDLK_DOWN));
    EXPECT_EQ(main_menu->cur, cards);
    EXPECT_EQ(graphics->cur, fullscreen);
}

class MenuLogoTest : public SdlTest {
  protected:
    void SetUp() override {
        SdlTest::SetUp();
        menu_manager = MenuManager{};
    }
};

TEST_F(MenuLogoTest, LogoIsCentredOverTheBackground) {
    // Centred on x 160, a logo 100 pixels wide starts at 160 - 50 = 110, while its y is the 42
    // passed to MM_Ini, unchanged.
    SDL_Surface *logo = ssur_create(100, 30, 0);
    MM_Ini(160, 140, 42, ssur_create(320, 240, 0), logo, make_test_font(), make_test_font());
    EXPECT_EQ(menu_manager.logo_x, 110);
    EXPECT_EQ(menu_manager.logo_y, 42);
    MM_Trm();
}

TEST(MenuLayout, LinesStackOneFontHeightApartAroundTheColumn) {
    // MM_LineY returns the middle of line i: centre - count * height / 2 + height / 2 + i *
    // height. Nine lines of 12 around 150 start at 150 - 54 + 6 = 102. With height 11 the half
    // line is rounded down to 5.
    for (std::int32_t i = 0; i < 9; ++i)
        EXPECT_EQ(MM_LineY(150, 12, 9, i), 102 + 12 * i);
    EXPECT_EQ(MM_LineY(150, 11, 4, 0), 150 - 22 + 5);
    EXPECT_EQ(MM_LineY(150, 12, 1, 0), 150);
}

TEST_F(MenuManagerTest, AdjustPlacesEveryEntryOfEveryMenu) {
    // The main menu has 8 entries: 150 - 48 + 6 = 108 for the first.
    EXPECT_EQ(start->x, 160);
    EXPECT_EQ(start->y, 108);
    EXPECT_EQ(quit->y, 108 + 7 * 12);
    EXPECT_EQ(fullscreen->y, 150 - 18 + 6);
    EXPECT_EQ(back->y, 150 - 18 + 6 + 24);
}

TEST(MenuAdd, FirstSelectableEntryBecomesCurrent) {
    Menu *menu = M_Crt();
    M_Add(menu, ME_CrtLbl(""));
    EXPECT_EQ(menu->cur, nullptr);
    MenuEntry *first = ME_CrtAct("Go", 1);
    M_Add(menu, first);
    M_Add(menu, ME_CrtAct("Later", 2));
    EXPECT_EQ(menu->cur, first);
    EXPECT_EQ(first->level, 0.0f);
    testing::internal::CaptureStderr();
    M_Add(menu, nullptr); // refused by the list, the menu stays as it was
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(menu->entries.count, 3u);
    M_Del(menu);
}

TEST(MenuWalk, EntriesInListOrderAndNoneForAnEmptyMenu) {
    Menu *menu = M_Crt();
    for (MenuEntry *entry : M_Entries(menu))
        ADD_FAILURE() << "an empty menu has no entry, got " << entry->name;
    MenuEntry *const added[] = {ME_CrtLbl("A"), ME_CrtAct("B", 1), ME_CrtLbl("")};
    for (MenuEntry *entry : added)
        M_Add(menu, entry);
    std::vector<MenuEntry *> walked;
    for (MenuEntry *entry : M_Entries(menu))
        walked.push_back(entry);
    EXPECT_EQ(walked, std::vector<MenuEntry *>(std::begin(added), std::end(added)));
    EXPECT_EQ(M_EntryOf(menu->entries.head.next), added[0]);
    M_Del(menu);
}

TEST_F(MenuManagerTest, MenusWalkInRegistrationOrder) {
    std::vector<Menu *> walked;
    for (Menu *menu : MM_Menus())
        walked.push_back(menu);
    EXPECT_EQ(walked, (std::vector<Menu *>{main_menu, graphics}));
}

TEST_F(MenuManagerTest, UpAndDownSkipLabelsWithoutWrapping) {
    struct Step {
        SDLKey key;
        MenuEntry *expected;
    };
    // Going up from the first entry and down from the last leaves the selection where it is.
    // Between link and quit two labels are skipped in one press.
    const Step walk[] = {
        {SDLK_UP, start},  {SDLK_DOWN, cards}, {SDLK_DOWN, link}, {SDLK_DOWN, quit},
        {SDLK_DOWN, quit}, {SDLK_UP, link},    {SDLK_UP, cards},  {SDLK_UP, start},
    };
    for (const Step &step : walk) {
        EXPECT_EQ(send(key_up(step.key)), 0);
        EXPECT_EQ(main_menu->cur, step.expected) << "after key " << step.key;
        EXPECT_EQ(main_menu->cur->level, 0.0f);
    }
}

TEST_F(MenuManagerTest, PointerSelectsOnlySelectableEntriesUnderIt) {
    send(motion_to(cards->x, cards->y));
    EXPECT_EQ(main_menu->cur, cards);
    const MenuEntry *separator = static_cast<MenuEntry *>(dl_get(&main_menu->entries, 1));
    // The left edge belongs to a rectangle and the right edge does not: "Graphics" is 32 pixels
    // wide around 160, so it covers 144 to 175, and both 143 and 176 miss.
    const int misses[][2] = {
        {audio->x, audio->y},                   // plain label
        {separator->x, separator->y},           // separator, width 0
        {link->rect.x - 1, link->y},            // beside a label
        {link->rect.x + link->rect.w, link->y}, // right edge is outside
        {link->x, 239},                         // below every entry
    };
    for (const auto &point : misses) {
        send(motion_to(point[0], point[1]));
        EXPECT_EQ(main_menu->cur, cards) << point[0] << "," << point[1];
    }
    cards->level = 40.0f;
    send(motion_to(cards->rect.x, cards->rect.y)); // top-left corner is inside
    EXPECT_EQ(main_menu->cur, cards);
    EXPECT_EQ(cards->level, 0.0f); // also when it was current already
}

TEST_F(MenuManagerTest, ActionAnswersEveryActivatingInput) {
    // Direction and button make no difference to an action entry, unlike a switch. The callback
    // runs in addition to the returned id, once per input.
    const SDL_Event inputs[] = {key_up(SDLK_RETURN), key_up(SDLK_RIGHT), key_up(SDLK_LEFT),
                                button_up(1), button_up(3)};
    start->callback = count_callback;
    for (const SDL_Event &input : inputs)
        EXPECT_EQ(send(input), ACT_START_ID);
    EXPECT_EQ(callbacks, 5);
    show(main_menu, quit);
    EXPECT_EQ(send(button_up(2)), ACT_QUIT_ID);
}

TEST_F(MenuManagerTest, SwitchStepsByDirectionOfInput) {
    show(main_menu, cards);
    cards->callback = count_callback;
    struct Case {
        SDL_Event input;
        std::int32_t expected;
    };
    // Each case starts from the size the one before left: from 2 up to 3 and 4, wrapping to 0,
    // back to 4, then 3 and 2. Right, Return and button 1 step forward; Left and buttons 2 and 3
    // step back.
    const Case cases[] = {
        {key_up(SDLK_RIGHT), 3}, {key_up(SDLK_RETURN), 4}, {button_up(1), 0},
        {button_up(3), 4},       {key_up(SDLK_LEFT), 3},   {button_up(2), 2},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(send(c.input), 0);
        EXPECT_EQ(size, c.expected);
    }
    EXPECT_EQ(callbacks, 6);
}

TEST_F(MenuManagerTest, APadsDirectionsAndConfirmWorkAsTheArrowKeysAndReturn) {
    struct Step {
        SDL_Event press;
        InputPlatform platform;
        std::int32_t action;
        MenuEntry *current;
        std::int32_t size;
    };
    constexpr InputPlatform console{};
    constexpr InputPlatform controller{true, INPUT_PAD_CONTROLLER};
    // The steps build on each other, so their order matters. The same button number means
    // different things per platform: 13 confirms on the console but is d-pad left on the
    // controller, and 6 is right on one and Start on the other.
    const Step steps[] = {
        {joy_button(4), console, 0, cards, 2},               // down
        {joy_button(6), console, 0, cards, 3},               // right steps forward
        {joy_button(2), console, 0, cards, 2},               // left steps back
        {joy_button(13), console, 0, cards, 3},              // B confirms as Return
        {joy_button(13), controller, 0, cards, 2},           // the controller's d-pad left
        {joy_button(0), controller, 0, cards, 3},            // A
        {joy_button(11), controller, 0, start, 3},           // d-pad up
        {joy_button(6), controller, ACT_START_ID, start, 3}, // Start
        {joy_button(8), console, ACT_START_ID, start, 3},    // START
    };
    for (const Step &step : steps) {
        const InputControl control = input_of(step.press, step.platform);
        EXPECT_EQ(MM_Evt(&control), step.action) << "button " << int(step.press.jbutton.button);
        EXPECT_EQ(main_menu->cur, step.current) << "button " << int(step.press.jbutton.button);
        EXPECT_EQ(size, step.size) << "button " << int(step.press.jbutton.button);
    }
}

TEST_F(MenuManagerTest, SubmenuKeepsEachMenusCurrentEntry) {
    // Back is not the entry graphics starts with, so finding it current later proves that opening
    // the submenu does not reset the selection. The main menu must be shown second, because each
    // call also switches the active menu.
    show(graphics, back);
    show(main_menu, link);
    link->callback = count_callback;
    EXPECT_EQ(send(key_up(SDLK_RETURN)), 0);
    EXPECT_EQ(menu_manager.cur_menu, graphics);
    EXPECT_EQ(graphics->cur, back);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(send(button_up(3)), 0);
    EXPECT_EQ(menu_manager.cur_menu, main_menu);
    EXPECT_EQ(main_menu->cur, link);
}

TEST_F(MenuManagerTest, WaitingKeyEntryCapturesOnlyAllowedFreeKeys) {
    MM_Keys();
    std::int32_t other_key = 'b';
    M_Add(main_menu, ME_CrtKey("Jump", &other_key)); // held by another menu's entry
    show(graphics, fire);
    fire->callback = count_callback;
    // Activating a key entry sets its bound code to 0, and 0 is what marks it as waiting for a
    // key.
    EXPECT_EQ(send(key_up(SDLK_RETURN)), 0); // activation: now it waits
    EXPECT_EQ(fire_key, 0);
    EXPECT_EQ(callbacks, 1);

    // While the entry waits, input neither moves the selection nor activates anything. Return, f,
    // p and r are not allowed by the key table, b is held by Jump in the other menu, and codes
    // from MM_KEY_COUNT up lie outside the table and must not be looked up in it.
    const SDL_Event refused[] = {motion_to(fullscreen->x, fullscreen->y),
                                 button_up(1),
                                 key_up(SDLK_RETURN),
                                 key_up(SDLK_b),
                                 key_up(SDLK_f),
                                 key_up(SDLK_p),
                                 key_up(SDLK_r),
                                 key_up(static_cast<SDLKey>(MM_KEY_COUNT)),
                                 key_up(static_cast<SDLKey>(511))};
    for (const SDL_Event &event : refused) {
        EXPECT_EQ(send(event), 0);
        EXPECT_EQ(fire_key, 0);
        EXPECT_EQ(graphics->cur, fire);
    }
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(send(key_up(SDLK_UP)), 0); // captured, not used to move
    EXPECT_EQ(fire_key, SDLK_UP);
    EXPECT_EQ(graphics->cur, fire);
    EXPECT_EQ(callbacks, 2);
    send(key_up(SDLK_UP)); // idle again: the arrow moves the selection
    EXPECT_EQ(graphics->cur, fullscreen);
}

TEST_F(MenuManagerTest, WithoutKeyTableEveryKeyIsRefused) {
    show(graphics, fire);
    // SetUp does not call MM_Keys, so the table is still all false from the zeroed manager.
    // Setting the code to 0 puts the entry straight into waiting.
    fire_key = 0;
    for (SDLKey key : {SDLK_a, SDLK_SPACE, SDLK_UP, SDLK_RETURN, SDLK_DELETE})
        send(key_up(key));
    EXPECT_EQ(fire_key, 0);
}

TEST_F(MenuManagerTest, KeyTableDefaults) {
    MM_Keys();
    for (int code = 0; code < MM_KEY_COUNT; ++code) {
        const bool printable =
            code >= 32 && code <= 127 && code != 'f' && code != 'p' && code != 'r';
        const bool arrow = code >= SDLK_UP && code <= SDLK_LEFT;
        EXPECT_EQ(menu_manager.keys[static_cast<std::size_t>(code)], printable || arrow) << code;
    }
}

TEST_F(MenuManagerTest, TextEntryTakesTypedCharacters) {
    char text[4] = "";
    MenuEntry *name = ME_CrtEdt("Name", text, 3);
    M_Add(graphics, name);
    show(graphics, name);
    send(key_up(SDLK_a, 'A'));
    // 0x162 & 0xFF is 0x62, the character 'b'.
    send(key_up(SDLK_b, 0x162)); // only the low 8 bits of the character count
    EXPECT_STREQ(text, "Ab");
    send(key_up(SDLK_BACKSPACE));
    EXPECT_STREQ(text, "A");
    // The text entry was added last, so Down has nowhere to go, and only the following Up shows
    // that the arrows move.
    send(key_up(SDLK_DOWN)); // arrows still navigate
    EXPECT_EQ(graphics->cur, name);
    send(key_up(SDLK_UP));
    EXPECT_EQ(graphics->cur, back);
}

TEST_F(MenuManagerTest, MenuWithoutCurrentEntryIgnoresEvents) {
    Menu *labels = M_Crt();
    MM_Add(labels);
    M_Add(labels, ME_CrtLbl("Only text"));
    // Set directly, since show would dereference the current entry and this menu has none.
    menu_manager.cur_menu = labels;
    const SDL_Event events[] = {key_up(SDLK_DOWN), key_up(SDLK_RETURN), button_up(1),
                                motion_to(160, 150)};
    for (const SDL_Event &event : events)
        EXPECT_EQ(send(event), 0);
    EXPECT_EQ(MM_Act(true), 0);
    EXPECT_EQ(labels->cur, nullptr);
    EXPECT_EQ(menu_manager.cur_menu, labels);
}

TEST_F(MenuManagerTest, OtherEventsChangeNothing) {
    // Keys and mouse buttons act on release, so a press must do nothing by itself.
    for (const SDL_Event &event :
         {key_down(SDLK_DOWN), button_down(1), joy_button(1), joy_select()})
        EXPECT_EQ(send(event), 0);
    EXPECT_EQ(main_menu->cur, start);
    EXPECT_EQ(size, 2);
}
