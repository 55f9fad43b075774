"""The README's pictures, taken by the end-to-end machinery: the title menu,
the graphics menu, a game in progress and the win message, the same bytes at
every run.

The menus are taken once nothing moves. The game's deal is the same at every
run, since the program runs with a preloaded library that fixes the seed of
its generator (fixed_seed.cpp, built with the tests); the clock is read off
the screen, so that the game is taken at a set second and the last pair is
found at another.
"""

import os
import unittest

from harness import BINARY, BOARDS, GRAPHICS_MENU, MAIN_MENU, Kolumo, Player, screen, settings_bytes

FIXED_SEED = os.environ.get(
    "KOLUMO_FIXED_SEED", os.path.join(os.path.dirname(BINARY), "tests", "e2e", "libkolumo_fixed_seed.so")
)
GAME_SECONDS = 12  # the clock in the picture of a game in progress, after four pairs
WIN_SECONDS = 30  # the time in the win message's picture
PLAY_TIMEOUT = 60


def clock(seconds):
    return "Time: %d:%02d" % divmod(seconds, 60)


def at_second(game, seconds, what):
    """The first screenshot whose clock shows that second."""
    s = screen()
    return game.wait_screen(lambda sh: s.shows_panel(sh, clock(seconds), "time"), PLAY_TIMEOUT, what)


def make_screenshots(directory):
    if not os.path.isfile(FIXED_SEED):
        raise SystemExit("no %s: build the tests first (scripts/test)" % FIXED_SEED)
    os.makedirs(directory, exist_ok=True)
    test = unittest.TestCase()
    try:
        game = Kolumo(test, settings=settings_bytes(board_size=2), env={"LD_PRELOAD": FIXED_SEED})
        game.find_window()
        s = screen()
        shot = game.wait_still(lambda sh: s.shows_label(sh, MAIN_MENU, 0, "Start Game"), what="the title")
        game.save_shot(shot, os.path.join(directory, "title.png"))
        game.key("Down", "Down", "Down", "Return")
        shot = game.wait_still(lambda sh: s.shows_label(sh, GRAPHICS_MENU, 0, "Fullscreen: Off"), what="the graphics menu")
        game.save_shot(shot, os.path.join(directory, "graphics.png"))
        game.key("Down", "Down", "Return", "Up", "Up", "Up")
        game.wait_screen(lambda sh: s.is_white(sh, MAIN_MENU, 0), what="Start Game selected")
        board = BOARDS[2]
        game.key("Return")
        game.wait_screen(lambda sh: s.all_cards(sh, board, "back"), what="a dealt board")
        player = Player(game, board)
        player.play(pairs=4)
        first = player.unknown()
        player.turn(first)
        shot = at_second(game, GAME_SECONDS, "a game at " + clock(GAME_SECONDS))
        game.save_shot(shot, os.path.join(directory, "game.png"))
        second = player.twin_of(first) or player.unknown(but=first)
        player.turn(second)
        player.end_pause(first, second)
        pairs_left = (len(player.cells()) - len(player.removed)) // 2
        player.play(pairs=pairs_left - 1)
        # The last card is turned and the pause cut short within the second
        # that the clock has just reached; the win message stops the clock.
        last = [cell for cell in player.cells() if cell not in player.removed]
        player.turn(last[0])
        at_second(game, WIN_SECONDS, "the clock at " + clock(WIN_SECONDS))
        player.turn(last[1])
        player.end_pause(*last)
        shot = game.wait_still(lambda sh: s.shows_panel(sh, clock(WIN_SECONDS), "time"), what="the win message")
        game.save_shot(shot, os.path.join(directory, "win.png"))
        game.interrupt()
        game.wait_exit()
    finally:
        test.doCleanups()
