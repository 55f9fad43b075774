"""The web page's costs beside the native game's:

  idle load  processor time of every process of headless Chromium (read from
             /proc, utime + stime, the whole tree under its WebDriver) with the
             page standing in the menu and in a game of 6 x 4 cards, beside the
             native game and its X server (a 16-bit Xvfb) in the same scenes;
             then the page's renderer with the page hidden (window minimised)
  first frame  milliseconds from the start of navigation to the first frame
             the canvas shows
  pauses     how long the page's pauses really last: the frames' 5 ms, the
             fades' 20 ms (the timers the loop sleeps on)
  size       the page's files, each gzipped (-9)

  web_page.py GAME PAGE_DIR [--seconds 20] [--rounds 3]
Run from the project root (the native game reads kolumo/gfx below it)."""

import argparse
import gzip
import os
import shutil
import statistics
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness  # noqa: E402  the end-to-end tests' program runs and screen reading
import web_page  # noqa: E402  the web test's page server and browser

TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")
# after a scene starts: the page compiles its hot code anew meanwhile, once
SETTLE_SECONDS = 10
BOARD = harness.BOARDS[2]
PAGE_FILES = ("index.html", "index.js", "index.wasm", "index.data")

# Put into the page before its own scripts: when the canvas first shows a
# frame, and how long each timer the program sleeps on really took.
PROBE = """
window.kolumoBench = {firstFrame: null, pauses: {}};
(function () {
  var setTimeout0 = window.setTimeout;
  window.setTimeout = function (f, ms) {
    var asked = ms | 0, at = performance.now();
    return setTimeout0(function () {
      var list = kolumoBench.pauses[asked] = kolumoBench.pauses[asked] || [];
      if (list.length < 5000) list.push(performance.now() - at);
      f.apply(this, arguments);
    }, ms);
  };
  function look() {
    var c = document.getElementById('canvas');
    if (c && c.width) {
      var d = c.getContext('2d', {willReadFrequently: true}).getImageData(c.width >> 1, c.height >> 1, 1, 1).data;
      if (d[3]) { kolumoBench.firstFrame = performance.now(); return; }
    }
    requestAnimationFrame(look);
  }
  requestAnimationFrame(look);
})();
"""


def cpu_seconds(pid):
    try:
        with open("/proc/%d/stat" % pid) as file:
            fields = file.read().rsplit(")", 1)[1].split()
    except OSError:
        return 0.0
    return (int(fields[11]) + int(fields[12])) / TICKS_PER_SECOND


def tree(root):
    """The process root and all its descendants."""
    children = {}
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                with open("/proc/%s/stat" % name) as file:
                    parent = int(file.read().rsplit(")", 1)[1].split()[1])
            except OSError:
                continue
            children.setdefault(parent, []).append(int(name))
    out, todo = [], [root]
    while todo:
        pid = todo.pop()
        out.append(pid)
        todo += children.get(pid, [])
    return out


def page_renderer(pids):
    """The renderer processes among pids but Chromium's own interface's."""
    out = []
    for pid in pids:
        try:
            with open("/proc/%d/cmdline" % pid, "rb") as file:
                words = file.read().split(b"\0")
        except OSError:
            continue
        if b"--type=renderer" in words and b"--top-chrome-webui" not in words:
            out.append(pid)
    return out


def load(pids_of, seconds):
    """Percent of one CPU that the processes pids_of() gives used over seconds."""
    before = {pid: cpu_seconds(pid) for pid in pids_of()}
    time.sleep(seconds)
    after = {pid: cpu_seconds(pid) for pid in pids_of()}
    used = sum(after[pid] - before.get(pid, 0.0) for pid in after)
    return 100.0 * used / seconds


class Quiet(unittest.TestCase):
    """The test case harness.Kolumo and web_page.WebKolumo take for their clean-ups."""

    def runTest(self):
        pass


def native_round(game_binary, seconds):
    case = Quiet()
    try:
        game = harness.Kolumo(case, settings=harness.settings_bytes(dim=1, board_size=2))
        game.find_window()
        s = harness.screen()
        game.wait_screen(lambda sh: s.shows_label(sh, harness.MAIN_MENU, 0, "Start Game"), what="the menu")
        pids = lambda: [game.process.pid, game.xserver.process.pid]  # noqa: E731
        time.sleep(SETTLE_SECONDS)
        menu = load(pids, seconds)
        game.key("Return")
        game.wait_screen(lambda sh: s.all_cards(sh, BOARD, "back"), what="a board")
        time.sleep(SETTLE_SECONDS)
        return menu, load(pids, seconds)
    finally:
        case.doCleanups()


def web_round(seconds):
    case = Quiet()
    try:
        page = web_page.WebKolumo(case, probe=PROBE)
        s = harness.screen()
        page.wait_screen(lambda sh: s.shows_label(sh, harness.MAIN_MENU, 0, "Start Game"), what="the menu")
        first = page.driver.execute_script("return kolumoBench.firstFrame")
        pids = lambda: tree(page.driver.service.process.pid)  # noqa: E731
        time.sleep(SETTLE_SECONDS)
        menu = load(pids, seconds)
        page.key("Return")
        page.wait_screen(lambda sh: s.all_cards(sh, BOARD, "back"), what="a board")
        time.sleep(SETTLE_SECONDS)
        game = load(pids, seconds)
        pauses = page.driver.execute_script("return kolumoBench.pauses")
        page.driver.minimize_window()
        time.sleep(SETTLE_SECONDS)
        hidden = load(lambda: page_renderer(pids()), seconds)
        return menu, game, hidden, first, pauses
    finally:
        case.doCleanups()


def spread(values):
    return "%6.2f  (%s)" % (statistics.median(values), " ".join("%.2f" % v for v in values))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("page")
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    os.environ["KOLUMO_BINARY"] = os.path.abspath(args.game)
    harness.BINARY = os.environ["KOLUMO_BINARY"]
    web_page.PAGE_DIR = os.path.abspath(args.page)

    sizes = {name: len(gzip.compress(open(os.path.join(args.page, name), "rb").read(), 9)) for name in PAGE_FILES}
    print("page, gzipped: %s; %.0f KB in all" % (", ".join("%s %.0f KB" % (n, b / 1024) for n, b in sizes.items()), sum(sizes.values()) / 1024))

    native = {"menu": [], "game": []}
    web = {"menu": [], "game": [], "hidden": []}
    firsts, pauses = [], {}
    for _ in range(args.rounds):
        menu, game = native_round(args.game, args.seconds)
        native["menu"].append(menu)
        native["game"].append(game)
        menu, game, hidden, first, timers = web_round(args.seconds)
        web["menu"].append(menu)
        web["game"].append(game)
        web["hidden"].append(hidden)
        firsts.append(first)
        for asked, took in timers.items():
            pauses.setdefault(int(asked), []).extend(took)

    print("idle load, %% of one CPU, median (each round), %g s per scene:" % args.seconds)
    for scene in ("menu", "game"):
        n, w = statistics.median(native[scene]), statistics.median(web[scene])
        print("  %-6s native %s   page %s   page/native %.1f" % (scene, spread(native[scene]), spread(web[scene]), w / n if n else float("inf")))
    # All processes would count the browser's own interface at work on the
    # minimised window.
    print("  hidden, the page's own renderer %s" % spread(web["hidden"]))
    print("first frame after the start of navigation, ms: %s" % spread(firsts))
    for asked in sorted(pauses):
        if asked in (5, 20) and pauses[asked]:
            took = pauses[asked]
            print("pause of %d ms: median %.2f ms over %d" % (asked, statistics.median(took), len(took)))


if __name__ == "__main__":
    main()
