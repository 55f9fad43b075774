"""The load of the game on a real X server: each program (the game, and the
reference program that draws every frame in full and starts SDL's timer
subsystem, as the game did before) runs in an Xvfb of its own
at 16 bits per pixel and goes through four scenes, while the processor time of
the program and of its X server is read from /proc (utime + stime):

  menu       the title menu left standing
  highlight  the menu's highlight moved to the next entry and back, a key every 0.3 s
  game       a board of 6 x 4 cards left standing
  deals      a new deal every 0.5 s, with the dim effect's fades

Before and after each scene the window's picture is read to check that it
shows what the scene names (the title menu's labels, or a board of turned-down
cards); a scene that shows anything else ends the measurement with an error.
The two programs take turns, round after round.

  idle_cpu.py GAME REFERENCE [--seconds 20] [--rounds 3] [--sdl-dir DIR]
              [--scale N] [--env NAME=VALUE ...] [--floor EMPTY_LOOP]
--floor measures, in each round, a program that only polls and pauses as
every frame does (bench/empty_loop.cpp), with SDL started as the game starts
it, again with the timer subsystem added, and again with an audio device held
open playing silence (what keeping the device open through a game would cost;
on the audio driver that --env SDL_AUDIODRIVER names), standing alone.
--sdl-dir runs both on another libSDL-1.2.so.0 in DIR (for example the
compatibility library over SDL 2); --scale 3 gives the programs an X screen of
1920 x 1080, where the program shows its window at 3 times its size on either
library (the run stops when the window is not at the scale asked for). --env gives the
programs a variable (SDL's own are otherwise left out). Run from the project
root (the programs read kolumo/gfx below it)."""

import argparse
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness  # noqa: E402  the end-to-end tests' reading of the screen

TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")
SETTLE_SECONDS = 2  # after the window appears, and after a change of scene
TIMEOUT = 15
BOARD_SIZE = 2  # 6 x 4 cards
# dim on (the deals fade), windowed, sound on, volume 6, no reveal
SETTINGS = harness.settings_bytes(dim=1, board_size=BOARD_SIZE)
SCENES = ("menu", "highlight", "game", "deals")
FLOOR_SCENES = ("menu",)
# The floor's ways, by the SDL subsystems it starts (none given: the game's own).
FLOORS = {"floor": None, "floor with the timer": "0x221", "floor with audio open": "0x230"}
MAX_MENU_STEPS = len(harness.MAIN_MENU)


def cpu_seconds(pid, thread=None):
    """utime + stime of a process, or of one of its threads."""
    path = "/proc/%d/stat" % pid if thread is None else "/proc/%d/task/%d/stat" % (pid, thread)
    with open(path) as file:
        fields = file.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS_PER_SECOND


def threads_and_memory(pid):
    """The process's thread count and resident memory in MiB."""
    threads = len(os.listdir("/proc/%d/task" % pid))
    with open("/proc/%d/status" % pid) as file:
        rss = next(int(line.split()[1]) for line in file if line.startswith("VmRSS:"))
    return threads, rss / 1024


class Run:
    """One program on an X server of its own, in a fresh home directory."""

    def __init__(self, command, sdl_dir, scale, extra_env):
        self.screen_w, self.screen_h = (1920, 1080) if scale > 1 else (harness.X_SCREEN_W, harness.X_SCREEN_H)
        self.server, self.display = self.start_xvfb()
        self.home = tempfile.mkdtemp(prefix="kolumo-idle-")
        with open(os.path.join(self.home, ".kolumo.cfg"), "wb") as file:
            file.write(SETTINGS)
        self.env = {k: v for k, v in os.environ.items() if not k.startswith("SDL")}
        self.env.update(DISPLAY=self.display, HOME=self.home)
        self.park_pointer()  # before the window opens, so that it never sees the pointer
        program_env = dict(self.env)
        if sdl_dir:
            program_env["LD_LIBRARY_PATH"] = sdl_dir
        program_env.update(extra_env)
        self.program = subprocess.Popen(command, env=program_env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.window = self.xdotool("search", "--sync", "--name", "^Kolumo$").split()[0]
        self.xdotool("windowfocus", "--sync", self.window)
        time.sleep(SETTLE_SECONDS)
        width = self.shot_width()
        if width != harness.SCREEN_W * scale:
            raise RuntimeError("the window is %d pixels wide, not %d times the game's" % (width, scale))

    def start_xvfb(self):
        server = harness.XServer((self.screen_w, self.screen_h))
        return server, server.display

    def stop(self):
        self.program.send_signal(signal.SIGTERM)
        try:
            self.program.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            self.program.kill()
        self.server.stop()
        subprocess.run(["rm", "-rf", self.home], check=False)

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True,
                              timeout=TIMEOUT, check=True).stdout

    def park_pointer(self):
        self.xdotool("mousemove", str(self.screen_w - 1), str(self.screen_h - 1))

    def key(self, name):
        self.park_pointer()
        self.xdotool("key", name)

    def shot_width(self):
        for line in self.xdotool("getwindowgeometry", self.window).splitlines():
            if "Geometry:" in line:
                return int(line.split()[-1].split("x")[0])
        raise RuntimeError("no geometry for window %s" % self.window)

    def shot(self):
        """The window's picture at the game's own 320 x 240: of a scaled window,
        the middle pixel of each block, which a smoothing scaler leaves as it is."""
        xwd = subprocess.run(["xwd", "-id", self.window, "-silent"], env=self.env, capture_output=True,
                             timeout=TIMEOUT, check=True).stdout
        ppm = subprocess.run(["convert", "xwd:-", "ppm:-"], input=xwd, capture_output=True, timeout=TIMEOUT,
                             check=True).stdout
        image = harness.Image.from_ppm(ppm)
        scale = image.width // harness.SCREEN_W
        if scale > 1:
            middle = scale // 2
            rows = [[image.px(x * scale + middle, y * scale + middle) for x in range(harness.SCREEN_W)]
                    for y in range(harness.SCREEN_H)]
            image = harness.Image(harness.SCREEN_W, harness.SCREEN_H, rows)
        return image

    def shows_title_menu(self):
        shot, s = self.shot(), harness.screen()
        return all(s.shows_label(shot, harness.MAIN_MENU, i, harness.MAIN_MENU[i]) for i in (0, 8))

    def start_game_is_current(self):
        return harness.screen().is_white(self.shot(), harness.MAIN_MENU, 0)

    def shows_board(self):
        return harness.screen().all_cards(self.shot(), harness.BOARDS[BOARD_SIZE], "back")

    def expect(self, check, what):
        """Waits for the window to show what it should; fails the benchmark otherwise."""
        try:
            harness.wait_for(check, TIMEOUT, 0.1, what)
        except AssertionError as error:
            raise RuntimeError("the window does not show %s: its figures would measure another scene"
                               % what) from error

    def select_start_game(self):
        """Moves the highlight up to Start Game, wherever a made-up pointer
        motion of the library may have put it."""
        for _ in range(MAX_MENU_STEPS):
            if self.start_game_is_current():
                return
            self.key("Up")
            time.sleep(0.1)
        raise RuntimeError("Start Game never became the current entry")

    def measure(self, seconds, key=None, period=None):
        """CPU shares (percent of one core) over the next seconds: the program,
        its main thread alone (the rest is SDL's own threads) and the X server;
        then the program's threads and resident MiB. With key, that key (or
        each of a list in turn) is pressed every period seconds meanwhile."""
        pid, server = self.program.pid, self.server.process.pid
        counters = [lambda: cpu_seconds(pid), lambda: cpu_seconds(pid, pid), lambda: cpu_seconds(server)]
        stop = threading.Event()
        presser = threading.Thread(target=self.press, args=(key, period, stop)) if key else None
        before = [counter() for counter in counters]
        start = time.monotonic()
        if presser:
            presser.start()
        time.sleep(seconds)
        stop.set()
        wall = time.monotonic() - start
        loads = [100.0 * (counter() - b) / wall for counter, b in zip(counters, before)]
        if presser:
            presser.join()
        return (*loads, *threads_and_memory(pid))

    def press(self, keys, period, stop):
        keys = keys if isinstance(keys, list) else [keys]
        i = 0
        while not stop.wait(period):
            self.xdotool("key", keys[i % len(keys)])
            i += 1


def run(command, args, scenes=SCENES):
    """{scene: (program %, main thread %, X server %, threads, MiB)}."""
    runner = Run(command, args.sdl_dir, args.scale, dict(item.split("=", 1) for item in args.env))
    seconds = args.seconds
    loads = {}
    try:
        if "highlight" in scenes:  # the game's own menu: check it
            runner.expect(runner.shows_title_menu, "the title menu")
            runner.select_start_game()
        loads["menu"] = runner.measure(seconds)
        if "highlight" not in scenes:
            return loads
        runner.expect(runner.shows_title_menu, "the title menu")
        loads["highlight"] = runner.measure(seconds, ["Down", "Up"], 0.3)
        time.sleep(SETTLE_SECONDS)
        runner.expect(runner.shows_title_menu, "the title menu")
        runner.select_start_game()
        runner.key("Return")
        runner.expect(runner.shows_board, "a board of turned-down cards")
        time.sleep(SETTLE_SECONDS)
        loads["game"] = runner.measure(seconds)
        runner.expect(runner.shows_board, "a board of turned-down cards")
        loads["deals"] = runner.measure(seconds, "r", 0.5)
        time.sleep(SETTLE_SECONDS)
        runner.expect(runner.shows_board, "a board of turned-down cards")
        return loads
    finally:
        runner.stop()


def spread(values):
    return "%.2f (%.2f-%.2f)" % (statistics.median(values), min(values), max(values))


def print_round(round_number, way, loads):
    for scene, (program, main_thread, server, threads, mib) in loads.items():
        print("round %d %-20s %-9s program %6.2f %% (main thread %6.2f %%), X %6.2f %%, %d threads, %.1f MiB" % (
            round_number, way, scene, program, main_thread, server, threads, mib), flush=True)


def summary(results, rounds, seconds, where):
    print("CPU over %g s, median (lowest-highest) of %d rounds, percent of one core%s:" % (seconds, rounds, where))
    for scene in SCENES:
        totals = {}
        for way in ("reference", "own"):
            runs = [r[scene] for r in results[way]]
            totals[way] = statistics.median(r[0] + r[2] for r in runs)
            print("  %-9s %-9s program %s (main thread %s)  X server %s  together %s  threads %d  %.1f MiB" % (
                scene, way, spread([r[0] for r in runs]), spread([r[1] for r in runs]),
                spread([r[2] for r in runs]), spread([r[0] + r[2] for r in runs]),
                statistics.median(r[3] for r in runs), statistics.median(r[4] for r in runs)))
        ratio = totals["own"] / totals["reference"] if totals["reference"] else float("nan")
        print("  %-9s own/reference together: %.2f" % (scene, ratio))
    for way in FLOORS:
        if way in results:
            runs = [r["menu"] for r in results[way]]
            print("  %s (only the poll and the pause): program %s (main thread %s)  X server %s  threads %d" % (
                way, spread([r[0] for r in runs]), spread([r[1] for r in runs]), spread([r[2] for r in runs]),
                statistics.median(r[3] for r in runs)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("reference")
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--sdl-dir")
    parser.add_argument("--scale", type=int, default=1)
    parser.add_argument("--env", action="append", default=[])
    parser.add_argument("--floor")
    args = parser.parse_args()
    results = {"reference": [], "own": []}
    for round_number in range(1, args.rounds + 1):
        order = [("reference", args.reference), ("own", args.game)]
        if round_number % 2 == 0:
            order.reverse()
        for way, binary in order:
            loads = run([binary], args)
            results[way].append(loads)
            print_round(round_number, way, loads)
        if args.floor:
            for way, flags in FLOORS.items():
                command = [args.floor] + ([flags] if flags else [])
                loads = run(command, args, FLOOR_SCENES)
                results.setdefault(way, []).append(loads)
                print_round(round_number, way, loads)
    where = (" on " + args.sdl_dir if args.sdl_dir else "") + (" at %dx" % args.scale if args.scale > 1 else "")
    where += "".join(" with " + item for item in args.env)
    summary(results, args.rounds, args.seconds, where)


if __name__ == "__main__":
    main()
