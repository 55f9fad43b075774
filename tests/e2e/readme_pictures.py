"""The README's pictures, taken by the end-to-end machinery: the title menu,
the graphics menu, a game in progress and the win message.

The two menus are the same bytes on every run (they are taken once nothing
moves); the game and the win message show a freshly shuffled board.
"""

import os
import unittest

from harness import BOARDS, GRAPHICS_MENU, MAIN_MENU, Kolumo, Player, screen, settings_bytes

PLAYED_SECONDS = 3  # the clock in the picture of a game in progress shows some play


def make_screenshots(directory):
    os.makedirs(directory, exist_ok=True)
    test = unittest.TestCase()
    try:
        game = Kolumo(test, settings=settings_bytes(board_size=2))
        game.find_window()
        s = screen()
        game.wait_still(lambda sh: s.shows_label(sh, MAIN_MENU, 0, "Start Game"), what="the title")
        game.save_screenshot(os.path.join(directory, "title.png"))
        game.key("Down", "Down", "Down", "Return")
        game.wait_still(lambda sh: s.shows_label(sh, GRAPHICS_MENU, 0, "Fullscreen: Off"), what="the graphics menu")
        game.save_screenshot(os.path.join(directory, "graphics.png"))
        game.key("Down", "Down", "Return", "Up", "Up", "Up")
        game.wait_screen(lambda sh: s.is_white(sh, MAIN_MENU, 0), what="Start Game selected")
        board = BOARDS[2]
        game.key("Return")
        game.wait_screen(lambda sh: s.all_cards(sh, board, "back"), what="a dealt board")
        player = Player(game, board)
        player.play(pairs=4)
        game.wait_screen(lambda sh: (s.panel_seconds(sh) or 0) >= PLAYED_SECONDS, what="some play on the clock")
        first = player.unknown()
        player.turn(first)
        game.save_screenshot(os.path.join(directory, "game.png"))
        second = player.twin_of(first) or player.unknown(but=first)
        player.turn(second)
        player.end_pause(first, second)
        player.play()
        game.save_screenshot(os.path.join(directory, "win.png"))
        game.interrupt()
        game.wait_exit()
    finally:
        test.doCleanups()
