"""The machinery of Kolumo's end-to-end tests: the real program in an Xvfb
of its own, driven with xdotool as a player would, and what a player can tell
from its screenshots. Standard library only.

Every wait polls for what the screen, the process or the files will show;
none sleeps a fixed time.

Environment:
  KOLUMO_BINARY       the program (default build/kolumo)
  KOLUMO_SOURCE_DIR   the project root holding kolumo/gfx (default: two levels
                      above this file)
  KOLUMO_SDL_DIR      a folder with another libSDL-1.2.so.0 (the compatibility
                      library over SDL 2) for the program to run on; every run
                      checks that it really does
"""

import ctypes
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xvfb import start_xvfb  # noqa: E402  (the X server the idle-load benchmark starts too)

SOURCE_DIR = os.environ.get(
    "KOLUMO_SOURCE_DIR", os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
)
BINARY = os.environ.get("KOLUMO_BINARY", os.path.join(SOURCE_DIR, "build", "kolumo"))
GFX_DIR = os.path.join(SOURCE_DIR, "kolumo", "gfx")
SFX_DIR = os.path.join(SOURCE_DIR, "kolumo", "sfx")
SDL_DIR = os.environ.get("KOLUMO_SDL_DIR")
SDL_LIBRARY = "libSDL-1.2.so.0"


def runs_over_sdl2():
    """Whether the program's SDL 1.2, the one in SDL_DIR or else the one the
    loader finds, is the compatibility library over SDL 2 (as on Debian 13),
    which alone has SDL12COMPAT_GetWindow."""
    return hasattr(ctypes.CDLL(os.path.join(SDL_DIR, SDL_LIBRARY) if SDL_DIR else SDL_LIBRARY), "SDL12COMPAT_GetWindow")


OVER_SDL2 = runs_over_sdl2()

SCREEN_W, SCREEN_H = 320, 240
COMMAND_TIMEOUT = 15  # seconds for any one external command
X_SCREEN_W, X_SCREEN_H = 640, 480
# Where the pointer waits while keys are pressed: outside the window whether
# the window sits at the screen's corner (SDL 1.2) or in its middle (SDL 2),
# so that no label under the pointer takes the highlight.
DEFAULT_SETTINGS = bytes.fromhex("01000000" "00000000" "01000000" "06000000" "02000000" "00000000")

# board_size -> (columns, rows, board_x, board_y)
BOARDS = {0: (4, 4, 84, 44), 1: (5, 4, 64, 44), 2: (6, 4, 44, 44), 3: (6, 5, 44, 24), 4: (8, 5, 4, 24)}
CELL, CARD = 40, 32

MAIN_MENU = ["Start Game", "", "Cards:", "Reveal Cards At Beginning:", "", "Graphics", "Audio", "Records", "", "Quit"]
QUIT = MAIN_MENU.index("Quit")
GRAPHICS_MENU = ["Fullscreen:", "Dim Effect:", "", "Back"]
AUDIO_MENU = ["Sound:", "Volume:", "", "Back"]
RECORDS_MENU = ["Best time | fewest tries", "", "4x4", "5x4", "6x4", "6x5", "8x5", "", "Back"]
CURSOR_RGB = (0xFF, 0xE8, 0x00)
MENU_X, MENU_Y = 160, 150
MENU_GLYPH_W, SMALL_GLYPH_W = 7, 8
PANEL_CORNERS = [(200, 0, 120, 25), (200, 215, 120, 25)]


def settings_bytes(dim=0, fullscreen=0, sound=1, volume=6, board_size=2, reveal=0):
    return struct.pack("<6i", dim, fullscreen, sound, volume, board_size, reveal)


def maps_file(maps, path):
    """Whether memory maps (the text of /proc/PID/maps) map the file at path:
    the same device and inode, whatever the path the loader found it by."""
    status = os.stat(path)
    wanted = (os.major(status.st_dev), os.minor(status.st_dev), status.st_ino)
    for line in maps.splitlines():
        fields = line.split()
        if len(fields) >= 5 and ":" in fields[3]:
            major, minor = (int(part, 16) for part in fields[3].split(":"))
            if (major, minor, int(fields[4])) == wanted:
                return True
    return False


def wait_for(predicate, timeout, interval=0.05, what="condition"):
    """Polls predicate until it returns something true; fails after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        result = predicate()
        if result:
            return result
        if time.monotonic() > deadline:
            raise AssertionError("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def holds_for(predicate, seconds, interval=0.05, what="condition"):
    """Polls predicate for that many seconds; fails at the first time it does not hold."""
    deadline = time.monotonic() + seconds
    while True:
        if not predicate():
            raise AssertionError("%s no longer holds" % what)
        if time.monotonic() > deadline:
            return
        time.sleep(interval)


# ---------------------------------------------------------------- pictures


class Image:
    """An RGB picture: from a screenshot (PPM) or a 24-bit BMP of the game."""

    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows  # rows[y][x] = (r, g, b)

    def px(self, x, y):
        return self.rows[y][x]

    def crop(self, x, y, w, h):
        return tuple(tuple(self.rows[y + j][x : x + w]) for j in range(h))

    @staticmethod
    def from_ppm(data):
        fields, pos = [], 0
        while len(fields) < 4:  # magic, width, height, maxval; '#' comments allowed
            while data[pos : pos + 1].isspace():
                pos += 1
            if data[pos : pos + 1] == b"#":
                pos = data.index(b"\n", pos)
                continue
            end = pos
            while not data[end : end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        if fields[0] != b"P6" or int(fields[3]) != 255:
            raise ValueError("unexpected PPM header %r" % fields)
        width, height = int(fields[1]), int(fields[2])
        pixels = data[pos + 1 :]
        rows = []
        for y in range(height):
            row = pixels[y * width * 3 : (y + 1) * width * 3]
            rows.append([tuple(row[i : i + 3]) for i in range(0, len(row), 3)])
        return Image(width, height, rows)

    @staticmethod
    def from_bmp(path):
        data = read_file(path)
        offset = struct.unpack_from("<I", data, 10)[0]
        width, height = struct.unpack_from("<ii", data, 18)
        if struct.unpack_from("<H", data, 28)[0] != 24:
            raise ValueError("%s is not a 24-bit BMP" % path)
        stride = (width * 3 + 3) & ~3
        rows = [None] * abs(height)
        for j in range(abs(height)):
            start = offset + j * stride
            row = [tuple(reversed(data[start + 3 * i : start + 3 * i + 3])) for i in range(width)]
            rows[abs(height) - 1 - j if height > 0 else j] = row
        return Image(width, abs(height), rows)


SCREEN_CHANNEL_BITS = (5, 6, 5)  # red, green, blue on the 16-bit screen


def near(a, b, steps=1):
    """Whether two colours are the same on the 16-bit screen within that many
    steps per channel: the screen keeps 5, 6 and 5 bits of the 24-bit
    pictures, and the compatibility library's colours differ from the classic
    library's by one step."""
    return all(abs((p >> (8 - bits)) - (q >> (8 - bits))) <= steps for p, q, bits in zip(a, b, SCREEN_CHANNEL_BITS))


class Font:
    """A fixed-width font strip of the game, for reading texts off the screen."""

    def __init__(self, name, glyph_width, first=32):
        self.strip = Image.from_bmp(os.path.join(GFX_DIR, name))
        self.glyph_width, self.first, self.height = glyph_width, first, self.strip.height

    def mask(self, text):
        """The set of inked (x, y) pixels of text drawn from (0, 0)."""
        inked = set()
        for i, ch in enumerate(text):
            gx = (ord(ch) - self.first) * self.glyph_width
            for y in range(self.height):
                for x in range(self.glyph_width):
                    if self.strip.px(gx + x, y) != (0, 0, 0):
                        inked.add((i * self.glyph_width + x, y))
        return inked


def is_menu_ink(p):  # yellow and white label text, bright on the dark title
    return p[0] >= 150 and p[1] >= 120


SMALL_INK = (240, 242, 236)  # the light small font of the panel and win message


def is_small_ink(p):
    return near(p, SMALL_INK)


def text_match(shot, font, text, left, top, is_ink, slack=3):
    """How well text, drawn near (left, top), matches the inked pixels there
    (1.0: exactly). Tries offsets of up to slack pixels in each direction."""
    mask = font.mask(text)
    width = len(text) * font.glyph_width
    box = [
        (x, y)
        for y in range(max(0, top - slack), min(shot.height, top + font.height + slack))
        for x in range(max(0, left - slack), min(shot.width, left + width + slack))
    ]
    inked = {(x, y) for x, y in box if is_ink(shot.px(x, y))}
    best = 0.0
    for dy in range(-slack, slack + 1):
        for dx in range(-slack, slack + 1):
            placed = {(left + dx + x, top + dy + y) for x, y in mask}
            union = len(placed | inked)
            best = max(best, len(placed & inked) / union if union else 1.0)
    return best


# ---------------------------------------------------------------- the X server


class XServer:
    """An Xvfb of its own at 16 bits per pixel; -displayfd picks a free display."""

    def __init__(self, size=(X_SCREEN_W, X_SCREEN_H)):
        self.size = size
        self.process, self.display = start_xvfb(size[0], size[1], COMMAND_TIMEOUT)
        # The number can come before the server takes clients: wait for one to get in.
        wait_for(self.accepts_clients, COMMAND_TIMEOUT, what="Xvfb on " + self.display)

    def accepts_clients(self):
        probe = subprocess.run(
            ["xdotool", "getdisplaygeometry"],
            env=dict(os.environ, DISPLAY=self.display),
            capture_output=True,
            timeout=COMMAND_TIMEOUT,
        )
        return probe.returncode == 0

    def stop(self):
        # A terminated server removes its socket and lock; a killed one would not.
        kill_group(self.process, signal.SIGTERM)


def fullscreen_view(size=(X_SCREEN_W, X_SCREEN_H)):
    """(scale, left, top): where fullscreen play shows the game's picture on
    an X screen of that size: scaled by the largest whole factor the screen
    holds, centred, on either library."""
    scale = max(1, min(size[0] // SCREEN_W, size[1] // SCREEN_H))
    return scale, (size[0] - SCREEN_W * scale) // 2, (size[1] - SCREEN_H * scale) // 2


def kill_group(process, first_signal=signal.SIGKILL):
    for sig in (first_signal, signal.SIGKILL):
        if process.poll() is not None:
            return
        try:
            os.killpg(process.pid, sig)
            process.wait(timeout=5)
        except (ProcessLookupError, subprocess.TimeoutExpired):
            pass
    process.wait(timeout=COMMAND_TIMEOUT)


# ---------------------------------------------------------------- the game


class ScreenWaits:
    """Waits on what a game shows, for any game whose screenshot() gives an Image:
    the program in an X server and the page in a browser alike."""

    def hold_screen(self, predicate, seconds, what="the screen"):
        """Screenshots for that many seconds; fails at the first where predicate(shot) does not hold."""
        holds_for(lambda: predicate(self.screenshot()), seconds, 0.02, what)

    def wait_still(self, predicate, timeout=10, what="the screen"):
        """Waits for two screenshots in a row that are alike and satisfy predicate:
        no animation is left running; returns the second."""
        last = [None]

        def settled():
            shot = self.screenshot()
            still = last[0] is not None and shot.rows == last[0].rows and predicate(shot)
            last[0] = shot
            return shot if still else None

        return wait_for(settled, timeout, 0.05, what + " at rest")


class Kolumo(ScreenWaits):
    """One run of the program on its own X server, in a fresh home directory
    that is also its working directory (with kolumo/gfx and kolumo/sfx linked in). A test of
    an installed game names its own command and working directory instead."""

    def __init__(
        self, test, settings=None, home=None, missing=None, command=None, cwd=None, window_manager=False, desktop=None, env=None
    ):
        self.test = test
        if home is None:
            home = tempfile.mkdtemp(prefix="kolumo-e2e-")
            test.addCleanup(shutil.rmtree, home, True)
            if cwd is None:
                link_pictures(home, missing)
        self.home = home
        if settings is not None:
            with open(self.cfg_path, "wb") as f:
                f.write(settings)
        self.xserver = XServer(desktop) if desktop else XServer()
        test.addCleanup(self.xserver.stop)
        self.env = {k: v for k, v in os.environ.items() if not k.startswith("SDL_")}
        self.env.update(DISPLAY=self.xserver.display, HOME=home)
        self.park_pointer()  # before the window opens, so it never sees the pointer
        if window_manager:
            self.start_window_manager()
        game_env = dict(self.env)
        # SDL's silent audio driver: the effects are played, and no test
        # sounds from the machine's speakers (a test may name another).
        game_env["SDL_AUDIODRIVER"] = "dummy"
        if SDL_DIR:
            game_env["LD_LIBRARY_PATH"] = os.pathsep.join(filter(None, [SDL_DIR, os.environ.get("LD_LIBRARY_PATH")]))
        if OVER_SDL2:
            # Scaled up for fullscreen play, the picture keeps its pixels to be read.
            game_env["SDL12COMPAT_SCALE_METHOD"] = "nearest"
        for name, value in (env or {}).items():  # None: not set at all
            if value is None:
                game_env.pop(name, None)
            else:
                game_env[name] = value
        self.stdout_path = os.path.join(home, "stdout.txt")
        self.stderr_path = os.path.join(home, "stderr.txt")
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.process = subprocess.Popen(
                command or [BINARY], cwd=cwd or home, env=game_env, stdout=out, stderr=err, start_new_session=True
            )
        test.addCleanup(kill_group, self.process)
        self.window = None

    def start_window_manager(self):
        """A window manager on the X server: SDL 2 leaves fullscreen to it."""
        wm = subprocess.Popen(
            ["evilwm", "--bw", "0", "--fn", "fixed"],
            env=self.env,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            start_new_session=True,
        )
        self.test.addCleanup(kill_group, wm)
        wait_for(self.window_manager_runs, COMMAND_TIMEOUT, what="evilwm on " + self.xserver.display)

    def window_manager_runs(self):
        """Whether a window manager has announced itself (the desktops it keeps)."""
        probe = subprocess.run(["xdotool", "get_num_desktops"], env=self.env, capture_output=True, timeout=COMMAND_TIMEOUT)
        return probe.returncode == 0

    @property
    def cfg_path(self):
        return os.path.join(self.home, ".kolumo.cfg")

    def xdotool(self, *args):
        return subprocess.run(
            ["xdotool", *map(str, args)],
            env=self.env,
            capture_output=True,
            text=True,
            timeout=COMMAND_TIMEOUT,
            check=True,
        ).stdout

    def find_window(self):
        self.window = self.xdotool("search", "--sync", "--name", "^Kolumo$").split()[0]
        self.xdotool("windowfocus", "--sync", self.window)
        if SDL_DIR:
            self.test.assertTrue(self.runs_on_sdl_dir(), "the program does not run on the library in " + SDL_DIR)
        return self.window

    def runs_on_sdl_dir(self):
        """Whether the program mapped the libSDL-1.2.so.0 of SDL_DIR (the window
        is open, so the library is loaded)."""
        maps = read_file("/proc/%d/maps" % self.process.pid).decode()
        return maps_file(maps, os.path.join(SDL_DIR, SDL_LIBRARY))

    def xprop(self, *names):
        """The window's X properties of those names, as xprop prints them."""
        return subprocess.run(
            ["xprop", "-id", self.window, *names], env=self.env, capture_output=True, text=True,
            timeout=COMMAND_TIMEOUT, check=True,
        ).stdout

    def geometry(self):
        for line in self.xdotool("getwindowgeometry", self.window).splitlines():
            if "Geometry:" in line:
                w, h = line.split()[-1].split("x")
                return int(w), int(h)
        raise AssertionError("no geometry for window %s" % self.window)

    def xwd(self, whole_screen=False):
        source = ["-root"] if whole_screen else ["-id", self.window]
        return subprocess.run(
            ["xwd", *source, "-silent"], env=self.env, capture_output=True, timeout=COMMAND_TIMEOUT, check=True
        ).stdout

    def screenshot(self, whole_screen=False):
        """The window's picture; with whole_screen, the game's picture as
        fullscreen play shows it on the X screen (see fullscreen_view)."""
        ppm = subprocess.run(
            ["convert", "xwd:-", "ppm:-"],
            input=self.xwd(whole_screen),
            capture_output=True,
            timeout=COMMAND_TIMEOUT,
            check=True,
        )
        shot = Image.from_ppm(ppm.stdout)
        if whole_screen:
            scale, left, top = fullscreen_view(self.xserver.size)
            rows = [[shot.px(left + x * scale, top + y * scale) for x in range(SCREEN_W)] for y in range(SCREEN_H)]
            shot = Image(SCREEN_W, SCREEN_H, rows)
        return shot

    def save_screenshot(self, path):
        """The window's picture at twice its size, as a PNG without timestamps."""
        subprocess.run(
            ["convert", "xwd:-", "-filter", "point", "-resize", "200%", "-strip", "png:" + path],
            input=self.xwd(),
            timeout=COMMAND_TIMEOUT,
            check=True,
        )

    @staticmethod
    def save_shot(shot, path):
        """A screenshot taken before, at twice its size, as a PNG without timestamps."""
        ppm = b"P6\n%d %d\n255\n" % (shot.width, shot.height) + bytes(v for row in shot.rows for p in row for v in p)
        subprocess.run(
            ["convert", "ppm:-", "-filter", "point", "-resize", "200%", "-strip", "png:" + path],
            input=ppm,
            timeout=COMMAND_TIMEOUT,
            check=True,
        )

    def wait_screen(self, predicate, timeout=10, what="the screen", whole_screen=False):
        """Screenshots until predicate(shot) holds; returns that screenshot."""
        return wait_for(
            lambda: (lambda s: s if predicate(s) else None)(self.screenshot(whole_screen)), timeout, 0.02, what
        )

    def park_pointer(self):
        w, h = self.xserver.size
        self.xdotool("mousemove", w - 1, h - 1)

    def key(self, *names):
        """Presses and releases the keys in turn (xdotool spaces them out; the
        program takes them from its queue one per frame), the pointer parked."""
        self.park_pointer()
        self.xdotool("key", *names)

    def move(self, x, y, whole_screen=False):
        """Moves the pointer to (x, y) in the window, or in the picture that
        fullscreen play centres on the X screen."""
        if whole_screen:
            scale, left, top = fullscreen_view(self.xserver.size)
            self.xdotool("mousemove", left + x * scale + scale // 2, top + y * scale + scale // 2)
        else:
            self.xdotool("mousemove", "--window", self.window, x, y)

    def click(self, x, y, button=1, whole_screen=False):
        self.move(x, y, whole_screen)
        self.xdotool("click", button)

    def press(self, x, y, button=1):
        """Presses a button at (x, y) in the window and keeps it down."""
        self.move(x, y)
        self.xdotool("mousedown", button)

    def release(self, button=1):
        self.xdotool("mouseup", button)

    def flood(self, motions, x, y, button, key):
        """At once, as the X server takes them: motions pointer moves all over
        the window ending at (x, y), a click of button there, a press and
        release of key, and last the window manager's close (WM_DELETE_WINDOW)."""
        with XClient(self.env["DISPLAY"]) as x11:
            for i in range(motions - 1):
                x11.move(self.window, i * 7 % SCREEN_W, i * 5 % SCREEN_H)
            x11.move(self.window, x, y)
            x11.button(button)
            x11.key(key)
            x11.close(self.window)

    def interrupt(self):
        os.kill(self.process.pid, signal.SIGINT)

    def wait_exit(self, timeout=10):
        return self.process.wait(timeout=timeout)

    def stdout(self):
        return read_file(self.stdout_path).decode()

    def stderr(self):
        return read_file(self.stderr_path).decode()

    def saved_settings(self):
        return read_file(self.cfg_path)


class XClientMessage(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
        ("pad", ctypes.c_long * 24),  # the rest of an XEvent
    ]


class XClient:
    """A connection of the test's own to the X server, through Xlib and its
    XTest extension, for input faster than xdotool starts: requests are sent
    in one go when the connection is closed."""

    CLIENT_MESSAGE = 33

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XInternAtom.restype = ctypes.c_ulong
        self.x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
        self.x11.XTranslateCoordinates.argtypes += [ctypes.c_int, ctypes.c_int] + [ctypes.c_void_p] * 3
        self.x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        self.x11.XFlush.argtypes = self.x11.XSync.argtypes = self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            raise AssertionError("no X server at " + display)
        self.root = self.x11.XDefaultRootWindow(self.display)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.x11.XSync(self.display, 0)
        self.x11.XCloseDisplay(self.display)

    def move(self, window, x, y):
        rx, ry, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        self.x11.XTranslateCoordinates(
            self.display, int(window), self.root, x, y, ctypes.byref(rx), ctypes.byref(ry), ctypes.byref(child)
        )
        self.xtst.XTestFakeMotionEvent(self.display, -1, rx.value, ry.value, 0)

    def button(self, button):
        for down in (1, 0):
            self.xtst.XTestFakeButtonEvent(self.display, button, down, 0)

    def key(self, name):
        code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))
        for down in (1, 0):
            self.xtst.XTestFakeKeyEvent(self.display, code, down, 0)

    def close(self, window):
        event = XClientMessage(type=self.CLIENT_MESSAGE, window=int(window), format=32)
        event.message_type = self.x11.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        event.data[0] = self.x11.XInternAtom(self.display, b"WM_DELETE_WINDOW", 0)
        self.x11.XSendEvent(self.display, int(window), 0, 0, ctypes.byref(event))


def read_file(path):
    with open(path, "rb") as f:
        return f.read()


def link_pictures(home, missing=None):
    """kolumo/gfx below home: a link to the real folder, or links to every
    picture but the missing one; and kolumo/sfx, a link to the effects."""
    os.makedirs(os.path.join(home, "kolumo"))
    os.symlink(SFX_DIR, os.path.join(home, "kolumo", "sfx"))
    target = os.path.join(home, "kolumo", "gfx")
    if missing is None:
        os.symlink(GFX_DIR, target)
        return
    os.makedirs(target)
    for name in os.listdir(GFX_DIR):
        if name != missing:
            os.symlink(os.path.join(GFX_DIR, name), os.path.join(target, name))


# ---------------------------------------------------------------- reading the screen


class Screen:
    """What a player can tell from a screenshot: menu labels and their colour,
    cards, the backdrop, the score panel and the win message."""

    def __init__(self):
        self.menu_font = Font("f_yellow.bmp", MENU_GLYPH_W)
        self.small_font = Font("stan_font.bmp", SMALL_GLYPH_W)
        self.back = Image.from_bmp(os.path.join(GFX_DIR, "back.bmp"))
        self.button = Image.from_bmp(os.path.join(GFX_DIR, "button.bmp"))

    # menu

    def entry_y(self, menu, index):
        h, n = self.menu_font.height, len(menu)
        return MENU_Y - (h * n) // 2 + index * h + h // 2

    def label_match(self, shot, menu, index, label):
        y = self.entry_y(menu, index)
        left = MENU_X - len(label) * MENU_GLYPH_W // 2
        return text_match(shot, self.menu_font, label, left, y - self.menu_font.height // 2, is_menu_ink)

    def shows_label(self, shot, menu, index, label):
        return self.label_match(shot, menu, index, label) >= 0.95

    def label_blue(self, shot, menu, index):
        """Mean blue of the label's ink: high for the white highlight, low for yellow."""
        y = self.entry_y(menu, index)
        ink = [
            shot.px(x, yy)
            for yy in range(y - 7, y + 8)
            for x in range(0, SCREEN_W)
            if is_menu_ink(shot.px(x, yy))
        ]
        if not ink:
            raise AssertionError("no label text at y %d" % y)
        return sum(p[2] for p in ink) / len(ink)

    def is_white(self, shot, menu, index):
        return self.label_blue(shot, menu, index) > 170

    def is_yellow(self, shot, menu, index):
        return self.label_blue(shot, menu, index) < 130

    # board

    def fraction_matching(self, shot, x0, y0, expected, cells):
        hits = sum(1 for x, y in cells if near(shot.px(x0 + x, y0 + y), expected(x, y)))
        return hits / len(cells)

    def cell_state(self, shot, board, col, row):
        """'back', 'face', 'empty' or None for the card place of cell (col, row)."""
        x0, y0 = board[2] + CELL * col, board[3] + CELL * row
        square = [(x, y) for y in range(CARD) for x in range(CARD)]
        framed = [(x, y) for x, y in square if self.button.px(32 + x, y) != (0, 0, 0)]
        if self.fraction_matching(shot, x0, y0, lambda x, y: self.button.px(32 + x, y), framed) > 0.9:
            return "back"
        # the face frame's rim, outside the picture centred on it
        rim = [(x, y) for x, y in square if (min(x, y) < 3 or max(x, y) > 28) and self.button.px(x, y) != (0, 0, 0)]
        if self.fraction_matching(shot, x0, y0, lambda x, y: self.button.px(x, y), rim) > 0.9:
            return "face"
        if self.fraction_matching(shot, x0, y0, lambda x, y: self.back.px(x0 + x, y0 + y), square) > 0.9:
            return "empty"
        return None

    def states(self, shot, board):
        return {(c, r): self.cell_state(shot, board, c, r) for r in range(board[1]) for c in range(board[0])}

    def all_cards(self, shot, board, state):
        """Whether every card place of the board shows state."""
        return set(self.states(shot, board).values()) == {state}

    def backdrop_outside(self, shot, board):
        """True when every pixel outside the cells and the panel corners is the backdrop."""
        cols, rows, bx, by = board
        for y in range(0, SCREEN_H, 2):
            for x in range(0, SCREEN_W, 2):
                on_board = bx <= x < bx + CELL * cols and by <= y < by + CELL * rows
                in_panel = any(px <= x < px + w and py <= y < py + h for px, py, w, h in PANEL_CORNERS)
                if not on_board and not in_panel and not near(shot.px(x, y), self.back.px(x, y)):
                    return False
        return True

    def shows_cursor(self, shot, board, col, row):
        """Whether the card cursor's bracket shows right of and below the card."""
        x0, y0 = board[2] + CELL * col, board[3] + CELL * row
        return all(near(shot.px(x, y), CURSOR_RGB) for x, y in [(x0 + 34, y0 + 20), (x0 + 20, y0 + 34)])

    def signature(self, shot, board, col, row):
        """The turned card's picture, independent of where the card lies."""
        x0, y0 = board[2] + CELL * col, board[3] + CELL * row
        return tuple((p[0] >> 3, p[1] >> 2, p[2] >> 3) for line in shot.crop(x0 + 4, y0 + 4, 24, 24) for p in line)

    # score panel

    def shows_panel(self, shot, text, line):
        width = len(text) * SMALL_GLYPH_W
        # The lines sit close together: search only a pixel around each.
        top = {"pairs": 6, "time": 220, "tries": 228}[line]
        return text_match(shot, self.small_font, text, SCREEN_W - 1 - width, top, is_small_ink, slack=1) >= 0.95

    def shows_record(self, shot, text):
        """The record to beat, right-aligned in the upper corner below "Pairs left"."""
        width = len(text) * SMALL_GLYPH_W
        return text_match(shot, self.small_font, text, SCREEN_W - 1 - width, 15, is_small_ink, slack=1) >= 0.95

    def record_rows_blank(self, shot):
        """No ink in the upper corner's rows below "Pairs left"."""
        return not any(is_small_ink(shot.px(x, y)) for y in range(14, 24) for x in range(200, SCREEN_W))

    def shows_message_row(self, shot, text, top):
        """A row of the win message, centred on the screen, from top."""
        left = MENU_X - len(text) * SMALL_GLYPH_W // 2
        return text_match(shot, self.small_font, text, left, top, is_small_ink, slack=1) >= 0.95

    def panel_seconds(self, shot, most=180):
        """The play time the panel shows, in seconds, or None."""
        for seconds in range(most):
            if self.shows_panel(shot, "Time: %d:%02d" % divmod(seconds, 60), "time"):
                return seconds
        return None

    # win message

    def message_rows(self, shot, top=30, bottom=210):
        """Runs of pixel rows holding small-font ink between top and bottom, each
        as (first y, last y, leftmost x, rightmost x)."""
        runs = []
        for y in range(top, bottom):
            xs = [x for x in range(SCREEN_W) if is_small_ink(shot.px(x, y))]
            if not xs:
                continue
            if runs and runs[-1][1] == y - 1:
                first, _, left, right = runs[-1]
                runs[-1] = (first, y, min(left, xs[0]), max(right, xs[-1]))
            else:
                runs.append((y, y, xs[0], xs[-1]))
        return runs


SCREEN = None


def screen():
    global SCREEN
    if SCREEN is None:
        SCREEN = Screen()
    return SCREEN


# ---------------------------------------------------------------- playing


class Player:
    """Plays a board from what the screen shows: turns a card, remembers its
    picture, turns its twin when it has seen it, and cuts every pause short."""

    def __init__(self, game, board):
        self.game, self.board, self.s = game, board, screen()
        self.known = {}  # cell -> picture signature
        self.removed = set()
        self.shot = None

    def centre(self, cell):
        return self.board[2] + CELL * cell[0] + CARD // 2, self.board[3] + CELL * cell[1] + CARD // 2

    def cells(self):
        return [(c, r) for r in range(self.board[1]) for c in range(self.board[0])]

    def turn(self, cell):
        self.game.click(*self.centre(cell))
        self.shot = self.game.wait_screen(
            lambda s: self.s.cell_state(s, self.board, *cell) == "face", what="card %s face up" % (cell,)
        )
        self.known[cell] = self.s.signature(self.shot, self.board, *cell)
        return self.known[cell]

    def end_pause(self, a, b):
        """Right click beside the board; waits until the two cards are resolved."""
        return self.resolve(a, b, lambda: self.game.click(1, 120, button=3))

    def resolve(self, a, b, end):
        pair = self.known[a] == self.known[b]
        last = pair and len(self.removed) + 2 == len(self.cells())
        end()
        if last:
            self.shot = self.game.wait_screen(lambda s: len(self.s.message_rows(s)) >= 4, what="the win message")
        else:
            want = "empty" if pair else "back"
            self.shot = self.game.wait_screen(
                lambda s: self.s.cell_state(s, self.board, *a) == want and self.s.cell_state(s, self.board, *b) == want,
                what="cards %s %s %s" % (a, b, want),
            )
        if pair:
            self.removed |= {a, b}
        return pair

    def twin_of(self, cell):
        for other, sig in self.known.items():
            if other != cell and other not in self.removed and sig == self.known[cell]:
                return other
        return None

    def unknown(self, but=None):
        return next(c for c in self.cells() if c not in self.known and c not in self.removed and c != but)

    def play_turn(self):
        """One turn; returns True when it found a pair."""
        for cell in self.known:
            twin = None if cell in self.removed else self.twin_of(cell)
            if twin:
                self.turn(cell)
                self.turn(twin)
                return self.end_pause(cell, twin)
        first = self.unknown()
        self.turn(first)
        second = self.twin_of(first) or self.unknown(but=first)
        self.turn(second)
        return self.end_pause(first, second)

    def play(self, pairs=None):
        """Plays until the board is cleared, or until that many pairs are found."""
        found = 0
        while len(self.removed) < len(self.cells()) and (pairs is None or found < pairs):
            found += self.play_turn()
        return self.shot


class KeyboardPlayer(Player):
    """Plays as Player does with the keys alone: the arrows bring the card
    cursor to a card, Return turns it, Space ends the pause."""

    def __init__(self, game, board):
        super().__init__(game, board)
        self.cursor = None  # hidden until the first key shows it on the top-left cell

    def turn(self, cell):
        keys = []
        if self.cursor is None:
            keys.append("Right")  # only shows it
            self.cursor = (0, 0)
        dc, dr = cell[0] - self.cursor[0], cell[1] - self.cursor[1]
        keys += ["Right" if dc > 0 else "Left"] * abs(dc) + ["Down" if dr > 0 else "Up"] * abs(dr)
        self.game.key(*keys, "Return")
        self.cursor = cell
        self.shot = self.game.wait_screen(
            lambda s: self.s.cell_state(s, self.board, *cell) == "face" and self.s.shows_cursor(s, self.board, *cell),
            what="card %s face up under the cursor" % (cell,),
        )
        self.known[cell] = self.s.signature(self.shot, self.board, *cell)
        return self.known[cell]

    def end_pause(self, a, b):
        return self.resolve(a, b, lambda: self.game.key("space"))


# ---------------------------------------------------------------- test cases


class E2E(unittest.TestCase):
    """A test case with the steps that most tests share."""

    def start(self, **kwargs):
        game = Kolumo(self, **kwargs)
        game.find_window()
        return game

    def wait_menu(self, game, menu=MAIN_MENU, index=0, label=None):
        """Waits for the menu with the entry at index shown (in the highlight) as label."""
        label = label or menu[index]
        s = screen()
        return game.wait_screen(
            lambda shot: s.shows_label(shot, menu, index, label) and s.is_white(shot, menu, index),
            what="menu entry %r highlighted" % label,
        )

    def start_game(self, game, board):
        game.key("Return")
        return game.wait_screen(lambda shot: screen().all_cards(shot, board, "back"), what="a dealt board")

    def quit_by_escape(self, game):
        game.key("Escape")
        self.assertEqual(game.wait_exit(), 0, game.stderr())

    def interrupt(self, game):
        game.interrupt()
        self.assertEqual(game.wait_exit(), 0, game.stderr())
