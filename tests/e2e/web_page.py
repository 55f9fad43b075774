"""Kolumo's web page in a real browser: the page served on 127.0.0.1 by a
server of the test's own, headless Chromium driven through WebDriver
(Debian's chromium-driver and python3-selenium), and the game played with the
same moves as harness.Kolumo offers, so that harness.Player and the tests'
steps play both.

Environment:
  KOLUMO_WEB_PAGE      the folder holding index.html (default build-web/)
  KOLUMO_CHROMIUM      the browser (default: chromium on PATH)
  KOLUMO_CHROMEDRIVER  its WebDriver (default: chromedriver on PATH)
"""

import base64
import functools
import http.server
import os
import shutil
import tempfile
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

from harness import SCREEN_H, SCREEN_W, SOURCE_DIR, Image, ScreenWaits, wait_for

PAGE_DIR = os.environ.get("KOLUMO_WEB_PAGE", os.path.join(SOURCE_DIR, "build-web"))

# xdotool's key names, as the native tests use them, and what WebDriver sends.
KEYS = {
    "Right": Keys.ARROW_RIGHT,
    "Left": Keys.ARROW_LEFT,
    "Up": Keys.ARROW_UP,
    "Down": Keys.ARROW_DOWN,
    "Return": Keys.ENTER,
    "Escape": Keys.ESCAPE,
    "space": " ",
}

# The canvas's pixels, RGBA, as one base64 string (fromCharCode in slices:
# a whole screen at once is too many arguments for one call).
READ_CANVAS = """
var c = document.getElementById('canvas');
var d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
var s = '';
for (var i = 0; i < d.length; i += 8192) s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));
return [c.width, c.height, btoa(s)];
"""


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class PageServer:
    """A static web server for the page's folder on 127.0.0.1, on a free port."""

    def __init__(self, folder=PAGE_DIR):
        handler = functools.partial(_QuietHandler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def chromium_options(profile, window=(800, 600)):
    """Headless Chromium as the tests and the benchmark start it: a profile
    of its own and nothing that reaches out to the network."""
    options = webdriver.ChromeOptions()
    options.binary_location = os.environ.get("KOLUMO_CHROMIUM") or shutil.which("chromium") or "chromium"
    for argument in [
        "--headless",
        "--disable-gpu",
        "--disable-quic",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--user-data-dir=" + profile,
        "--window-size=%d,%d" % window,
    ]:
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium refuses its sandbox to root
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return options


def start_chromium(profile, window=(800, 600)):
    driver = os.environ.get("KOLUMO_CHROMEDRIVER") or shutil.which("chromedriver") or "chromedriver"
    return webdriver.Chrome(service=Service(driver), options=chromium_options(profile, window))


class WebKolumo(ScreenWaits):
    """The page in a browser of its own, with a fresh profile: its storage
    lasts as long as the browser, across reloads. probe: a script to run
    in the page before its own."""

    def __init__(self, test, server=None, probe=None):
        self.test = test
        if server is None:
            server = PageServer()
            test.addCleanup(server.stop)
        self.server = server
        profile = tempfile.mkdtemp(prefix="kolumo-web-")
        test.addCleanup(shutil.rmtree, profile, True)
        self.driver = start_chromium(profile)
        test.addCleanup(self.driver.quit)
        if probe:  # a script of the benchmark's, run before the page's own
            self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": probe})
        self.console = []
        self.open()

    def open(self):
        self.driver.get(self.server.url)
        self.canvas = self.driver.find_element("id", "canvas")
        wait_for(lambda: self.driver.execute_script("return !!window.Module && !!Module.calledRun"), 20, what="the program started")

    def reload(self):
        self.collect_console()
        self.open()

    def collect_console(self):
        self.console += [entry["message"] for entry in self.driver.get_log("browser")]
        return self.console

    # what the player sees

    def screenshot(self):
        width, height, data = self.driver.execute_script(READ_CANVAS)
        raw = base64.b64decode(data)
        rows = [
            [tuple(raw[(y * width + x) * 4 : (y * width + x) * 4 + 3]) for x in range(width)] for y in range(height)
        ]
        return Image(width, height, rows)

    def wait_screen(self, predicate, timeout=10, what="the screen"):
        return wait_for(lambda: (lambda s: s if predicate(s) else None)(self.screenshot()), timeout, 0.02, what)

    def shows_end(self):
        return self.driver.execute_script(
            "var e = document.getElementById('end');"
            "return getComputedStyle(e).display != 'none' ? e.innerText : '';"
        )

    # the player's moves

    def key(self, *names):
        for name in names:
            key = KEYS.get(name, name)
            ActionChains(self.driver).key_down(key).key_up(key).perform()

    def _offset(self, x, y):
        """WebDriver's offset from the canvas's middle to the pixel (x, y)."""
        rect = self.driver.execute_script("return arguments[0].getBoundingClientRect().toJSON();", self.canvas)
        scale = rect["width"] / SCREEN_W
        return int((x + 0.5) * scale - rect["width"] / 2), int((y + 0.5) * scale - rect["height"] / 2)

    def move(self, x, y):
        ActionChains(self.driver).move_to_element_with_offset(self.canvas, *self._offset(x, y)).perform()

    def click(self, x, y, button=1):
        chain = ActionChains(self.driver).move_to_element_with_offset(self.canvas, *self._offset(x, y))
        (chain.context_click() if button == 3 else chain.click()).perform()

    def press(self, x, y, button=1):
        ActionChains(self.driver).move_to_element_with_offset(self.canvas, *self._offset(x, y)).click_and_hold().perform()

    def release(self, button=1):
        ActionChains(self.driver).release().perform()

    def touch(self, x, y):
        """A tap of a finger at (x, y): the touch events a touch screen sends."""
        self.driver.execute_script(
            """
            var c = arguments[0], r = c.getBoundingClientRect(), s = r.width / %d;
            var t = new Touch({identifier: 1, target: c, clientX: r.left + (arguments[1] + 0.5) * s,
                               clientY: r.top + (arguments[2] + 0.5) * s});
            c.dispatchEvent(new TouchEvent('touchstart', {touches: [t], changedTouches: [t], bubbles: true, cancelable: true}));
            c.dispatchEvent(new TouchEvent('touchend', {touches: [], changedTouches: [t], bubbles: true, cancelable: true}));
            """
            % SCREEN_W,
            self.canvas,
            x,
            y,
        )


def differing_pixels(a, b, near, skip=(), ignore=lambda p: False):
    """The pixels where two screenshots differ beyond near(), outside the
    rectangles (x, y, w, h) in skip and where neither is a colour to ignore."""
    out = []
    for y in range(SCREEN_H):
        for x in range(SCREEN_W):
            if any(sx <= x < sx + sw and sy <= y < sy + sh for sx, sy, sw, sh in skip):
                continue
            if not near(a.px(x, y), b.px(x, y)) and not ignore(a.px(x, y)) and not ignore(b.px(x, y)):
                out.append((x, y, a.px(x, y), b.px(x, y)))
    return out
