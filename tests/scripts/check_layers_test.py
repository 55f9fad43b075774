"""scripts/check-layers on a copy of the project's sources, each case with
one include added: the forms that must fail, however they are spelled, and
those that must pass."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.environ.get("KOLUMO_SOURCE_DIR") or os.path.join(os.path.dirname(__file__), "..", "..")
CHECK = os.path.join(SOURCE, "scripts", "check-layers")

# (file, what is added to it, the fault expected in the output or None)
CASES = [
    ("src/game/board.h", '#include "menu/manager.h"\n', "not below game"),
    ("src/game/board.h", '#  include "menu/manager.h"\n', "not below game"),
    ("src/game/board.h", ' #\tinclude "menu/manager.h"\n', "not below game"),
    ("src/game/board.h", '#include "../menu/manager.h"\n', "not below game"),
    ("src/game/board.h", "#include <menu/manager.h>\n", "not below game"),
    ("src/game/board.h", '#/* a comment */include "menu/manager.h"\n', "not below game"),
    ("src/game/board.h", '#include \\\n"menu/manager.h"\n', "not below game"),
    ("src/game/board.h", '%:include "../../src/app/shell.h"\n', "not below game"),
    ("src/game/board.h", '#include_next "app/shell.h"\n', "not below game"),
    ("src/game/board.h", '#define HEADER "menu/menu.h"\n#include HEADER\n', "names no file outright"),
    ("src/game/board.h", '#include "manager.h"\n', "a path the build does not take"),
    ("src/game/board.h", '#include "support/events.h"\n', "a path the build does not take"),
    ("src/common/settings.h", '#include "video/screen.h"\n', "not below common"),
    ("src/list/dynlist.h", "#include <SDL/SDL.h>\n", "includes SDL"),
    ("src/common/settings.h", '#include "SDL.h"\n', "includes SDL"),
    ("src/menu/entry.h", "#  include <SDL/SDL_video.h>\n", "includes SDL"),
    ("src/game/board.cpp", "#include <SDL/SDL.h>\n", "includes SDL"),
    ("src/game/turn.h", '#include "SDL/SDL_keysym.h"\n', "includes SDL"),
    ("tests/game/board_record.h", '#include "menu/manager.h"\n', "not below game"),
    ("tests/support/events.h", '#include "menu/menu.h"\n', "not below video"),
    ("tests/list/dynlist_test.cpp", '#include "app/program_fixture.h"\n', "not below list"),
    ("tests/soak/game_soak.cpp", '#include "app/shell.h"\n', "not below game"),
    ("src/app/shell.h", '#include "support/events.h"\n', "a path the build does not take"),
    ("src/app/shell.h", '#include "../../tests/support/events.h"\n', "includes the test file"),
    ("src/app/shell.h", '#include "../../tools/header.h"\n', "in no room"),
    # what passes: a room below, SDL where it is allowed, the shared test
    # folder, a test helper of a room below, an include in a comment or string
    ("src/game/board.h", '#include "video/screen.h"\n', None),
    ("src/game/draw.h", "#include <SDL/SDL.h>\n", None),
    ("src/video/fade.h", '# include "SDL/SDL.h"\n', None),
    ("tests/list/dynlist_test.cpp", '#include "support/events.h"\n', None),
    ("tests/app/shell_test.cpp", '#include "game/game_fixture.h"\n', None),
    ("tests/list/dynlist_test.cpp", "#include <SDL/SDL.h>\n", None),
    ("bench/counters.h", '#include "app/shell.h"\n', None),
    ("src/game/board.cpp", '// #include "app/shell.h"\n/* #include "app/shell.h" */\n', None),
    ("src/game/board.cpp", 'const char *text = "/* #include \\"app/shell.h\\"";\n', None),
]


def read(path):
    with open(path, encoding="utf-8") as file:
        return file.read()


def write(path, text, mode="w"):
    with open(path, mode, encoding="utf-8") as file:
        file.write(text)


class CheckLayers(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        for top in ("src", "tests", "bench"):
            shutil.copytree(os.path.join(SOURCE, top), os.path.join(self.root, top),
                            ignore=shutil.ignore_patterns("corpus", "__pycache__"))
        shutil.copy(os.path.join(SOURCE, "HACKING.md"), self.root)
        os.makedirs(os.path.join(self.root, "tools"))
        write(os.path.join(self.root, "tools", "header.h"), "")

    def check(self):
        run = subprocess.run([sys.executable, CHECK, self.root], capture_output=True, text=True)
        return run.returncode, run.stdout + run.stderr

    def test_the_project_passes(self):
        self.assertEqual(self.check(), (0, ""))

    def test_each_include_form(self):
        for path, added, fault in CASES:
            with self.subTest(path=path, added=added):
                full = os.path.join(self.root, path)
                original = read(full)
                write(full, added, "a")
                status, output = self.check()
                write(full, original)
                if fault is None:
                    self.assertEqual((status, output), (0, ""))
                else:
                    self.assertEqual(status, 1, output)
                    self.assertIn(path + ":", output)
                    self.assertIn(fault, output)

    def test_a_folder_outside_the_table_fails(self):
        os.makedirs(os.path.join(self.root, "src", "sound"))
        status, output = self.check()
        self.assertEqual(status, 1)
        self.assertIn("src/sound/: a folder that src/rooms.txt names as no room", output)

    def test_a_table_that_lets_a_room_include_one_above_fails(self):
        table = os.path.join(self.root, "src", "rooms.txt")
        write(table, read(table).replace("room video   common", "room video   common menu"))
        status, output = self.check()
        self.assertEqual(status, 1)
        self.assertIn("video may include menu, which is not below it", output)

    def test_a_hacking_guide_with_a_row_too_many_fails(self):
        guide = os.path.join(self.root, "HACKING.md")
        row = "| `src/video/*` |"
        text = read(guide)
        at = text.index("\n", text.index(row))
        write(guide, text[:at] + "\n| `src/game/board.cpp` | deals |" + text[at:])
        status, output = self.check()
        self.assertEqual(status, 1)
        self.assertIn("HACKING.md does not show src/rooms.txt as it is now", output)

    def test_a_hacking_guide_out_of_date_fails(self):
        guide = os.path.join(self.root, "HACKING.md")
        write(guide, read(guide).replace("| `game` | `common`, `video` |", "| `game` | `video` |"))
        status, output = self.check()
        self.assertEqual(status, 1)
        self.assertIn("HACKING.md does not show src/rooms.txt as it is now", output)


if __name__ == "__main__":
    unittest.main()
