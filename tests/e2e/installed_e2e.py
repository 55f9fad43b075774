#!/usr/bin/env python3
"""End-to-end test of the installed game: a build of its own, installed into a
temporary prefix, the build tree moved aside, and the `kolumo` command played
from an unrelated folder as a player who installed it would.

    python3 tests/e2e/installed_e2e.py [TestClass ...]

CMAKE_COMMAND names cmake (default: from PATH); KOLUMO_BUILD_TYPE and
KOLUMO_CXX_COMPILER, where set, the build type and the compiler of that build.
"""

import os
import shutil
import subprocess
import tempfile
import unittest

from harness import BOARDS, E2E, SOURCE_DIR, Player, screen, settings_bytes

CMAKE = os.environ.get("CMAKE_COMMAND", "cmake")
CMAKE_ARGS = [
    "-D%s=%s" % (name, os.environ[variable])
    for name, variable in [
        ("CMAKE_BUILD_TYPE", "KOLUMO_BUILD_TYPE"),
        ("CMAKE_CXX_COMPILER", "KOLUMO_CXX_COMPILER"),
    ]
    if os.environ.get(variable)
]
BUILD_TIMEOUT = 240  # seconds for configuring, building and installing


def run(test, *command):
    result = subprocess.run(command, capture_output=True, text=True, timeout=BUILD_TIMEOUT)
    test.assertEqual(result.returncode, 0, "%s:\n%s%s" % (" ".join(command), result.stdout, result.stderr))


def files_below(root):
    return {
        os.path.relpath(os.path.join(folder, name), root) for folder, _, names in os.walk(root) for name in names
    }


class InstalledGame(E2E):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="kolumo-installed-")
        self.addCleanup(shutil.rmtree, self.work, True)

    def install(self):
        """Builds the program alone, installs it and moves the build tree aside."""
        build, prefix = os.path.join(self.work, "build"), os.path.join(self.work, "prefix")
        run(self, CMAKE, "-S", SOURCE_DIR, "-B", build, "-DBUILD_TESTING=OFF", *CMAKE_ARGS)
        run(self, CMAKE, "--build", build, "--target", "kolumo", "-j", str(os.cpu_count() or 1))
        run(self, CMAKE, "--install", build, "--prefix", prefix)
        os.rename(build, os.path.join(self.work, "build-moved-aside"))
        return prefix

    def test_the_installed_command_plays_from_any_folder_without_the_build_tree(self):
        prefix = self.install()
        installed = files_below(prefix)
        elsewhere = os.path.join(self.work, "some folder")
        os.makedirs(elsewhere)
        home = os.path.join(self.work, "home")
        os.makedirs(home)
        board = BOARDS[0]
        game = self.start(
            settings=settings_bytes(board_size=0),
            home=home,
            command=[os.path.join(prefix, "bin", "kolumo")],
            cwd=elsewhere,
        )
        self.wait_menu(game)
        self.start_game(game, board)
        shot = Player(game, board).play(pairs=2)
        self.assertTrue(screen().shows_panel(shot, "Pairs left: 6", "pairs"))
        self.interrupt(game)
        self.assertEqual(game.stdout(), "loading configuration...\n")
        self.assertEqual(game.saved_settings(), settings_bytes(board_size=0))
        self.assertEqual(os.listdir(elsewhere), [], "the game leaves the folder it was started from alone")
        self.assertEqual(files_below(prefix), installed, "the game writes nothing into its installation")


if __name__ == "__main__":
    unittest.main()
