"""The handheld port as a firmware with PortMaster would run it, under
emulation: kolumo.zip unpacked into a fake firmware's ports folder beside a
stub control folder (a device of the CPU and screen size asked for), its
launch script run in an Xvfb of the screen's size, and the program started by
name through qemu-user's binfmt entry, on the SDL 2 and C library of the
unpacked Debian 11 root of that CPU. The port's files are checked against the
PortMaster convention.

Environment:
  KOLUMO_PORT_DIR       the folder scripts/port made (default build-port)
  KOLUMO_PORT_ARCH      the device's CPU, PortMaster's name (default aarch64)
  KOLUMO_PORT_SCREEN    the device's screen, WxH (default 640x480)
  KOLUMO_PORT_ROOT      the root with the device's libraries (default: the
                        root scripts/port built that CPU's program against)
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
    Image,
    Kolumo,
    read_file,
    screen,
    wait_for,
)



def cpu_table():
    """PortMaster's CPU names -> (Debian's name, triplet, qemu program), from
    the project's one table of CPUs."""
    table = {}
    with open(os.path.join(SOURCE_DIR, "cmake", "cpus.txt")) as f:
        for line in f:
            fields = line.split()
            if len(fields) == 6 and not line.startswith("#") and fields[4] != "-":
                table[fields[4]] = (fields[0], fields[1], fields[3])
    return table


CPUS = cpu_table()
PORT_DIR = os.environ.get("KOLUMO_PORT_DIR", os.path.join(SOURCE_DIR, "build-port"))
ZIP_PATH = os.path.join(PORT_DIR, "kolumo.zip")
ARCH = os.environ.get("KOLUMO_PORT_ARCH", "aarch64")
DEVICE_W, DEVICE_H = (int(n) for n in os.environ.get("KOLUMO_PORT_SCREEN", "640x480").split("x"))
DEVICE_ROOT = os.environ.get("KOLUMO_PORT_ROOT", os.path.join(PORT_DIR, ARCH, "sysroot"))
BINFMT = "/proc/sys/fs/binfmt_misc"
MAX_GLIBC = (2, 30)
SETTINGS_SIZE = 24
# The largest whole scale of 320 x 240 that fits the device's screen, and
# where the picture sits when centred.
SCALE = max(1, min(DEVICE_W // SCREEN_W, DEVICE_H // SCREEN_H))
LEFT, TOP = (DEVICE_W - SCREEN_W * SCALE) // 2, (DEVICE_H - SCREEN_H * SCALE) // 2
SKIPPED = 77  # CTest's skip status for this test
PORT_NAME = re.compile(r"^[a-z0-9][a-z0-9._]*$")
BLACK = (0, 0, 0)

CONTROL_TXT = """\
# The firmware's side of the convention, as the device has it.
ESUDO=""
directory="{directory}"
GPTOKEYB="{firmware}/gptokeyb"
DISPLAY_WIDTH={width}
DISPLAY_HEIGHT={height}
DEVICE_ARCH={arch}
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


def port_missing(play):
    """Why the port cannot be tested here, or None; a play test needs the
    program of its CPU and that CPU's root."""
    if not os.path.isfile(ZIP_PATH):
        return "no %s: run scripts/port first" % ZIP_PATH
    if not play:
        return None
    if ARCH not in CPUS:
        return "no CPU %s in cmake/cpus.txt" % ARCH
    with zipfile.ZipFile(ZIP_PATH) as z:
        if "kolumo/kolumo.%s" % ARCH not in z.namelist():
            return "the port holds no %s program: run scripts/port %s" % (ARCH, ARCH)
    debian, triplet, _ = CPUS[ARCH]
    if not os.path.isdir(os.path.join(DEVICE_ROOT, "usr", "lib", triplet)):
        return "no %s root at %s" % (debian, DEVICE_ROOT)
    return None


def register_binfmt():
    """qemu-user's own binfmt entry for the device's CPU, registered as root."""
    if not os.path.exists(os.path.join(BINFMT, "register")):
        subprocess.run(["mount", "-t", "binfmt_misc", "binfmt_misc", BINFMT], check=True, timeout=COMMAND_TIMEOUT)
    name = CPUS[ARCH][2].removesuffix("-static")
    entry = os.path.join(BINFMT, name)
    if not os.path.exists(entry) or "enabled" not in read_file(entry).decode():
        # Another test of the same CPU may be enabling it at the same time.
        enable = subprocess.run(["update-binfmts", "--enable", name], capture_output=True, text=True, timeout=COMMAND_TIMEOUT)
        if enable.returncode != 0 and not (os.path.exists(entry) and "enabled" in read_file(entry).decode()):
            raise AssertionError("update-binfmts --enable %s: %s" % (name, enable.stderr.strip()))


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
    the PortMaster control folder at $XDG_DATA_HOME/PortMaster.

    qemu-user finds an absolute path in the device's root first wherever the
    root has it, "/" included, so the program's walk of a path from "/" goes
    through the root. The folder therefore lies in the root's /tmp, and the
    same path in the host's /tmp is a link to it: the shell and the program
    see one folder under one name."""

    def __init__(self, test):
        inside = tempfile.mkdtemp(prefix="kolumo-port-", dir=os.path.join(DEVICE_ROOT, "tmp"))
        test.addCleanup(shutil.rmtree, inside, True)
        self.root = os.path.join(tempfile.gettempdir(), os.path.basename(inside))
        os.symlink(inside, self.root)
        test.addCleanup(os.unlink, self.root)
        self.ports = os.path.join(self.root, "roms", "ports")
        self.game_dir = os.path.join(self.ports, "kolumo")
        self.control = os.path.join(self.root, "share", "PortMaster")
        self.player_home = os.path.join(self.root, "home")
        for folder in (self.ports, self.control, self.player_home):
            os.makedirs(folder)
        subprocess.run(["unzip", "-q", ZIP_PATH, "-d", self.ports], check=True, timeout=COMMAND_TIMEOUT)
        values = dict(
            directory=os.path.join(self.root, "roms").lstrip("/"),
            firmware=self.control,
            controller=CONTROLLER,
            width=DEVICE_W,
            height=DEVICE_H,
            arch=ARCH,
        )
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
    """The pid of the process named kolumo.ARCH in the launch script's session."""
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            stat = read_file("/proc/%s/stat" % pid).decode()
        except OSError:
            continue
        name = stat[stat.index("(") + 1 : stat.rindex(")")]
        fields = stat[stat.rindex(")") + 2 :].split()
        if name == "kolumo." + ARCH and int(fields[3]) == session:
            return int(pid)
    return None


def mapped_files(pid):
    maps = read_file("/proc/%d/maps" % pid).decode()
    return {line.split()[-1] for line in maps.splitlines() if "/" in line}


def environment(pid):
    entries = read_file("/proc/%d/environ" % pid).split(b"\0")
    return dict(entry.decode().split("=", 1) for entry in entries if b"=" in entry)


def xwd_image(data):
    """A picture from xwd's dump of a TrueColor or DirectColor screen, each
    pixel's channels read through the dump's masks: what the screen holds as
    its installed colormap shows it. (A DirectColor window, as SDL 2 opens
    under X11, carries a colormap of its own, which converters apply.)"""
    fields = struct.unpack(">25I", data[:100])
    header_size, depth, width, height, byte_order = fields[0], fields[3], fields[4], fields[5], fields[7]
    bits_per_pixel, bytes_per_line, masks, ncolors = fields[11], fields[12], fields[14:17], fields[19]
    if bits_per_pixel not in (16, 24, 32):
        raise AssertionError("a %d-bit screen dump (depth %d) cannot be read" % (bits_per_pixel, depth))
    size, order = bits_per_pixel // 8, "little" if byte_order == 0 else "big"
    shifts = [(mask & -mask).bit_length() - 1 for mask in masks]
    tops = [mask >> shift for mask, shift in zip(masks, shifts)]
    colours = {}

    def colour(value):
        if value not in colours:
            colours[value] = tuple((value >> shift & top) * 255 // top for shift, top in zip(shifts, tops))
        return colours[value]

    pixels = data[header_size + 12 * ncolors :]
    rows = []
    for y in range(height):
        line = pixels[y * bytes_per_line : y * bytes_per_line + width * size]
        rows.append([colour(int.from_bytes(line[i : i + size], order)) for i in range(0, len(line), size)])
    return Image(width, height, rows)


def still_title(game):
    """The title at rest as the program shows it at 1x: the 1x picture that
    the port's scaled one must equal, from the host's own build."""
    game.find_window()
    game.wait_still(title_shows, 30, "the title")
    shot = xwd_image(game.xwd())
    if (shot.width, shot.height) != (SCREEN_W, SCREEN_H):
        raise AssertionError("the 1x window is %dx%d" % (shot.width, shot.height))
    return shot


class PortRun:
    """Kolumo.sh run from the fake firmware in an Xvfb of the device's size,
    with no library path of the firmware's own."""

    def __init__(self, test):
        register_binfmt()
        self.firmware = Firmware(test)
        script = os.path.join(self.firmware.ports, "Kolumo.sh")
        # SDL 2's disk driver writes what the device would play into a file.
        self.sound = os.path.join(self.firmware.root, "sound.raw")
        audio = {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": self.sound}
        with mock.patch.dict(os.environ, self.firmware.env()):
            os.environ.pop("LD_LIBRARY_PATH", None)
            self.game = Kolumo(
                test,
                home=self.firmware.player_home,
                command=[script],
                cwd=self.firmware.ports,
                desktop=(DEVICE_W, DEVICE_H),
                env=audio,
            )
        self.pid = wait_for(lambda: game_process(self.game.process.pid), 60, what="kolumo.%s running" % ARCH)
        self.window = self.game.find_window()

    def position(self):
        """Where the window's top-left corner is on the X screen."""
        for line in self.game.xdotool("getwindowgeometry", self.window).splitlines():
            if "Position:" in line:
                x, y = line.split()[1].split(",")
                return int(x), int(y)
        raise AssertionError("no position for window %s" % self.window)

    def screen_shot(self):
        """The device's whole screen, and the game's picture read back at 1x
        from where the screen shows it."""
        whole = self.whole_screen()
        return whole, Image(
            SCREEN_W,
            SCREEN_H,
            [[whole.px(LEFT + x * SCALE, TOP + y * SCALE) for x in range(SCREEN_W)] for y in range(SCREEN_H)],
        )

    def whole_screen(self):
        """The device's screen: the window's own pixels where it lies (a dump
        of the root gives them through the root's colormap) and the root's
        around it."""
        root, window = (xwd_image(self.game.xwd(whole_screen)) for whole_screen in (True, False))
        left, top = self.position()
        rows = [list(row) for row in root.rows]
        for y in range(window.height):
            rows[top + y][left : left + window.width] = window.rows[y]
        return Image(root.width, root.height, rows)

    def tap(self, x, y):
        """A touch at (x, y) of the game's picture, which the screen shows at SCALE."""
        left, top = self.position()
        to_x, to_y = LEFT - left + x * SCALE + SCALE // 2, TOP - top + y * SCALE + SCALE // 2
        self.game.xdotool("mousemove", "--window", self.window, to_x, to_y)
        self.game.xdotool("click", 1)
        self.game.park_pointer()

    def wait_game_screen(self, predicate, what):
        return wait_for(lambda: (lambda s: s if predicate(s[1]) else None)(self.screen_shot()), 30, 0.05, what)


def whole_pixels(whole):
    """Where the device's screen departs from the game's picture at SCALE,
    centred on black: the first pixel of a block that is not one colour, or
    of the border that is not black; None when there is none."""
    right, bottom = LEFT + SCREEN_W * SCALE, TOP + SCREEN_H * SCALE
    for y, row in enumerate(whole.rows):
        block_row = whole.rows[TOP + (y - TOP) // SCALE * SCALE] if TOP <= y < bottom else None
        if block_row is None:
            expected = [BLACK] * whole.width
        else:
            inside = block_row[LEFT:right]
            expected = [BLACK] * LEFT + [p for p in inside[::SCALE] for _ in range(SCALE)] + [BLACK] * (whole.width - right)
        if row != expected:
            x = next(x for x in range(whole.width) if row[x] != expected[x])
            if block_row is None or not LEFT <= x < right:
                return "(%d, %d) outside the picture is %s, not black" % (x, y, row[x])
            return "(%d, %d) differs from its block at (%d, %d)" % (x, y, LEFT + (x - LEFT) // SCALE * SCALE, y - (y - TOP) % SCALE)
    return None


def title_shows(shot):
    s = screen()
    return s.shows_label(shot, MAIN_MENU, 0, "Start Game") and s.is_white(shot, MAIN_MENU, 0)


def first_difference(a, b):
    for y in range(SCREEN_H):
        for x in range(SCREEN_W):
            if a.px(x, y) != b.px(x, y):
                return "(%d, %d): %s, not %s" % (x, y, a.px(x, y), b.px(x, y))
    return None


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
    def test_the_launch_script_plays_the_port_in_whole_pixels(self):
        reference = still_title(Kolumo(self))
        run = PortRun(self)
        game_dir = run.firmware.game_dir

        # Started by name, so that the hot key's kill finds it, on the port's
        # compatibility library, found through the launch script's path alone,
        # and the device's SDL 2 and C library.
        maps = mapped_files(run.pid)
        self.assertIn(os.path.realpath(os.path.join(game_dir, "libs.%s" % ARCH, "libSDL-1.2.so.0")), maps)
        self.assertTrue(any(path.startswith(DEVICE_ROOT) and "/libSDL2-2.0.so" in path for path in maps), maps)
        self.assertTrue(any(path.startswith(DEVICE_ROOT) and re.search(r"/libc(-[0-9.]+\.so|\.so\.6)$", path) for path in maps), maps)
        # The picture is drawn by SDL 2's OpenGL ES renderer (here on the
        # root's Mesa, through GLX), which scales exactly, not in software.
        mesa = re.compile(r"/dri/\w+_dri\.so$|/libgallium-[^/]*\.so$")
        self.assertTrue(any(path.startswith(DEVICE_ROOT) and mesa.search(path) for path in maps), maps)
        self.assertEqual(environment(run.pid)["LD_LIBRARY_PATH"], os.path.join(game_dir, "libs.%s" % ARCH))

        # A window of the screen's size, which the program scales into, as
        # on KMS/DRM, where the library would stretch a smaller one.
        self.assertEqual(environment(run.pid).get("KOLUMO_WINDOW"), "desktop")
        self.assertEqual(run.game.geometry(), (DEVICE_W, DEVICE_H))
        self.assertEqual(run.position(), (0, 0))
        # The title at the largest whole scale, centred on black, each game
        # pixel a sharp block, and the same picture as at 1x.
        whole, shot = run.wait_game_screen(title_shows, "the title")
        self.assertEqual((whole.width, whole.height), (DEVICE_W, DEVICE_H))
        self.assertIsNone(whole_pixels(whole))
        try:
            run.wait_game_screen(lambda sh: first_difference(sh, reference) is None, "the 1x title, scaled")
        except AssertionError:
            self.fail("the scaled title is not the 1x one: " + first_difference(run.screen_shot()[1], reference))

        whole, _ = turn_first_card(run)
        self.assertIsNone(whole_pixels(whole))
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
        self.assertEqual(run.firmware.lines("gptokeyb-args.txt"), ["kolumo." + ARCH, "-c", "./kolumo.gptk"])
        self.assertEqual(
            run.firmware.lines("calls.txt"),
            ["get_controls", "pm_platform_helper " + os.path.join(game_dir, "kolumo." + ARCH), "pm_finish"],
        )
        self.assertTrue(os.path.isfile(os.path.join(game_dir, "log.txt")))


def jpeg_size(path):
    """(width, height) from a JPEG's first start-of-frame marker."""
    data = read_file(path)
    if data[:2] != b"\xff\xd8":
        raise AssertionError("%s is not a JPEG" % path)
    i = 2
    while i + 9 < len(data):
        marker, length = data[i + 1], struct.unpack(">H", data[i + 2 : i + 4])[0]
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            height, width = struct.unpack(">HH", data[i + 5 : i + 9])
            return width, height
        i += 2 + length
    raise AssertionError("%s has no frame header" % path)


def dynamic_section(path):
    return subprocess.run(["readelf", "-d", "-W", path], capture_output=True, text=True, check=True).stdout


def port_check(folder):
    """scripts/port --check on a port's folder: its status and what it said."""
    check = subprocess.run(
        [os.path.join(SOURCE_DIR, "scripts", "port"), "--check", folder],
        capture_output=True,
        text=True,
        timeout=COMMAND_TIMEOUT * 4,
    )
    return check.returncode, check.stderr


def maintainer_name(arch):
    """The name part of KOLUMO_MAINTAINER in the CMake cache of that CPU's build."""
    cache = read_file(os.path.join(PORT_DIR, arch, "build", "CMakeCache.txt")).decode()
    value = re.search(r"^KOLUMO_MAINTAINER:STRING=(.*)$", cache, re.MULTILINE).group(1)
    return re.sub(r"\s*<[^>]*>\s*$", "", value)


class PortFiles(unittest.TestCase):
    """The port's folder and zip as the PortMaster convention asks."""

    def setUp(self):
        self.port = os.path.join(PORT_DIR, "kolumo")
        with zipfile.ZipFile(ZIP_PATH) as z:
            self.names = z.namelist()
            self.modes = {info.filename: info.external_attr >> 16 for info in z.infolist()}
        with open(os.path.join(self.port, "port.json")) as f:
            self.meta = json.load(f)
        self.arches = sorted(n[len("kolumo/kolumo.") :] for n in self.names if re.match(r"^kolumo/kolumo\.[a-z0-9_]+$", n) and n[len("kolumo/kolumo.") :] in CPUS)

    def elves(self):
        for folder, _, files in os.walk(self.port):
            for name in sorted(files):
                if is_elf(os.path.join(folder, name)):
                    yield os.path.join(folder, name)

    def test_folder_and_zip_hold_the_convention_s_files(self):
        self.assertRegex(os.path.basename(self.port), PORT_NAME)
        for name in ("port.json", "README.md", "screenshot.png", "cover.jpg", "gameinfo.xml", "Kolumo.sh", "kolumo"):
            self.assertTrue(os.path.exists(os.path.join(self.port, name)), name)
        self.assertEqual({n.split("/")[0] for n in self.names}, {"Kolumo.sh", "kolumo"})
        self.assertEqual(self.arches, sorted(CPUS))
        for arch in self.arches:
            self.assertIn("kolumo/libs.%s/libSDL-1.2.so.0" % arch, self.names)
        for executable in ["Kolumo.sh"] + ["kolumo/kolumo.%s" % a for a in self.arches]:
            self.assertTrue(self.modes[executable] & 0o111, executable + " is not executable")
        for picture in ("title.bmp", "back.bmp", "button.bmp", "0.bmp", "19.bmp"):
            self.assertIn("kolumo/kolumo/gfx/" + picture, self.names)
        for effect in ("turn.wav", "pair.wav", "mismatch.wav", "cleared.wav", "step.wav", "choice.wav"):
            self.assertIn("kolumo/kolumo/sfx/" + effect, self.names)
        for name in ("kolumo.gptk", "port.json", "README.md", "gameinfo.xml", "screenshot.png", "cover.jpg"):
            self.assertIn("kolumo/" + name, self.names)

    def test_port_json_has_the_generator_s_fields(self):
        meta, attr = self.meta, self.meta["attr"]
        self.assertEqual(list(meta), ["version", "name", "items", "items_opt", "attr"])
        self.assertEqual(
            list(attr),
            ["title", "porter", "desc", "desc_md", "inst", "inst_md", "genres", "image", "rtr", "exp"]
            + ["runtime", "store", "availability", "reqs", "arch", "min_glibc"],
        )
        self.assertEqual(meta["version"], 4)
        self.assertEqual(meta["name"], "kolumo.zip")
        self.assertEqual(meta["items"], ["Kolumo.sh", "kolumo"])
        for key in ("items_opt",):
            self.assertEqual(meta[key], [])
        for key in ("runtime", "store", "reqs"):
            self.assertEqual(attr[key], [], key)
        self.assertEqual(attr["genres"], ["puzzle"])
        self.assertEqual(attr["porter"], [maintainer_name(self.arches[0])])
        self.assertIsNone(attr["desc_md"])
        self.assertIsNone(attr["inst_md"])
        self.assertIs(attr["rtr"], True)
        self.assertIs(attr["exp"], False)
        self.assertEqual(attr["availability"], "full")
        self.assertEqual(sorted(attr["arch"]), self.arches)
        with zipfile.ZipFile(ZIP_PATH) as z:
            self.assertEqual(json.loads(z.read("kolumo/port.json")), meta)

    def test_every_elf_file_needs_glibc_2_30_at_most_and_port_json_says_which(self):
        newest = (0,)
        elves = list(self.elves())
        for path in elves:
            needs = glibc_needs(path)
            self.assertTrue(needs, path)
            self.assertLessEqual(max(needs), MAX_GLIBC, path)
            newest = max(newest, max(needs))
        self.assertEqual(len(elves), 2 * len(self.arches))
        self.assertEqual(self.meta["attr"]["min_glibc"], ".".join(map(str, newest)))

    def test_no_elf_file_names_a_library_search_path(self):
        for path in self.elves():
            dynamic = dynamic_section(path)
            self.assertNotIn("(RPATH)", dynamic, path)
            self.assertNotIn("(RUNPATH)", dynamic, path)

    def test_the_port_s_check_passes_the_port_and_fails_a_search_path_or_an_empty_entry(self):
        self.assertEqual(port_check(self.port), (0, ""))
        program = os.path.join("kolumo", "kolumo.%s" % self.arches[0])
        search_path = ["patchelf", "--set-rpath", "/opt/lib:", program]
        cases = [
            ("RUNPATH", lambda _: subprocess.run(search_path, check=True), program + " has RUNPATH /opt/lib:"),
            ("RPATH", lambda _: subprocess.run(search_path[:1] + ["--force-rpath"] + search_path[1:], check=True),
             program + " has RPATH /opt/lib:"),
        ]
        for line, name in (
            ('export LD_LIBRARY_PATH="$GAMEDIR/libs:$LD_LIBRARY_PATH"', "LD_LIBRARY_PATH"),
            ('LD_LIBRARY_PATH=$LD_LIBRARY_PATH:$GAMEDIR/libs', "LD_LIBRARY_PATH"),
            ('export PATH="$GAMEDIR/bin:"', "PATH"),
            ('export LD_LIBRARY_PATH="$GAMEDIR/a::$GAMEDIR/b"', "LD_LIBRARY_PATH"),
        ):
            cases.append((line, lambda script, line=line: self.append(script, line), "%s may get an empty entry" % name))
        for what, damage, message in cases:
            with self.subTest(what):
                folder = tempfile.mkdtemp(prefix="kolumo-port-check-")
                self.addCleanup(shutil.rmtree, folder, True)
                copy = os.path.join(folder, "kolumo")
                shutil.copytree(self.port, copy, symlinks=True)
                cwd = os.getcwd()
                os.chdir(copy)
                try:
                    damage(os.path.join(copy, "Kolumo.sh"))
                finally:
                    os.chdir(cwd)
                status, said = port_check(copy)
                self.assertEqual(status, 1, said)
                self.assertIn(message, said)

    @staticmethod
    def append(script, line):
        with open(script, "a") as f:
            f.write(line + "\n")

    def test_the_bundled_library_takes_its_dl_functions_from_libdl_on_old_glibc(self):
        for arch in self.arches:
            library = os.path.join(self.port, "kolumo", "libs.%s" % arch, "libSDL-1.2.so.0")
            self.assertIn("[libdl.so.2]", dynamic_section(library))
            symbols = subprocess.run(["objdump", "-T", library], capture_output=True, text=True, check=True).stdout
            dl = re.findall(r"\((GLIBC_[0-9.]+)\)\s+(dl\w+)$", symbols, re.MULTILINE)
            self.assertTrue(dl, library)
            self.assertEqual({version for version, _ in dl}, {"GLIBC_2.17" if arch == "aarch64" else "GLIBC_2.4"}, dl)

    def test_readme_pictures_and_gameinfo(self):
        readme = read_file(os.path.join(self.port, "README.md")).decode()
        self.assertEqual(re.findall(r"^## (.*)$", readme, re.MULTILINE), ["Notes", "Controls", "Compile"])
        notes = readme.split("## Controls")[0]
        self.assertRegex(notes, r"Thanks to")
        for name in ("Kolumo", "SDL", "font"):
            self.assertIn(name, notes)
        for arch in self.arches:
            self.assertRegex(notes, r"\b%s\b" % arch)
        self.assertIn("emulation only", readme)
        self.assertIn("conf/", notes)
        self.assertRegex(readme, r"\| Button \| Action \|")
        for button in ("D-pad", "A", "Start", "Back", "Start + Select"):
            self.assertRegex(readme, r"\n\| %s \|" % re.escape(button))

        width, height = png_size(os.path.join(self.port, "screenshot.png"))
        self.assertGreaterEqual((width, height), (640, 480))
        self.assertEqual(width * 3, height * 4)
        self.assertEqual(jpeg_size(os.path.join(self.port, "cover.jpg")), (640, 480))

        game = ElementTree.parse(os.path.join(self.port, "gameinfo.xml")).getroot()
        self.assertEqual(game.tag, "gameList")
        entry = game.find("game")
        for field in ("path", "name", "desc", "developer", "genre", "image"):
            self.assertTrue((entry.findtext(field) or "").strip(), field)
        self.assertEqual(entry.findtext("path"), "./Kolumo.sh")
        self.assertIn(os.path.normpath(entry.findtext("image")), self.names)

    def test_licenses_hold_every_licence_the_zip_needs(self):
        licences = os.path.join(self.port, "kolumo", "licenses")
        self.assertEqual(
            sorted(os.listdir(licences)),
            ["LICENSE.fonts", "LICENSE.kolumo", "LICENSE.libstdc++", "LICENSE.sdl12-compat"],
        )
        self.assertEqual(read_file(os.path.join(licences, "LICENSE.kolumo")), read_file(os.path.join(SOURCE_DIR, "LICENSE")))
        fonts = os.path.join(SOURCE_DIR, "kolumo", "gfx", "LICENSE-fonts.txt")
        self.assertEqual(read_file(os.path.join(licences, "LICENSE.fonts")), read_file(fonts))
        compat = read_file(os.path.join(licences, "LICENSE.sdl12-compat")).decode()
        self.assertIn("License: Zlib", compat)
        self.assertIn("This software is provided 'as-is'", compat)
        libstdcxx = read_file(os.path.join(licences, "LICENSE.libstdc++")).decode()
        self.assertIn("GCC RUNTIME LIBRARY EXCEPTION", libstdcxx)
        self.assertIn("2. No Weakening of GCC Copyleft.", libstdcxx)
        self.assertIn("GNU GENERAL PUBLIC LICENSE\n                       Version 3, 29 June 2007", libstdcxx)
        self.assertNotIn("libquadmath", libstdcxx)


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
        whole = run.whole_screen()
        ppm = b"P6 %d %d 255\n" % (whole.width, whole.height) + bytes(c for row in whole.rows for p in row for c in p)
        subprocess.run(["convert", "ppm:-", "-strip", "png:" + path], input=ppm, check=True, timeout=COMMAND_TIMEOUT)
        leave(run)
    finally:
        test.doCleanups()


if __name__ == "__main__":
    missing = port_missing("PortPlay" in sys.argv[1:] or sys.argv[1:2] == ["--screenshot"])
    if missing and not os.environ.get("KOLUMO_PORT_REQUIRED"):
        print("skipped: " + missing)
        sys.exit(SKIPPED)
    if sys.argv[1:2] == ["--screenshot"]:
        make_screenshot(sys.argv[2])
    else:
        unittest.main()
