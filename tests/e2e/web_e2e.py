#!/usr/bin/env python3
"""End-to-end tests of Kolumo's web page: the page served on 127.0.0.1 and
played in headless Chromium through WebDriver (web_page.py), its screens
held against the native program's, played the same way on its own Xvfb
(harness.py).

    python3 tests/e2e/web_e2e.py [TestClass ...]
"""

import time
import unittest

from harness import (
    BOARDS,
    CELL,
    CURSOR_RGB,
    E2E,
    GRAPHICS_MENU,
    MAIN_MENU,
    OVER_SDL2,
    PANEL_CORNERS,
    KeyboardPlayer,
    Player,
    near,
    screen,
    wait_for,
)
from web_page import WebKolumo, differing_pixels

SIZE_LABELS = {0: "4x4", 1: "5x4", 2: "6x4", 3: "6x5", 4: "8x5"}
PICTURE_INSET, PICTURE = 3, 26  # a card's picture inside its 32-pixel face
PANEL_TIME = PANEL_CORNERS[1]  # time and tries: they differ between two runs
# The 16-bit screen's rounding; the compatibility library's colours lie a
# step further from the classic library's (and the page's) in places.
STEPS = 2 if OVER_SDL2 else 1


def picture_areas(board, cells):
    return [(board[2] + CELL * c + PICTURE_INSET, board[3] + CELL * r + PICTURE_INSET, PICTURE, PICTURE) for c, r in cells]


def all_cells(board):
    return [(c, r) for r in range(board[1]) for c in range(board[0])]


def picture_of(signature, pictures):
    """The one of the native program's card pictures (signatures, already in
    the 16-bit screen's steps) that a signature shows, or None."""
    close = [
        p for p in pictures if all(abs(a - b) <= STEPS for pa, pb in zip(signature, p) for a, b in zip(pa, pb))
    ]
    return close[0] if len(close) == 1 else None


class Tour:
    """One walk through the game, the same on the page and in the native
    program: the menus, a board of each size, a turned pair, a board cleared
    from the keyboard with its win message, another by mouse (on the page),
    and every card shown by the reveal. Keeps the screens to compare."""

    def __init__(self, test, game, by_mouse):
        self.test, self.game, self.by_mouse, self.s = test, game, by_mouse, screen()
        self.shots = {}

    def menu(self, menu=MAIN_MENU, index=0, label=None):
        label = label or menu[index]
        return self.game.wait_still(
            lambda sh: self.s.shows_label(sh, menu, index, label) and self.s.is_white(sh, menu, index),
            what="menu entry %r highlighted" % label,
        )

    def board(self, size):
        board = BOARDS[size]
        pairs = board[0] * board[1] // 2
        self.game.key("Up", "Return")  # from Cards to Start Game
        self.shots["board-%d" % size] = self.game.wait_still(
            lambda sh: self.s.all_cards(sh, board, "back")
            and self.s.shows_panel(sh, "Pairs left: %d" % pairs, "pairs")
            and self.s.shows_panel(sh, "Time: 0:00", "time"),
            what="a dealt %s board" % SIZE_LABELS[size],
        )
        return board

    def back_to_cards(self, size):
        """Escape from a game to the menu, on to Cards, stepped to the next size."""
        self.game.key("Escape")
        self.menu()
        self.game.key("Down", "Return")
        self.menu(index=2, label="Cards: %s" % SIZE_LABELS[(size + 1) % 5])

    def walk(self):
        game = self.game
        self.shots["title"] = self.menu()
        game.key("Down", "Down", "Down")
        self.menu(index=5)
        game.key("Return")
        self.shots["graphics"] = self.menu(GRAPHICS_MENU, 0, "Fullscreen: Off")
        game.key("Down", "Down", "Return")
        self.menu(index=5, label="Graphics")
        game.key("Up", "Up")
        self.menu(index=2, label="Cards: 6x4")
        for size in (2, 3, 4):
            self.board(size)
            self.back_to_cards(size)
        self.play_by_keyboard(self.board(0))
        self.back_to_cards(0)
        board = self.board(1)
        if self.by_mouse:
            Player(game, board).play()
            game.key("space")
            game.wait_screen(lambda sh: self.s.all_cards(sh, board, "back"), what="a new board")
        self.back_to_cards(1)
        game.key("Return", "Return")
        self.menu(index=2, label="Cards: 8x5")
        game.key("Down", "Left")
        self.menu(index=3, label="Reveal Cards At Beginning: Until Key Pressed")
        game.key("Up", "Up", "Return")
        self.shots["reveal"] = game.wait_still(lambda sh: self.s.all_cards(sh, BOARDS[4], "face"), what="all cards shown")
        game.key("space")
        game.wait_screen(lambda sh: self.s.all_cards(sh, BOARDS[4], "back"), what="the cards turned down")
        game.key("Escape")
        self.menu()

    def play_by_keyboard(self, board):
        player = KeyboardPlayer(self.game, board)
        player.turn((0, 0))
        player.turn((1, 0))  # neighbours are never twins
        self.shots["pair"] = player.shot
        player.end_pause((0, 0), (1, 0))
        player.play()
        self.shots["win"] = self.game.wait_still(lambda sh: len(self.s.message_rows(sh)) >= 4, what="the win message")
        self.game.key("space")
        self.game.wait_screen(lambda sh: self.s.all_cards(sh, board, "back"), what="a new board")


class WebGame(E2E):
    def compare(self, name, web, native, skip=(), ignore=lambda p: False):
        wrong = differing_pixels(web, native, lambda a, b: near(a, b, STEPS), skip, ignore)
        self.assertEqual(len(wrong), 0, "%s: %d pixels differ, the first %s" % (name, len(wrong), wrong[:5]))

    def test_the_page_plays_as_the_program_does_and_keeps_its_settings(self):
        native = Tour(self, self.start(), by_mouse=False)
        native.walk()
        self.quit_by_escape(native.game)

        page = WebKolumo(self)
        web = Tour(self, page, by_mouse=True)
        web.walk()

        for name in ["title", "graphics"] + ["board-%d" % size for size in range(5)]:
            self.compare(name, web.shots[name], native.shots[name])
        s = screen()
        pair = [(0, 0), (1, 0)]
        self.compare("pair", web.shots["pair"], native.shots["pair"], picture_areas(BOARDS[0], pair) + [PANEL_TIME])
        # The card cursor stays where each run turned its last card.
        cursor = lambda p: near(p, CURSOR_RGB)  # noqa: E731
        # Below the message's four texts: the records' news, of each run's own time and tries.
        news = (0, 140, 320, 75)
        self.compare("win", web.shots["win"], native.shots["win"], [PANEL_TIME, news], cursor)
        big = BOARDS[4]
        self.compare("reveal", web.shots["reveal"], native.shots["reveal"], picture_areas(big, all_cells(big)))
        pictures = {s.signature(native.shots["reveal"], big, *cell) for cell in all_cells(big)}
        self.assertEqual(len(pictures), 20)
        shown = [s.signature(web.shots["reveal"], big, *cell) for cell in all_cells(big)]
        self.assertEqual({picture_of(sig, pictures) for sig in shown}, pictures)
        for cell in pair:
            self.assertIn(picture_of(s.signature(web.shots["pair"], BOARDS[0], *cell), pictures), pictures)

        # The changed settings outlive the page.
        page.reload()
        shot = web.menu()
        self.assertTrue(s.shows_label(shot, MAIN_MENU, 2, "Cards: 8x5"))
        self.assertTrue(s.shows_label(shot, MAIN_MENU, 3, "Reveal Cards At Beginning: Until Key Pressed"))

        # Quit ends the page plainly.
        quit_index = MAIN_MENU.index("Quit")
        page.key(*["Down"] * sum(1 for label in MAIN_MENU[1 : quit_index + 1] if label))
        web.menu(index=quit_index)
        page.key("Return")
        self.assertIn("Kolumo has ended", wait_for(page.shows_end, 10, what="the page's end"))
        errors = [line for line in page.collect_console() if "ERR" in line]
        self.assertEqual(errors, [])


class WebPlatform(E2E):
    """What the page adds to the game: the browser's fullscreen, a hidden
    page, touch."""

    def start_board(self, page, tour, board):
        page.key("Return")
        return page.wait_screen(lambda sh: screen().all_cards(sh, board, "back"), what="a dealt board")

    def test_fullscreen_at_a_whole_scale_and_leaving_it_goes_on_in_the_page(self):
        page = WebKolumo(self)
        tour = Tour(self, page, by_mouse=False)
        tour.menu()
        page.key("Down", "Down", "Down", "Return")
        tour.menu(GRAPHICS_MENU, 0, "Fullscreen: Off")
        page.key("Right")
        tour.menu(GRAPHICS_MENU, 0, "Fullscreen: On")
        page.key("Down", "Down", "Return")
        tour.menu(index=5, label="Graphics")
        page.key("Up", "Up", "Up")
        tour.menu()
        board = BOARDS[2]
        self.start_board(page, tour, board)
        wait_for(lambda: page.driver.execute_script("return !!document.fullscreenElement"), 5, what="fullscreen")
        view = page.driver.execute_script(
            "var s = document.getElementById('stage').getBoundingClientRect(),"
            " c = document.getElementById('canvas').getBoundingClientRect();"
            "return [s.width, s.height, c.left - s.left, c.top - s.top, c.width, c.height,"
            " getComputedStyle(document.getElementById('stage')).backgroundColor];"
        )
        stage_w, stage_h, left, top, width, height, ground = view
        scale = min(stage_w // 320, stage_h // 240)
        self.assertEqual((width, height), (320 * scale, 240 * scale), view)
        self.assertEqual((left, top), ((stage_w - width) // 2, (stage_h - height) // 2), view)
        self.assertEqual(ground, "rgb(0, 0, 0)")

        # The browser leaves fullscreen on Escape; that Escape is not the game's.
        page.driver.execute_script("document.exitFullscreen()")
        left_at = time.monotonic()
        wait_for(lambda: page.driver.execute_script("return !document.fullscreenElement"), 5, what="the page again")
        page.key("Escape")
        page.hold_screen(lambda sh: screen().all_cards(sh, board, "back"), 0.5, what="the board")
        Player(page, board).turn((2, 1))
        # Out of fullscreen, Escape leaves the game as it does in a window,
        # once the second the page gives the browser's own Escape has passed.
        time.sleep(max(0.0, 1.2 - (time.monotonic() - left_at)))
        page.key("Escape")
        tour.menu()

    def test_a_hidden_page_stops_its_clock_and_goes_on_where_it_stood(self):
        page = WebKolumo(self)
        tour = Tour(self, page, by_mouse=False)
        tour.menu()
        board = BOARDS[2]
        self.start_board(page, tour, board)
        s = screen()
        page.wait_screen(lambda sh: s.panel_seconds(sh) == 1, what="the clock at 0:01")
        hidden_at = time.monotonic()
        page.driver.minimize_window()
        self.assertTrue(page.driver.execute_script("return document.hidden"))
        time.sleep(2)  # hidden long enough for a running clock to show it
        page.driver.execute_cdp_cmd(
            "Browser.setWindowBounds",
            {"windowId": page.driver.execute_cdp_cmd("Browser.getWindowForTarget", {})["windowId"], "bounds": {"windowState": "normal"}},
        )
        shot = page.wait_screen(lambda sh: not page.driver.execute_script("return document.hidden"), what="the page shown")
        self.assertGreaterEqual(time.monotonic() - hidden_at, 2)
        self.assertIn(s.panel_seconds(shot), (1, 2))
        self.assertTrue(s.all_cards(shot, board, "back"))
        Player(page, board).turn((0, 0))

    def test_storage_that_cannot_be_opened_means_the_defaults_and_one_line(self):
        page = WebKolumo(self, probe="Object.defineProperty(window, 'indexedDB', {value: undefined});")
        tour = Tour(self, page, by_mouse=False)
        shot = tour.menu()
        self.assertTrue(screen().shows_label(shot, MAIN_MENU, 2, "Cards: 6x4"))
        page.key("Down", "Return")  # a change, which the page cannot keep
        tour.menu(index=2, label="Cards: 6x5")
        lines = [line for line in page.collect_console() if "storage" in line or "ERR" in line]
        self.assertEqual(len(lines), 1, lines)
        self.assertIn("browser storage cannot be opened", lines[0])

    def test_sound_runs_from_the_players_first_key(self):
        page = WebKolumo(self)
        tour = Tour(self, page, by_mouse=False)
        tour.menu()
        page.key("Down")  # the menu's step sounds
        state = "return SDL.audioContext ? SDL.audioContext.state : 'none'"
        wait_for(lambda: page.driver.execute_script(state) == "running", 5, what="the page's audio running")

    def test_touch_selects_in_the_menu_and_turns_cards(self):
        page = WebKolumo(self)
        tour = Tour(self, page, by_mouse=False)
        tour.menu()
        s = screen()
        page.touch(160, s.entry_y(MAIN_MENU, 0))
        board = BOARDS[2]
        page.wait_screen(lambda sh: s.all_cards(sh, board, "back"), what="a board started by touch")
        page.touch(board[2] + 16, board[3] + 16)
        page.wait_screen(lambda sh: s.cell_state(sh, board, 0, 0) == "face", what="a card turned by touch")


if __name__ == "__main__":
    unittest.main()
