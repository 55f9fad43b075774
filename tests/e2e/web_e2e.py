#!/usr/bin/env python3
"""End-to-end tests of Kolumo's web page: the page served on 127.0.0.1 and
played in headless Chromium through WebDriver (web_page.py), its screens
held against the native program's, played the same way on its own Xvfb
(harness.py).

    python3 tests/e2e/web_e2e.py [TestClass ...]
"""

import unittest

from harness import BOARDS, CELL, CURSOR_RGB, E2E, GRAPHICS_MENU, MAIN_MENU, PANEL_CORNERS, KeyboardPlayer, Player, near, screen, wait_for
from web_page import WebKolumo, differing_pixels

SIZE_LABELS = {0: "4x4", 1: "5x4", 2: "6x4", 3: "6x5", 4: "8x5"}
PICTURE_INSET, PICTURE = 3, 26  # a card's picture inside its 32-pixel face
PANEL_TIME = PANEL_CORNERS[1]  # time and tries: they differ between two runs


def picture_areas(board, cells):
    return [(board[2] + CELL * c + PICTURE_INSET, board[3] + CELL * r + PICTURE_INSET, PICTURE, PICTURE) for c, r in cells]


def all_cells(board):
    return [(c, r) for r in range(board[1]) for c in range(board[0])]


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
        wrong = differing_pixels(web, native, near, skip, ignore)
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
        self.compare("win", web.shots["win"], native.shots["win"], [PANEL_TIME], cursor)
        big = BOARDS[4]
        self.compare("reveal", web.shots["reveal"], native.shots["reveal"], picture_areas(big, all_cells(big)))
        pictures = {s.signature(native.shots["reveal"], big, *cell) for cell in all_cells(big)}
        self.assertEqual(len(pictures), 20)
        self.assertEqual({s.signature(web.shots["reveal"], big, *cell) for cell in all_cells(big)}, pictures)
        self.assertLessEqual({s.signature(web.shots["pair"], BOARDS[0], *cell) for cell in pair}, pictures)

        # The changed settings outlive the page.
        page.reload()
        shot = web.menu()
        self.assertTrue(s.shows_label(shot, MAIN_MENU, 2, "Cards: 8x5"))
        self.assertTrue(s.shows_label(shot, MAIN_MENU, 3, "Reveal Cards At Beginning: Until Key Pressed"))

        # Quit ends the page plainly.
        page.key("Down", "Down", "Down", "Down")
        web.menu(index=8)
        page.key("Return")
        self.assertIn("Kolumo has ended", wait_for(page.shows_end, 10, what="the page's end"))
        errors = [line for line in page.collect_console() if "ERR" in line]
        self.assertEqual(errors, [])


if __name__ == "__main__":
    unittest.main()
