"""The handheld port as a firmware with PortMaster would run it, under
emulation: kolumo.zip unpacked into a fake firmware's ports folder beside a
stub control folder (a 640 x 480 aarch64 device), its launch script run in a
640 x 480 Xvfb, and the aarch64 program started by name through qemu-user's
binfmt entry, on the SDL 2 and C library of an unpacked Debian 11 arm64 root.
The port's files are checked against the PortMaster convention.

Environment:
  KOLUMO_PORT_DIR       the folder scripts/port made (default build-port)
  KOLUMO_PORT_ROOT      the arm64 root with the device's libraries (default:
                        the root scripts/port built against)
  KOLUMO_PORT_REQUIRED  set: a missing port fails; otherwise the test says
                        why it cannot run and exits with status 77 (skipped)

    port_test.py [-v] [TEST ...]
    port_test.py --screenshot PATH   the port's gameplay picture, from a game
"""

import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import wave
import xml.etree.ElementTree as ElementTree
import zipfile
from unittest import mock

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "e2e"))
from harness import (  # noqa: E402
    BOARDS,
    CARD,
    CELL,
    COMMAND_TIMEOUT,
    MAIN_MENU,
    SCREEN_H,
    SCREEN_W,
    SOURCE_DIR,
    X_SCREEN_H,
    X_SCREEN_W,
    Image,
    Kolumo,
    read_file,
    screen,
    wait_for,
)

PORT_DIR = os.environ.get("KOLUMO_PORT_DIR", os.path.join(SOURCE_DIR, "build-port"))
ZIP_PATH = os.path.join(PORT_DIR, "kolumo.zip")
DEVICE_ROOT = os.environ.get("KOLUMO_PORT_ROOT", os.path.join(PORT_DIR, "aarch64", "sysroot"))
BINFMT = "/proc/sys/fs/binfmt_misc"
MAX_GLIBC = (2, 30)
SETTINGS_SIZE = 24
SCALE = 2  # the largest whole scale of 320 x 240 that fits 640 x 480
SKIPPED = 77  # CTest's skip status for this test
PORT_NAME = re.compile(r"^[a-z0-9][a-z0-9._]*$")

CONTROL_TXT = """\
# The firmware's side of the convention, as a 640 x 480 aarch64 device has it.
ESUDO=""
directory="{directory}"
GPTOKEYB="{firmware}/gptokeyb"
DISPLAY_WIDTH=640
DISPLAY_HEIGHT=480
DEVICE_ARCH=aarch64
CFW_NAME=TestFirmware
get_controls() {{
  echo get_controls >>"{firmware}/calls.txt"
  sdl_controllerconfig="{controller}"
}}
pm_platform_helper() {{ echo "pm_platform_helper $*" >>"{firmware}/calls.txt"; }}
pm_finish() {{ echo pm_finish >>"{firmware}/calls.txt"; }}
"""
CONTROLLER = "03000000010000000100000001000000,Test Pad,a:b0,b:b1,back:b4,start:b6,platform:Linux,"
GPTOKEYB_STUB = """\
#!/bin/sh
# Records its arguments, one a line, and does nothing else.
printf '%s\\n' "$@" >"{firmware}/gptokeyb-args.txt"
"""


def port_missing():
    """Why the port cannot be tested here, or None."""
    if not os.path.isfile(ZIP_PATH):
        return "no %s: run scripts/port first" % ZIP_PATH
    if not os.path.isdir(os.path.join(DEVICE_ROOT, "usr", "lib", "aarch64-linux-gnu")):
        return "no arm64 root at %s" % DEVICE_ROOT
    return None


def register_binfmt():
    """qemu-user's own binfmt entry for aarch64, registered as root."""
    if not os.path.exists(os.path.join(BINFMT, "register")):
        subprocess.run(["mount", "-t", "binfmt_misc", "binfmt_misc", BINFMT], check=True, timeout=COMMAND_TIMEOUT)
    entry = os.path.join(BINFMT, "qemu-aarch64")
    if not os.path.exists(entry) or "enabled" not in read_file(entry).decode():
        subprocess.run(["update-binfmts", "--enable", "qemu-aarch64"], check=True, timeout=COMMAND_TIMEOUT)


def glibc_needs(path):
    """The glibc versions an ELF file needs, from readelf's version needs."""
    out = subprocess.run(["readelf", "-V", "-W", path], capture_output=True, text=True, check=True).stdout
    return {tuple(int(n) for n in v.split(".")) for v in re.findall(r"Name: GLIBC_([0-9.]+)", out)}


def is_elf(path):
    with open(path, "rb") as f:
        return f.read(4) == b"\x7fELF"


def png_size(path):
    data = read_file(path)
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise AssertionError("%s is not a PNG" % path)
    return struct.unpack(">II", data[16:24])


class Firmware:
    """A fake firmware folder: the ports folder with the zip unpacked, and
    the PortMaster control folder at $XDG_DATA_HOME/PortMaster."""

    def __init__(self, test):
        self.root = tempfile.mkdtemp(prefix="kolumo-port-")
        test.addCleanup(shutil.rmtree, self.root, True)
        self.ports = os.path.join(self.root, "roms", "ports")
        self.game_dir = os.path.join(self.ports, "kolumo")
        self.control = os.path.join(self.root, "share", "PortMaster")
        self.player_home = os.path.join(self.root, "home")
        for folder in (self.ports, self.control, self.player_home):
            os.makedirs(folder)
        subprocess.run(["unzip", "-q", ZIP_PATH, "-d", self.ports], check=True, timeout=COMMAND_TIMEOUT)
        values = dict(directory=os.path.join(self.root, "roms").lstrip("/"), firmware=self.control, controller=CONTROLLER)
        with open(os.path.join(self.control, "control.txt"), "w") as f:
            f.write(CONTROL_TXT.format(**values))
        stub = os.path.join(self.control, "gptokeyb")
        with open(stub, "w") as f:
            f.write(GPTOKEYB_STUB.format(**values))
        os.chmod(stub, 0o755)

    def env(self):
        """What the firmware's shell has: its data home, and the device's
        libraries for the emulator (its loader and SDL 2 are the root's)."""
        return {"XDG_DATA_HOME": os.path.join(self.root, "share"), "QEMU_LD_PREFIX": DEVICE_ROOT}

    def lines(self, name):
        path = os.path.join(self.control, name)
        return read_file(path).decode().splitlines() if os.path.exists(path) else []


def game_process(session):
    """The pid of the process named kolumo.aarch64 in the launch script's session."""
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            stat = read_file("/proc/%s/stat" % pid).decode()
        except OSError:
            continue
        name = stat[stat.index("(") + 1 : stat.rindex(")")]
        fields = stat[stat.rindex(")") + 2 :].split()
        if name == "kolumo.aarch64" and int(fields[3]) == session:
            return int(pid)
    return None


def mapped_files(pid):
    maps = read_file("/proc/%d/maps" % pid).decode()
    return {line.split()[-1] for line in maps.splitlines() if "/" in line}


class PortRun:
    """Kolumo.sh run from the fake firmware in a 640 x 480 Xvfb."""

    def __init__(self, test):
        register_binfmt()
        self.firmware = Firmware(test)
        script = os.path.join(self.firmware.ports, "Kolumo.sh")
        # SDL 2's disk driver writes what the device would play into a file.
        self.sound = os.path.join(self.firmware.root, "sound.raw")
        audio = {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": self.sound}
        with mock.patch.dict(os.environ, self.firmware.env()):
            self.game = Kolumo(test, home=self.firmware.player_home, command=[script], cwd=self.firmware.ports, env=audio)
        self.pid = wait_for(lambda: game_process(self.game.process.pid), 60, what="kolumo.aarch64 running")
        self.window = self.game.find_window()

    def position(self):
        """Where the window's top-left corner is on the X screen."""
        for line in self.game.xdotool("getwindowgeometry", self.window).splitlines():
            if "Position:" in line:
                x, y = line.split()[1].split(",")
                return int(x), int(y)
        raise AssertionError("no position for window %s" % self.window)

    def screen_shot(self):
        """The window's picture, and the game's picture read back at 1x."""
        whole = self.game.screenshot()
        return whole, Image(
            SCREEN_W, SCREEN_H, [[whole.px(x * SCALE, y * SCALE) for x in range(SCREEN_W)] for y in range(SCREEN_H)]
        )

    def tap(self, x, y):
        """A touch at (x, y) of the game's picture, which the screen shows at SCALE."""
        self.game.xdotool("mousemove", "--window", self.window, x * SCALE + SCALE // 2, y * SCALE + SCALE // 2)
        self.game.xdotool("click", 1)
        self.game.park_pointer()

    def wait_game_screen(self, predicate, what):
        return wait_for(lambda: (lambda s: s if predicate(s[1]) else None)(self.screen_shot()), 30, 0.05, what)


def sharp_at_scale(shot):
    """Whether every SCALE x SCALE block of the picture is one colour."""
    return all(
        shot.px(x + dx, y + dy) == shot.px(x, y)
        for y in range(0, shot.height, SCALE)
        for x in range(0, shot.width, SCALE)
        for dy in range(SCALE)
        for dx in range(SCALE)
    )


def title_shows(shot):
    s = screen()
    return s.shows_label(shot, MAIN_MENU, 0, "Start Game") and s.is_white(shot, MAIN_MENU, 0)


def turn_first_card(run):
    """Starts a game from the title and turns its first card from the keyboard."""
    s, board = screen(), BOARDS[2]  # the default board, 6 x 4
    run.game.key("Return")
    run.wait_game_screen(lambda sh: s.all_cards(sh, board, "back"), "a dealt board")
    # The first arrow only shows the cursor on the top-left card; Return turns it.
    run.game.key("Right")
    run.game.key("Return")
    return run.wait_game_screen(lambda sh: s.cell_state(sh, board, 0, 0) == "face", "the top-left card face up")


def sound_bursts(path):
    """The stretches of sound in the 16-bit output, apart by 50 ms of
    silence at SDL 2's 44.1 kHz stereo or less: (first sample, length, peak)."""
    data = read_file(path)
    samples = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
    bursts, quiet = [], None
    for i, value in enumerate(samples):
        if abs(value) > 64:
            if quiet is None or quiet > 4410:
                bursts.append([i, 0, 0])
            bursts[-1][1] = i - bursts[-1][0] + 1
            bursts[-1][2] = max(bursts[-1][2], abs(value))
            quiet = 0
        elif quiet is not None:
            quiet += 1
    return bursts


def effect_burst(name, volume_gain=16423 / 32768):
    """The length and peak of an effect as SDL 2 plays it at the default
    volume (6): converted to 44.1 kHz stereo, each frame four samples."""
    with wave.open(os.path.join(SOURCE_DIR, "kolumo", "sfx", name), "rb") as f:
        frames = f.readframes(f.getnframes())
    samples = struct.unpack("<%dh" % (len(frames) // 2), frames)
    return 4 * len(samples), max(abs(v) for v in samples) * volume_gain


def leave(run):
    """Escape leaves the game for the title, and Escape there ends the program."""
    run.game.key("Escape")
    run.wait_game_screen(title_shows, "the title again")
    run.game.key("Escape")
    return run.game.wait_exit(timeout=60)


class PortPlay(unittest.TestCase):
    def test_the_launch_script_plays_the_aarch64_port_at_twice_the_size(self):
        run = PortRun(self)
        game_dir = run.firmware.game_dir

        # Started by name, so that the hot key's kill finds it, on the port's
        # compatibility library and the device's SDL 2 and C library.
        maps = mapped_files(run.pid)
        self.assertIn(os.path.join(game_dir, "libs.aarch64", "libSDL-1.2.so.0"), maps)
        self.assertTrue(any(path.startswith(DEVICE_ROOT) and "/libSDL2-2.0.so" in path for path in maps), maps)
        self.assertTrue(any(path.startswith(DEVICE_ROOT) and re.search(r"/libc-2\.31\.so$", path) for path in maps), maps)

        # The title fills the screen at 2x, each game pixel a sharp 2 x 2 block.
        self.assertEqual(run.game.geometry(), (X_SCREEN_W, X_SCREEN_H))
        whole, shot = run.wait_game_screen(title_shows, "the title")
        self.assertEqual((whole.width, whole.height), (X_SCREEN_W, X_SCREEN_H))
        self.assertTrue(sharp_at_scale(whole), "the scaled title is not sharp")
        self.assertEqual(run.position(), (0, 0))

        whole, _ = turn_first_card(run)
        self.assertTrue(sharp_at_scale(whole), "the scaled board is not sharp")
        self.assertEqual(leave(run), 0)
        # Through the device's SDL 2: the menu's choice and the card turned.
        heard = sound_bursts(run.sound)
        said = read_file(os.path.join(game_dir, "log.txt"))
        # The device closes when idle and the disk driver starts its file
        # afresh at each opening: under emulation the deal may outlast the
        # menu's choice, so the choice may be gone, never the card.
        expected = [effect_burst("choice.wav"), effect_burst("turn.wav")]
        self.assertTrue(1 <= len(heard) <= 2, (heard, said))
        for (_, length, peak), (want_length, want_peak) in zip(heard, expected[-len(heard) :]):
            self.assertAlmostEqual(peak / want_peak, 1, delta=0.1, msg=(heard, said))
            self.assertAlmostEqual(length / want_length, 1, delta=0.25, msg=(heard, said))

        self.assertEqual(len(read_file(os.path.join(game_dir, "conf", ".kolumo.cfg"))), SETTINGS_SIZE)
        self.assertEqual(run.firmware.lines("gptokeyb-args.txt"), ["kolumo.aarch64", "-c", "./kolumo.gptk"])
        self.assertEqual(
            run.firmware.lines("calls.txt"),
            ["get_controls", "pm_platform_helper " + os.path.join(game_dir, "kolumo.aarch64"), "pm_finish"],
        )
        self.assertTrue(os.path.isfile(os.path.join(game_dir, "log.txt")))


class PortFiles(unittest.TestCase):
    """The port's folder and zip as the PortMaster convention asks."""

    def setUp(self):
        self.port = os.path.join(PORT_DIR, "kolumo")
        with zipfile.ZipFile(ZIP_PATH) as z:
            self.names = z.namelist()
            self.modes = {info.filename: info.external_attr >> 16 for info in z.infolist()}
        with open(os.path.join(self.port, "port.json")) as f:
            self.meta = json.load(f)
        self.arches = sorted(n[len("kolumo/kolumo.") :] for n in self.names if re.match(r"^kolumo/kolumo\.(aarch64|armhf)$", n))

    def test_folder_and_zip_hold_the_convention_s_files(self):
        self.assertRegex(os.path.basename(self.port), PORT_NAME)
        for name in ("port.json", "README.md", "screenshot.png", "gameinfo.xml", "Kolumo.sh", "kolumo"):
            self.assertTrue(os.path.exists(os.path.join(self.port, name)), name)
        self.assertEqual({n.split("/")[0] for n in self.names}, {"Kolumo.sh", "kolumo"})
        self.assertIn("aarch64", self.arches)
        for arch in self.arches:
            self.assertIn("kolumo/libs.%s/libSDL-1.2.so.0" % arch, self.names)
        for executable in ["Kolumo.sh"] + ["kolumo/kolumo.%s" % a for a in self.arches]:
            self.assertTrue(self.modes[executable] & 0o111, executable + " is not executable")
        for picture in ("title.bmp", "back.bmp", "button.bmp", "0.bmp", "19.bmp"):
            self.assertIn("kolumo/kolumo/gfx/" + picture, self.names)
        for effect in ("turn.wav", "pair.wav", "mismatch.wav", "cleared.wav", "step.wav", "choice.wav"):
            self.assertIn("kolumo/kolumo/sfx/" + effect, self.names)
        self.assertIn("kolumo/kolumo.gptk", self.names)

    def test_port_json_describes_the_zip(self):
        meta, attr = self.meta, self.meta["attr"]
        self.assertEqual(meta["version"], 4)
        self.assertEqual(meta["name"], "kolumo.zip")
        self.assertEqual(meta["items"], ["Kolumo.sh", "kolumo"])
        for key in ("title", "porter", "desc", "inst", "genres", "image", "rtr", "runtime", "reqs", "arch", "availability", "min_glibc"):
            self.assertIn(key, attr)
        self.assertEqual(attr["genres"], ["puzzle"])
        self.assertIs(attr["rtr"], True)
        self.assertEqual(attr["availability"], "full")
        self.assertEqual(sorted(attr["arch"]), self.arches)
        with zipfile.ZipFile(ZIP_PATH) as z:
            self.assertEqual(json.loads(z.read("kolumo/port.json")), meta)

    def test_every_elf_file_needs_glibc_2_30_at_most_and_port_json_says_which(self):
        newest = (0,)
        elves = 0
        for folder, _, files in os.walk(self.port):
            for name in files:
                path = os.path.join(folder, name)
                if is_elf(path):
                    elves += 1
                    needs = glibc_needs(path)
                    self.assertTrue(needs, path)
                    self.assertLessEqual(max(needs), MAX_GLIBC, path)
                    newest = max(newest, max(needs))
        self.assertEqual(elves, 2 * len(self.arches))
        self.assertEqual(self.meta["attr"]["min_glibc"], ".".join(map(str, newest)))

    def test_the_bundled_library_takes_its_dl_functions_from_libdl_on_old_glibc(self):
        for arch in self.arches:
            library = os.path.join(self.port, "kolumo", "libs.%s" % arch, "libSDL-1.2.so.0")
            dynamic = subprocess.run(["readelf", "-d", "-W", library], capture_output=True, text=True, check=True).stdout
            self.assertIn("[libdl.so.2]", dynamic)
            symbols = subprocess.run(["objdump", "-T", library], capture_output=True, text=True, check=True).stdout
            dl = re.findall(r"\((GLIBC_[0-9.]+)\)\s+(dl\w+)$", symbols, re.MULTILINE)
            self.assertTrue(dl, library)
            self.assertEqual({version for version, _ in dl}, {"GLIBC_2.17" if arch == "aarch64" else "GLIBC_2.4"}, dl)

    def test_readme_screenshot_and_gameinfo(self):
        readme = read_file(os.path.join(self.port, "README.md")).decode()
        for heading in ("## Notes", "## Controls", "## Building"):
            self.assertIn(heading, readme)
        self.assertRegex(readme, r"\| Button \| Action \|")
        for button in ("D-pad", "A", "Start", "Back", "Start + Select"):
            self.assertRegex(readme, r"\n\| %s \|" % re.escape(button))
        self.assertIn("emulation only", readme)

        width, height = png_size(os.path.join(self.port, "screenshot.png"))
        self.assertGreaterEqual((width, height), (640, 480))
        self.assertEqual(width * 3, height * 4)

        game = ElementTree.parse(os.path.join(self.port, "gameinfo.xml")).getroot()
        self.assertEqual(game.tag, "gameList")
        entry = game.find("game")
        for field in ("path", "name", "desc", "developer", "genre", "image"):
            self.assertTrue((entry.findtext(field) or "").strip(), field)
        self.assertEqual(entry.findtext("path"), "./Kolumo.sh")
        self.assertIn(os.path.normpath(entry.findtext("image")), self.names)

    def test_licences_of_the_game_and_the_bundled_library(self):
        licences = os.path.join(self.port, "kolumo", "licenses")
        self.assertEqual(read_file(os.path.join(licences, "LICENSE.kolumo")), read_file(os.path.join(SOURCE_DIR, "LICENSE")))
        compat = read_file(os.path.join(licences, "LICENSE.sdl12-compat")).decode()
        self.assertIn("License: Zlib", compat)
        self.assertIn("This software is provided 'as-is'", compat)


def make_screenshot(path):
    """The port's gameplay picture: two cards turned on a fresh board by
    touch, as the device's 640 x 480 screen shows them."""
    test = unittest.TestCase()
    try:
        run = PortRun(test)
        s, board = screen(), BOARDS[2]
        run.wait_game_screen(title_shows, "the title")
        run.game.key("Return")
        run.wait_game_screen(lambda sh: s.all_cards(sh, board, "back"), "a dealt board")
        for col, row in ((1, 1), (4, 2)):
            run.tap(board[2] + CELL * col + CARD // 2, board[3] + CELL * row + CARD // 2)
        run.wait_game_screen(
            lambda sh: s.cell_state(sh, board, 1, 1) == "face" and s.cell_state(sh, board, 4, 2) == "face", "two cards face up"
        )
        subprocess.run(
            ["convert", "xwd:-", "-strip", "png:" + path], input=run.game.xwd(whole_screen=True), check=True, timeout=COMMAND_TIMEOUT
        )
        leave(run)
    finally:
        test.doCleanups()


if __name__ == "__main__":
    missing = port_missing()
    if missing and not os.environ.get("KOLUMO_PORT_REQUIRED"):
        print("skipped: " + missing)
        sys.exit(SKIPPED)
    if sys.argv[1:2] == ["--screenshot"]:
        make_screenshot(sys.argv[2])
    else:
        unittest.main()
