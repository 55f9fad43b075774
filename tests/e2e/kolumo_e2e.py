#!/ usr / bin / env python3
"""End-to-end tests of Kolumo: the real program in its own Xvfb, played with
xdotool and judged by screenshots, exit status, output and the settings file
(the machinery is in harness.py).

    python3 tests/e2e/kolumo_e2e.py [TestClass ...]       run the tests
    python3 tests/e2e/kolumo_e2e.py --screenshots docs/   remake the README pictures
"""

import os
import subprocess
import sys
import time
import unittest

from harness import (
    AUDIO_MENU,
    BOARDS,
    CURSOR_RGB,
    DEFAULT_SETTINGS,
    E2E,
    GRAPHICS_MENU,
    Image,
    MAIN_MENU,
    MENU_X,
    OVER_SDL2,
    QUIT,
    RECORDS_MENU,
    SCREEN_H,
    SCREEN_W,
    SMALL_GLYPH_W,
    KeyboardPlayer,
    Kolumo,
    Player,
    near,
    screen,
    settings_bytes,
)
from readme_pictures import make_screenshots


class FirstRun(E2E):
    def test_first_run_shows_the_title_menu_and_escape_saves_the_defaults(self):
        game = self.start()
        self.assertEqual(game.geometry(), (SCREEN_W, SCREEN_H))
        shot = self.wait_menu(game)
        s = screen()
        labels = ["Start Game", "", "Cards: 6x4", "Reveal Cards At Beginning: Off", "", "Graphics", "Audio", "Records"]
        labels += ["", "Quit"]
        for index, label in enumerate(labels):
            if label:
                self.assertTrue(s.shows_label(shot, MAIN_MENU, index, label), label)
                if index:
                    self.assertTrue(s.is_yellow(shot, MAIN_MENU, index), label)
        self.quit_by_escape(game)
        self.assertEqual(
            game.stdout(),
            "loading configuration...\ncfg file '%s' not found; using defaults\n" % game.cfg_path,
        )
        self.assertEqual(game.saved_settings(), DEFAULT_SETTINGS)


class MenuByKeyboard(E2E):
    def test_selection_moves_and_the_old_highlight_fades(self):
        game = self.start(settings=settings_bytes())
        s = screen()
        self.wait_menu(game)
        game.key("Down")
#The old entry fades back to yellow in under a second : poll for a
#screenshot that catches the new highlight with the trail beside it.
        game.wait_screen(
            lambda sh: s.shows_label(sh, MAIN_MENU, 2, "Cards: 6x4")
            and s.is_white(sh, MAIN_MENU, 2)
            and s.label_blue(sh, MAIN_MENU, 0) > 130,
            what="Cards highlighted with the trail of Start Game",
        )
        shot = game.wait_screen(lambda sh: s.is_yellow(sh, MAIN_MENU, 0), timeout=3, what="the trail faded")
        self.assertTrue(s.is_white(shot, MAIN_MENU, 2))

    def test_up_and_down_skip_labels_and_stop_at_the_ends(self):
        game = self.start(settings=settings_bytes())
        self.wait_menu(game)
        game.key("Up")
        self.wait_menu(game, index=0)
        game.key("Down", "Down", "Down", "Down")
        self.wait_menu(game, index=6)  # Start, Cards, Reveal, Graphics, Audio
        game.key("Down", "Down")
        self.wait_menu(game, index=QUIT)  # past Records; the separator is skipped
        game.key("Down")
        game.key("Up", "Up")
        self.wait_menu(game, index=6)
        self.quit_by_escape(game)

    def test_settings_changed_by_keyboard_are_kept_for_the_next_run(self):
        game = self.start(settings=settings_bytes())
        self.wait_menu(game)
        game.key("Down", "Return", "Return")
        self.wait_menu(game, index=2, label="Cards: 8x5")
        game.key("Return")
        self.wait_menu(game, index=2, label="Cards: 4x4")
        game.key("Left")
        self.wait_menu(game, index=2, label="Cards: 8x5")
        game.key("Down", "Left")
        self.wait_menu(game, index=3, label="Reveal Cards At Beginning: Until Key Pressed")
        game.key("Right")
        self.wait_menu(game, index=3, label="Reveal Cards At Beginning: Off")
        game.key("Down", "Return")
        self.wait_menu(game, GRAPHICS_MENU, 0, "Fullscreen: Off")
        game.key("Down", "Right")
        self.wait_menu(game, GRAPHICS_MENU, 1, "Dim Effect: On")
        game.key("Down", "Return")
        self.wait_menu(game, index=5, label="Graphics")  # back with Graphics still current
        game.key("Down", "Down", "Down", "Return")  # past Audio and Records to Quit
        self.assertEqual(game.wait_exit(), 0, game.stderr())
        self.assertEqual(game.saved_settings(), settings_bytes(dim=1, board_size=4))

        again = self.start(home=game.home)
        shot = self.wait_menu(again)
        self.assertTrue(screen().shows_label(shot, MAIN_MENU, 2, "Cards: 8x5"))
        board = BOARDS[4]
        shot = self.start_game(again, board)
        self.assertTrue(screen().backdrop_outside(shot, board))
        self.interrupt(again)
        self.assertEqual(again.stdout(), "loading configuration...\n")


class PointerOffTheWindow(E2E):
    def test_return_starts_a_game_when_the_pointer_never_was_over_the_window(self):
#The pointer stays parked off the window from before it opens.
        board = BOARDS[2]
        game = self.start(settings=settings_bytes())
        self.wait_menu(game)
        time.sleep(0.3)  # frames enough for any motion the library made up to reach the menu
        self.wait_menu(game)
        self.start_game(game, board)
        self.interrupt(game)
        self.assertEqual(game.saved_settings(), settings_bytes())


class MenuByPointer(E2E):
    def test_pointer_selects_and_buttons_step_the_graphics_settings(self):
        game = self.start(settings=settings_bytes(dim=1))
        s = screen()
        self.wait_menu(game)
        y = s.entry_y
        # A separator is nothing to select, and neither is the space beside a label.
        for x, index in ((MENU_X, 4), (MENU_X, 8), (MENU_X + 140, 6)):
            game.move(x, y(MAIN_MENU, index))
#The program takes its events in order : Down after the moves lands on
#"Cards:" only if the moves left Start Game current.
        game.key("Down")
        shot = self.wait_menu(game, index=2, label="Cards: 6x4")
        self.assertTrue(s.is_yellow(shot, MAIN_MENU, 6))
        game.move(MENU_X, y(MAIN_MENU, 5))
        self.wait_menu(game, index=5)
        game.click(MENU_X, y(MAIN_MENU, 5))
        shot = self.wait_menu(game, GRAPHICS_MENU, 0, "Fullscreen: Off")
        self.assertTrue(s.shows_label(shot, GRAPHICS_MENU, 1, "Dim Effect: On"))
        game.move(MENU_X, y(GRAPHICS_MENU, 1))
        game.click(MENU_X, y(GRAPHICS_MENU, 1), button=1)
        self.wait_menu(game, GRAPHICS_MENU, 1, "Dim Effect: Off")
        game.click(MENU_X, y(GRAPHICS_MENU, 1), button=3)
        self.wait_menu(game, GRAPHICS_MENU, 1, "Dim Effect: On")
        game.click(MENU_X, y(GRAPHICS_MENU, 1), button=3)
        self.wait_menu(game, GRAPHICS_MENU, 1, "Dim Effect: Off")
        game.move(MENU_X, y(GRAPHICS_MENU, 3))
        game.click(MENU_X, y(GRAPHICS_MENU, 3))
        self.wait_menu(game, index=5, label="Graphics")
        game.move(MENU_X, y(MAIN_MENU, 2))
        game.click(MENU_X, y(MAIN_MENU, 2), button=3)
        self.wait_menu(game, index=2, label="Cards: 5x4")
        game.move(MENU_X, y(MAIN_MENU, QUIT))
        game.click(MENU_X, y(MAIN_MENU, QUIT))
        self.assertEqual(game.wait_exit(), 0, game.stderr())
        self.assertEqual(game.saved_settings(), settings_bytes(dim=0, board_size=1))


class EventFlood(E2E):
    def test_a_flood_of_motions_loses_neither_the_click_the_key_nor_the_close_after_it(self):
        # Thousands of moves at once, more than SDL's own queue of 128 holds,
        # then a click on "Cards:" and Right (each steps it forward) and the
        # close: the saved settings show that each took effect, in order.
        game = self.start(settings=settings_bytes(board_size=0))
        self.wait_menu(game)
        game.flood(3000, MENU_X, screen().entry_y(MAIN_MENU, 2), 1, "Right")
        self.assertEqual(game.wait_exit(timeout=30), 0, game.stderr())
        self.assertEqual(game.saved_settings(), settings_bytes(board_size=2))


class AudioMenu(E2E):
    def test_keys_and_pointer_set_sound_and_volume_and_the_file_keeps_them(self):
        game = self.start(settings=settings_bytes())
        s = screen()
        self.wait_menu(game)
        game.key("Down", "Down", "Down", "Down")
        self.wait_menu(game, index=6, label="Audio")
        game.key("Return")
        shot = self.wait_menu(game, AUDIO_MENU, 0, "Sound: On")
        self.assertTrue(s.shows_label(shot, AUDIO_MENU, 1, "Volume: 6"))
        game.key("Down", "Right", "Right", "Right")
        self.wait_menu(game, AUDIO_MENU, 1, "Volume: 0")  # past the loudest, silence
        game.key("Left")
        self.wait_menu(game, AUDIO_MENU, 1, "Volume: 8")
        y = s.entry_y
        game.move(MENU_X, y(AUDIO_MENU, 0))
        self.wait_menu(game, AUDIO_MENU, 0, "Sound: On")
        game.click(MENU_X, y(AUDIO_MENU, 0))
        self.wait_menu(game, AUDIO_MENU, 0, "Sound: Off")
        game.move(MENU_X, y(AUDIO_MENU, 1))
        game.click(MENU_X, y(AUDIO_MENU, 1), button=3)
        self.wait_menu(game, AUDIO_MENU, 1, "Volume: 7")
        game.move(MENU_X, y(AUDIO_MENU, 3))
        game.click(MENU_X, y(AUDIO_MENU, 3))
        self.wait_menu(game, index=6, label="Audio")  # back with Audio still current
        self.quit_by_escape(game)
        self.assertEqual(game.saved_settings(), settings_bytes(sound=0, volume=7))

    def test_without_a_sound_device_the_game_plays_on_with_one_line_said(self):
        board = BOARDS[0]
        game = self.start(settings=settings_bytes(board_size=0), env={"SDL_AUDIODRIVER": "no-such-driver"})
        self.wait_menu(game)
        game.key("Down", "Up")
        self.wait_menu(game, index=0)
        self.start_game(game, board)
        player = Player(game, board)
        player.turn((0, 0))
        player.turn((1, 0))
        game.key("Escape")
        self.wait_menu(game)
        self.quit_by_escape(game)
        said = game.stderr().splitlines()
        self.assertEqual(len(said), 1, said)
        self.assertTrue(said[0].startswith("no sound: "), said)


class Game(E2E):
    def test_board_turns_mismatches_back_removes_pairs_and_counts(self):
        board = BOARDS[0]
        game = self.start(settings=settings_bytes(board_size=0))
        s = screen()
        self.wait_menu(game)
        self.start_game(game, board)
#The panel can come a frame after the cards.
        shot = game.wait_screen(
            lambda sh: s.shows_panel(sh, "Pairs left: 8", "pairs")
            and s.shows_panel(sh, "Tries: 0", "tries")
            and s.shows_panel(sh, "Time: 0:00", "time"),
            what="the panel of a new board",
        )
        self.assertTrue(s.backdrop_outside(shot, board))

        player = Player(game, board)
#Neighbours are never twins : these two always differ.
        player.turn((0, 0))
        shot = player.shot
        self.assertEqual(s.cell_state(shot, board, 1, 0), "back")
        started = time.monotonic()
        player.turn((1, 0))
        self.assertEqual(s.cell_state(player.shot, board, 0, 0), "face")
        shot = game.wait_screen(
            lambda sh: s.cell_state(sh, board, 0, 0) == "back" and s.cell_state(sh, board, 1, 0) == "back",
            timeout=5,
            what="the mismatch turned back",
        )
        self.assertGreaterEqual(time.monotonic() - started, 0.9)
        self.assertTrue(s.shows_panel(shot, "Tries: 1", "tries"))
        self.assertTrue(s.shows_panel(shot, "Pairs left: 8", "pairs"))

        shot = player.play(pairs=1)
        for cell in player.removed:
            self.assertEqual(s.cell_state(shot, board, *cell), "empty")
        others = [st for cell, st in s.states(shot, board).items() if cell not in player.removed]
        self.assertEqual(set(others), {"back"})
        self.assertTrue(s.shows_panel(shot, "Pairs left: 7", "pairs"))
        played = s.panel_seconds(shot)
        self.assertIsNotNone(played)
        game.wait_screen(lambda sh: (s.panel_seconds(sh) or 0) > played, what="the clock going on")

        game.key("r")  # a new board: all cards back, counts reset
        game.wait_screen(lambda sh: s.all_cards(sh, board, "back"), what="a new board")
        game.wait_screen(lambda sh: s.shows_panel(sh, "Tries: 0", "tries") and s.shows_panel(sh, "Pairs left: 8", "pairs"))
        self.interrupt(game)
        self.assertEqual(game.saved_settings(), settings_bytes(board_size=0))


class Reveal(E2E):
    def test_cards_shown_until_a_key_is_released_then_play_begins(self):
        board = BOARDS[1]
        game = self.start(settings=settings_bytes(board_size=1, reveal=2))
        s = screen()
        self.wait_menu(game)
        game.key("Return")
        shot = game.wait_screen(lambda sh: s.all_cards(sh, board, "face"), what="the cards revealed")
        pictures = {s.signature(shot, board, *cell) for cell in s.states(shot, board)}
        self.assertEqual(len(pictures), 10)  # ten pairs
#Neither time nor a press ends this phase : a button held down beside
#the board leaves the cards shown.
        game.press(1, 120)
        game.hold_screen(lambda sh: s.all_cards(sh, board, "face"), 0.5, what="the cards shown")
        game.key("space")
        game.wait_screen(lambda sh: s.all_cards(sh, board, "back"), what="the cards turned down")
        game.release()  # during play, and beside the board: turns nothing
        player = Player(game, board)
        player.turn((4, 3))
        self.assertEqual([c for c, st in s.states(player.shot, board).items() if st != "back"], [(4, 3)])
        self.interrupt(game)


class Fullscreen(E2E):
    def test_a_game_with_fullscreen_on_fills_the_screen_and_plays(self):
        board = BOARDS[0]
#Over SDL 2 the window manager makes a fullscreen window cover the
#screen; without one it keeps the size of the game's mode.
        game = self.start(settings=settings_bytes(fullscreen=1, dim=1, board_size=0), window_manager=OVER_SDL2)
        s = screen()
        self.wait_menu(game)
        game.key("Return")
        game.wait_screen(
            lambda sh: s.all_cards(sh, board, "back"), whole_screen=True, what="the board in the middle of the screen"
        )
        game.click(board[2] + 16, board[3] + 16, whole_screen=True)
        game.wait_screen(
            lambda sh: s.cell_state(sh, board, 0, 0) == "face", whole_screen=True, what="card (0, 0) face up"
        )
        self.interrupt(game)
        self.assertEqual(game.saved_settings(), settings_bytes(fullscreen=1, dim=1, board_size=0))


class WinBoard(E2E):
    def test_player_clears_the_board_sees_the_message_and_gets_a_new_board(self):
        board = BOARDS[0]
        game = self.start(settings=settings_bytes(board_size=0))
        s = screen()
        self.wait_menu(game)
        self.start_game(game, board)
        player = Player(game, board)
        shot = player.play()
        rows = s.message_rows(shot)
        self.assertGreaterEqual(len(rows), 4, rows)
        self.assertGreaterEqual(rows[0][0], 69, rows)
        for first, last, left, right in rows:
            self.assertLessEqual(last - first + 1, s.small_font.height, rows)
            self.assertGreater(left, 0, "text cut at the left edge: %s" % (rows,))
            self.assertLess(right, SCREEN_W - 1, "text cut at the right edge: %s" % (rows,))
            self.assertLessEqual(abs((left + right) / 2 - MENU_X), SMALL_GLYPH_W, rows)
        self.assertTrue(s.shows_panel(shot, "Pairs left: 0", "pairs"))
        game.key("space")
        shot = game.wait_screen(lambda sh: s.all_cards(sh, board, "back"), what="a new board")
        self.assertTrue(s.backdrop_outside(shot, board), "the message is gone")
        game.wait_screen(lambda sh: s.shows_panel(sh, "Tries: 0", "tries"), what="tries back at 0")
        self.interrupt(game)


class WinThenEscape(E2E):
    def test_escape_at_the_win_message_leaves_for_the_menu_and_escape_in_a_submenu_goes_back(self):
        board = BOARDS[0]
        game = self.start(settings=settings_bytes(board_size=0))
        self.wait_menu(game)
        self.start_game(game, board)
        Player(game, board).play()
        game.key("Escape")
        self.wait_menu(game)
        game.key("Down", "Down", "Down", "Return")  # Graphics
        self.wait_menu(game, GRAPHICS_MENU, 0, "Fullscreen: Off")
        game.key("Escape")  # what "Back" does
        self.wait_menu(game, MAIN_MENU, 5, "Graphics")
        self.quit_by_escape(game)
        self.assertEqual(game.saved_settings(), settings_bytes(board_size=0))


class KeyboardOnly(E2E):
    def test_a_whole_board_cleared_from_the_keyboard_and_left_with_escape(self):
        board = BOARDS[0]
        game = self.start(settings=settings_bytes(board_size=0))
        s = screen()
        self.wait_menu(game)
        self.start_game(game, board)
        shot = KeyboardPlayer(game, board).play()
        self.assertGreaterEqual(len(s.message_rows(shot)), 4)
        # The cursor left the board before the message was drawn over it.
        cursor = [(x, y) for y in range(SCREEN_H) for x in range(SCREEN_W) if near(shot.px(x, y), CURSOR_RGB)]
        self.assertEqual(cursor, [])
        game.key("Return")
        shot = game.wait_screen(lambda sh: s.all_cards(sh, board, "back"), what="a new board")
        self.assertFalse(any(s.shows_cursor(shot, board, c, r) for c in range(4) for r in range(4)))
        game.key("Escape")  # back to the menu, the game's settings kept
        self.wait_menu(game)
        self.quit_by_escape(game)
        self.assertEqual(game.saved_settings(), settings_bytes(board_size=0))


class Records(E2E):
    def test_a_board_won_from_the_keyboard_leaves_a_record_shown_at_the_next_start(self):
        board = BOARDS[0]
        game = self.start(settings=settings_bytes(board_size=0))
        records = os.path.join(game.home, ".kolumo-records")
        s = screen()
        self.wait_menu(game)
        self.start_game(game, board)
        shot = game.wait_screen(lambda sh: s.shows_panel(sh, "Pairs left: 8", "pairs"), what="the panel")
        self.assertTrue(s.record_rows_blank(shot), "no line without a record")
        self.assertFalse(os.path.exists(records))
        shot = KeyboardPlayer(game, board).play()
        # Saved the moment the board is cleared, while the message waits.
        with open(records) as f:
            lines = f.read().splitlines()
        self.assertEqual(lines[0], "kolumo-records 1")
        label, _, time_text, _, tries = lines[1].split()
        self.assertEqual(lines[1:], ["4x4 time %s tries %s" % (time_text, tries), "4x4 tries %s time %s" % (tries, time_text)])
        first = "First record: %s in %s tries" % (time_text, tries)
        shot = game.wait_screen(lambda sh: s.shows_message_row(sh, first, 150), what=repr(first))
        game.key("Return")
        best = "Best %s / %s" % (time_text, tries)
        game.wait_screen(lambda sh: s.all_cards(sh, board, "back") and s.shows_record(sh, best), what=repr(best))
        game.key("Escape")
        self.wait_menu(game)
        self.quit_by_escape(game)

        again = self.start(home=game.home)
        self.wait_menu(again)
        again.key("Down", "Down", "Down", "Down", "Down")
        self.wait_menu(again, index=MAIN_MENU.index("Records"))
        again.key("Return")
        shot = self.wait_menu(again, RECORDS_MENU, RECORDS_MENU.index("Back"))
        listed = "%-4s%5s in %-3s | %3s in %-5s" % ("4x4", time_text, tries, tries, time_text)
        self.assertTrue(s.shows_label(shot, RECORDS_MENU, 2, listed), listed)
        for index, size in enumerate(["5x4", "6x4", "6x5", "8x5"], start=3):
            self.assertTrue(s.shows_label(shot, RECORDS_MENU, index, "%-31s" % (size + "  no record yet")), size)
        self.assertTrue(s.shows_label(shot, RECORDS_MENU, 0, RECORDS_MENU[0]))
        again.key("Return")  # Back
        self.wait_menu(again, index=MAIN_MENU.index("Records"))
        again.key("Return", "Escape")  # Escape does what Back does, as in any submenu
        self.wait_menu(again, index=MAIN_MENU.index("Records"))
        again.key("Up", "Up", "Up", "Up", "Up")
        self.wait_menu(again)
        self.start_game(again, board)
        # The panel follows the dealt board in the first frame of play.
        again.wait_screen(lambda sh: s.shows_record(sh, best), what=repr(best))
        self.interrupt(again)


def blocks(shot, scale):
    """The 1x picture a window at that factor shows (each block's top-left
    pixel), and the first pixel that differs from its block's, or None."""
    picture = Image(SCREEN_W, SCREEN_H, [[shot.px(x * scale, y * scale) for x in range(SCREEN_W)] for y in range(SCREEN_H)])
    for y in range(SCREEN_H * scale):
        for x in range(SCREEN_W * scale):
            if shot.px(x, y) != picture.px(x // scale, y // scale):
                return picture, (x, y)
    return picture, None


def still_menu(game, scale):
    """A screenshot of the title menu at rest in a window of that factor."""
    s = screen()
    return game.wait_still(
        lambda sh: sh.width == SCREEN_W * scale
        and s.is_white(blocks(sh, scale)[0], MAIN_MENU, 0)
        and s.shows_label(blocks(sh, scale)[0], MAIN_MENU, 0, "Start Game"),
        what="the title menu at factor %d" % scale,
    )


class DesktopWindow(E2E):
    DESKTOP = (1920, 1080)

    def still_menu(self, game, scale):
        picture, odd = blocks(still_menu(game, scale), scale)
        self.assertIsNone(odd, "a block of more than one colour")
        return picture

    def test_the_window_takes_the_desktops_factor_in_blocks_of_the_1x_picture(self):
        one = self.start(settings=settings_bytes(), desktop=self.DESKTOP, env={"KOLUMO_SCALE": "1"})
        self.assertEqual(one.geometry(), (SCREEN_W, SCREEN_H))
        small = self.still_menu(one, 1)
        self.quit_by_escape(one)
#The scaling method too is the program's own choice here.
        game = self.start(settings=settings_bytes(), desktop=self.DESKTOP, env={"SDL12COMPAT_SCALE_METHOD": None})
        self.assertEqual(game.geometry(), (SCREEN_W * 3, SCREEN_H * 3))
        self.assertEqual(self.still_menu(game, 3).rows, small.rows)
        # The pointer is read in game pixels: "Quit" under it, in the window's pixels.
        quit_y = screen().entry_y(MAIN_MENU, QUIT)
        game.click(MENU_X * 3 + 1, quit_y * 3 + 1)
        self.assertEqual(game.wait_exit(), 0, game.stderr())

    def test_at_factor_1_the_window_is_as_on_a_small_desktop(self):
        today = self.start(settings=settings_bytes())  # 640 x 480: factor 1, as ever
        self.assertEqual(today.geometry(), (SCREEN_W, SCREEN_H))
        before = self.still_menu(today, 1)
        self.quit_by_escape(today)
        game = self.start(settings=settings_bytes(), desktop=self.DESKTOP, env={"KOLUMO_SCALE": "1"})
        self.assertEqual(self.still_menu(game, 1).rows, before.rows)
        self.quit_by_escape(game)

    def test_a_factor_the_player_set_wins(self):
        cases = [({"KOLUMO_SCALE": "2"}, 2), ({"KOLUMO_SCALE": "nonsense"}, 3)]
        if OVER_SDL2:  # the library's own setting, on that library
            cases.append(({"SDL12COMPAT_WINDOW_SCALING": "2"}, 2))
        for env, scale in cases:
            with self.subTest(env=env):
                game = self.start(settings=settings_bytes(), desktop=self.DESKTOP, env=env)
                self.assertEqual(game.geometry(), (SCREEN_W * scale, SCREEN_H * scale))
                self.still_menu(game, scale)
                self.quit_by_escape(game)
                if "nonsense" in env.values():
                    self.assertIn("KOLUMO_SCALE 'nonsense' is not a whole number", game.stderr())


class DesktopSizedWindow(E2E):
    DESKTOP = (960, 544)  # a handheld's screen, no whole multiple of 320 x 240
    SCALE, LEFT, TOP = 2, 160, 32

    def picture(self, shot):
        """The 1x picture that a window or screen shot shows centred at
        SCALE, the first pixel that differs from its block's, and the first
        of the border around it that is not black (each None where there is
        none)."""
        w, h = SCREEN_W * self.SCALE, SCREEN_H * self.SCALE
        inside = Image(w, h, [row[self.LEFT : self.LEFT + w] for row in shot.rows[self.TOP : self.TOP + h]])
        picture, odd = blocks(inside, self.SCALE)
        border = next(
            (
                (x, y, shot.px(x, y))
                for y in range(shot.height)
                for x in range(shot.width)
                if not (self.LEFT <= x < self.LEFT + w and self.TOP <= y < self.TOP + h) and shot.px(x, y) != (0, 0, 0)
            ),
            None,
        )
        return picture, odd, border

    def test_a_desktop_window_centres_the_largest_whole_factor_on_black(self):
        one = self.start(settings=settings_bytes(), desktop=self.DESKTOP, env={"KOLUMO_SCALE": "1"})
        small = blocks(still_menu(one, 1), 1)[0]
        self.quit_by_escape(one)
        game = self.start(settings=settings_bytes(), desktop=self.DESKTOP, env={"KOLUMO_WINDOW": "desktop"})
        self.assertEqual(game.geometry(), self.DESKTOP)
        s = screen()
        shot = game.wait_still(
            lambda sh: s.shows_label(self.picture(sh)[0], MAIN_MENU, 0, "Start Game"), what="the title, centred"
        )
        picture, odd, _ = self.picture(shot)
        self.assertIsNone(odd, "a block of more than one colour")
        self.assertEqual(picture.rows, small.rows)
        # The border as the screen shows it (a dump of the window comes
        # through the window's colormap, where its black is not quite black).
        whole = Image.from_ppm(
            subprocess.run(["convert", "xwd:-", "ppm:-"], input=game.xwd(True), capture_output=True, check=True).stdout
        )
        _, odd, border = self.picture(whole)
        self.assertIsNone(odd, "a block of more than one colour on the screen")
        self.assertIsNone(border, "a pixel of the border that is not black")
        # The pointer is read in game pixels: "Quit" under it, in the window's pixels.
        quit_y = screen().entry_y(MAIN_MENU, QUIT)
        game.click(self.LEFT + MENU_X * self.SCALE + 1, self.TOP + quit_y * self.SCALE + 1)
        self.assertEqual(game.wait_exit(), 0, game.stderr())

    def test_another_value_is_refused_in_one_line_and_the_window_scaled(self):
        game = self.start(settings=settings_bytes(), desktop=self.DESKTOP, env={"KOLUMO_WINDOW": "screen"})
        self.assertEqual(game.geometry(), (SCREEN_W, SCREEN_H))  # the desktop's factor here is 1
        still_menu(game, 1)
        self.quit_by_escape(game)
        self.assertIn("KOLUMO_WINDOW 'screen' is not 'desktop'; the window is scaled\n", game.stderr())


class FullscreenFactor(E2E):
    def test_fullscreen_shows_the_largest_whole_factor_centred_on_black(self):
        board = BOARDS[0]
        desktop = (1920, 1080)
        game = self.start(
            settings=settings_bytes(fullscreen=1, board_size=0), desktop=desktop, window_manager=OVER_SDL2
        )
        s = screen()
        still_menu(game, 3)
        game.key("Return")
        game.wait_screen(lambda sh: s.all_cards(sh, board, "back"), whole_screen=True, what="the board at 4x")
        whole = Image.from_ppm(
            subprocess.run(
                ["convert", "xwd:-", "ppm:-"], input=game.xwd(True), capture_output=True, check=True
            ).stdout
        )
        picture, odd = blocks(Image(1280, 960, [row[320:1600] for row in whole.rows[60:1020]]), 4)
        self.assertIsNone(odd, "a block of more than one colour")
        self.assertTrue(s.all_cards(picture, board, "back"))
        black = (0, 0, 0)
        for x, y in [(0, 0), (319, 500), (1600, 500), (1919, 1079), (900, 59), (900, 1020)]:
            self.assertEqual(whole.px(x, y), black, (x, y))
        self.assertNotEqual(whole.px(320, 60), black)
        self.interrupt(game)


class WindowIcon(E2E):
    def window_properties(self, game):
        return game.xprop("WM_CLASS", "WM_HINTS", "_NET_WM_ICON")

    def test_the_window_has_the_games_icon_and_the_launchers_class(self):
        game = self.start()
        properties = self.window_properties(game)
        self.assertIn('WM_CLASS(STRING) = "kolumo", "kolumo"', properties)
        with open(os.path.join(os.path.dirname(__file__), "..", "..", "packaging", "org.kolumo.kolumo.desktop")) as entry:
            self.assertIn("StartupWMClass=kolumo\n", entry.read())
        # The classic library hands X11 a pixmap, SDL 2 the pixels.
        self.assertTrue(
            "bitmap id # to use for icon" in properties or "Icon (64 x 64)" in properties, properties
        )
        self.wait_menu(game)
        self.quit_by_escape(game)
        self.assertEqual(game.stderr(), "")

    def test_without_its_icon_the_game_says_so_once_and_plays(self):
        game = Kolumo(self, missing="icon.bmp")
        game.find_window()
        self.wait_menu(game)
        properties = self.window_properties(game)
        self.assertNotIn("bitmap id # to use for icon", properties)
        self.assertNotIn("Icon (64 x 64)", properties)
        self.quit_by_escape(game)
        self.assertEqual(game.stderr(), "the window has no icon: 'kolumo/gfx/icon.bmp' cannot be read\n")


class Threads(E2E):
    def test_the_waiting_program_runs_one_thread_and_no_opengl(self):
        """No timer thread of SDL's; on the compatibility library under X11
        the software screen, without SDL 2's OpenGL and its threads."""
        game = self.start()
        self.wait_menu(game)
        pid = game.process.pid
        self.assertEqual(os.listdir("/proc/%d/task" % pid), [str(pid)])
        with open("/proc/%d/maps" % pid) as maps:
            mapped = {os.path.basename(line.split()[-1]) for line in maps if "/" in line}
        self.assertEqual([name for name in mapped if name.startswith(("libGL", "libEGL"))], [])
        self.quit_by_escape(game)


class MissingPicture(E2E):
    def test_a_missing_picture_ends_with_status_one_naming_it(self):
        for name in ["title.bmp", "f_yellow.bmp", "back.bmp", "button.bmp", "0.bmp", "19.bmp", "stan_font.bmp"]:
            with self.subTest(name=name):
                game = Kolumo(self, missing=name)
                self.assertEqual(game.wait_exit(), 1)
                self.assertIn(
                    "ERR: ssur_load: file 'kolumo/gfx/%s' not found or not enough memory\n" % name, game.stderr()
                )


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--screenshots":
        make_screenshots(sys.argv[2])
    else:
        unittest.main()
